/*
 * Runs validate_track over small built tracks and checks the verdict and, where a track passes,
 * the positions derived from it. Tests start from TrackBuilder's valid bytes and change its fields
 * before build() or patch the finished bytes, so a refusal comes from that one change. Three
 * verdicts are told apart: a wrong version or tag, damage in the sections behind them, and valid.
 * Offsets written as plain numbers, such as 4118, hold only for a track with a single run pair.
 */
#include "track/trackvalidator.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/trackbuilder.h"
#include "track/bytefields.h"

namespace rb {
namespace {

using testing::ObjectRecord;
using testing::RunPair;
using testing::TrackBuilder;

// The smallest layout: a 20-byte header and one run pair put the height grid at 22, its 4096 bytes
// end at 4118, and the two-byte object count puts the tail at 4120. Two lead bytes then put the
// info section at 4122.
TEST(TrackValidator, PositionsForNoRunsAndNoObjects) {
    TrackBuilder b;
    // 13 and 77 differ from the builder's defaults of 40 and 0, so the expectations below hold
    // only if both values come from the header bytes.
    b.scale_divisor = 13;
    b.water_level = 77;
    const auto bytes = b.build();
    const TrackValidation v = validate_track(bytes);
    ASSERT_EQ(v.verdict, TrackVerdict::kValid);
    EXPECT_EQ(v.positions.run_count, 0);
    EXPECT_EQ(v.positions.height_grid_position, 22);
    EXPECT_EQ(v.positions.object_table_position, 4118);
    EXPECT_EQ(v.positions.object_count, 0);
    EXPECT_EQ(v.positions.tail_position(), 4120);
    EXPECT_EQ(v.positions.info_section_position, 4122u);
    EXPECT_EQ(v.positions.scale_divisor, 13);
    EXPECT_EQ(v.positions.water_level, 77);
}

TEST(TrackValidator, PositionsFollowRunAndObjectCounts) {
    TrackBuilder b;
    // The stored count is one less than the pairs, so three pairs give 2 and fill 6 bytes: the
    // grid starts at 20 + 6 = 26 and the object table at 26 + 4096 = 4122. Two 8-byte records
    // behind the count put the tail at 4122 + 2 + 16 = 4140.
    b.runs = {RunPair{1, 5}, RunPair{2, 6}, RunPair{3, 7}};  // L = 2
    b.objects = {ObjectRecord{10, 4, 4, 0}, ObjectRecord{13, 8, 8, 0}};
    const auto v = validate_track(b.build());
    ASSERT_EQ(v.verdict, TrackVerdict::kValid);
    EXPECT_EQ(v.positions.height_grid_position, 26);
    EXPECT_EQ(v.positions.object_table_position, 4122);
    EXPECT_EQ(v.positions.object_count, 2);
    EXPECT_EQ(v.positions.tail_position(), 4140);
}

TEST(TrackValidator, RejectsVersionAndTag) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // Version 261 is 0x0105, stored low byte first as 05 01. A first byte of 04 thus reads as 260,
    // and the swapped pair as 0x0501, which is 1281. Input too short to hold version and tag gets
    // this verdict too, not the one for damage.
    const Case cases[] = {
        {"lower-case tag",
         [](auto& b) {
             b[2] = 'k';
             b[3] = 'v';
         }},
        {"zero first tag byte", [](auto& b) { b[2] = 0; }},
        {"zero second tag byte", [](auto& b) { b[3] = 0; }},
        {"swapped tag",
         [](auto& b) {
             b[2] = 'V';
             b[3] = 'K';
         }},
        {"version 260", [](auto& b) { b[0] = 0x04; }},
        {"version bytes swapped",
         [](auto& b) {
             b[0] = 0x01;
             b[1] = 0x05;
         }},
        {"one byte only", [](auto& b) { b.resize(1); }},
        {"version without tag", [](auto& b) { b.resize(3); }},
        {"empty", [](auto& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        // A fresh build for each case keeps one row's damage from reaching the next.
        auto bytes = TrackBuilder{}.build();
        c.damage(bytes);
        EXPECT_EQ(validate_track(bytes).verdict, TrackVerdict::kWrongVersion) << c.name;
    }
}

TEST(TrackValidator, RefusesSectionsThatDoNotFit) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // The undamaged track is 4136 bytes long. Three records would end at 4120 + 24 = 4144 and are
    // refused, while two would end exactly at 4136. Cutting to 4119 bytes leaves half of the
    // object count, and 19 bytes is one short of the header. Version and tag stay intact in these
    // rows, so the verdict is damage.
    const Case cases[] = {
        {"shorter than the header", [](auto& b) { b.resize(19); }},
        {"negative run count", [](auto& b) { write_i32(b, 16, -1); }},
        {"run count past the document", [](auto& b) { write_i32(b, 16, 0x7FFFFFFF); }},
        {"object count just past the end", [](auto& b) { b.resize(4119); }},
        {"height grid cut", [](auto& b) { b.resize(3000); }},
        {"records past the end", [](auto& b) { write_i16(b, 4118, 3); }},
        {"info offset past the end",
         [](auto& b) { write_u32(b, 4, static_cast<std::uint32_t>(b.size() + 1)); }},
        {"info offset huge", [](auto& b) { write_u32(b, 4, 0xFFFFFFFFu); }},
        {"scale divisor 0", [](auto& b) { b[8] = 0; }},
        {"longer than the buffer's document part", [](auto& b) { b.resize(1'000'001); }},
    };
    for (const Case& c : cases) {
        auto bytes = TrackBuilder{}.build();
        c.damage(bytes);
        EXPECT_EQ(validate_track(bytes).verdict, TrackVerdict::kDamaged) << c.name;
    }
}

// Bit 15 set: the count reads as negative, and the table holds no records,
// so the tail starts right behind the count.
TEST(TrackValidator, NegativeObjectCountIsATableWithoutRecords) {
    struct Case {
        std::int16_t count;
        std::uint32_t info_offset;
        bool in_tail;
    };
    // With a count of -1, 4120 + 8 * -1 would give a tail at 4112, and an info offset of 4112
    // would wrongly pass as lying in it. The tail must stay at 4120 for the lowest count, -32768,
    // as well.
    const Case cases[] = {
        {-1, 4122, true},
        {-32768, 4122, true},
        {-1, 4120, true},  // the info section right behind the count
        {-1, 4119, false},
        // The count's own formula would put the tail 8 bytes before the count.
        {-1, 4112, false},
    };
    for (const Case& c : cases) {
        auto bytes = TrackBuilder{}.build();
        write_i16(bytes, 4118, c.count);
        write_u32(bytes, 4, c.info_offset);
        const TrackValidation v = validate_track(bytes);
        // The verdict is asserted first because the positions are checked only for a track that
        // passed.
        ASSERT_EQ(v.verdict, TrackVerdict::kValid) << c.count << " " << c.info_offset;
        EXPECT_EQ(v.positions.object_count, c.count);
        EXPECT_EQ(v.positions.tail_position(), 4120);
        EXPECT_EQ(v.positions.info_in_tail(), c.in_tail) << c.count << " " << c.info_offset;
    }
}

// The info offset needs only to lie inside the document: in front of the
// tail it passes, and the positions say it is not in the tail.
TEST(TrackValidator, InfoOffsetAnywhereInsideTheDocument) {
    struct Case {
        const char* name;
        std::int64_t info_offset;  // counted from the end when from_end
        bool from_end;
        TrackVerdict verdict;
        bool in_tail;
    };
    // The single record fills 4120 to 4127, so 4127 is its last byte and 4128 the first offset in
    // the tail. The upper bound is inclusive: an offset equal to the file's length passes and
    // means an empty info section, one more is damage.
    const Case cases[] = {
        {"at the file's start", 0, false, TrackVerdict::kValid, false},
        {"in the height grid", 100, false, TrackVerdict::kValid, false},
        {"on the object count", 4118, false, TrackVerdict::kValid, false},
        {"inside the last record", 4127, false, TrackVerdict::kValid, false},
        {"at the tail", 4128, false, TrackVerdict::kValid, true},
        {"at the end", 0, true, TrackVerdict::kValid, true},
        {"one past the end", 1, true, TrackVerdict::kDamaged, false},
    };
    for (const Case& c : cases) {
        TrackBuilder b;
        b.objects = {ObjectRecord{13, 8, 8, 0}};  // the tail at 4128
        auto bytes = b.build();
        const std::int64_t at =
            c.from_end ? static_cast<std::int64_t>(bytes.size()) + c.info_offset : c.info_offset;
        write_u32(bytes, 4, static_cast<std::uint32_t>(at));
        const TrackValidation v = validate_track(bytes);
        EXPECT_EQ(v.verdict, c.verdict) << c.name;
        // The damaged row has no positions worth comparing, so its in_tail value is not looked at.
        if (v.verdict == TrackVerdict::kValid) {
            EXPECT_EQ(v.positions.info_section_position, static_cast<std::uint32_t>(at)) << c.name;
            EXPECT_EQ(v.positions.info_in_tail(), c.in_tail) << c.name;
        }
    }
}

TEST(TrackValidator, AcceptsBoundaryLayouts) {
    // The info section may start right at the tail and may be empty at the end.
    TrackBuilder at_tail;
    at_tail.info_lead.clear();
    EXPECT_EQ(validate_track(at_tail.build()).verdict, TrackVerdict::kValid);

    // The two lead bytes remain, so the info offset is 4122, equal to the document's length.
    TrackBuilder empty_info;
    empty_info.info_section.clear();
    EXPECT_EQ(validate_track(empty_info.build()).verdict, TrackVerdict::kValid);

    // With lead and section both empty the document ends right behind the object count: 20 + 2 +
    // 4096 + 2 = 4120 bytes. Tail, info offset and end of document then all fall on 4120.
    TrackBuilder no_tail;
    no_tail.info_lead.clear();
    no_tail.info_section.clear();
    const auto bytes = no_tail.build();
    EXPECT_EQ(bytes.size(), 4120u);
    EXPECT_EQ(validate_track(bytes).verdict, TrackVerdict::kValid);
}

}  // namespace
}  // namespace rb
