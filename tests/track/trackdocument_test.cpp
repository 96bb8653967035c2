// Loading, validation, insertion and saving of the track document, given
// paths, against files in memory.
#include "track/trackdocument.h"

#include <gtest/gtest.h>

#include "support/scriptedplatform.h"
#include "support/trackbuilder.h"
#include "track/bytefields.h"
#include "track/messages.h"

namespace rb {
namespace {

using testing::MemoryFiles;
using testing::ObjectRecord;
using testing::RecordingSink;
using testing::RunPair;
using testing::TrackBuilder;
using Bytes = std::vector<std::uint8_t>;

Bytes front(const TrackDocument& doc, std::size_t n) {
    return Bytes(doc.buffer().begin(), doc.buffer().begin() + static_cast<std::ptrdiff_t>(n));
}

class DocumentTest : public ::testing::Test {
protected:
    // Loads path and validates it; returns the flag.
    bool load(const std::string& path) {
        doc.load_path(path, files, log);
        return doc.validate(log);
    }
    FileResult save(const std::string& target) { return doc.save_to(target, files, log); }

    TrackDocument doc;
    MemoryFiles files;
    RecordingSink log;
};

TEST_F(DocumentTest, StartsWithZeroBufferOfFullLength) {
    EXPECT_EQ(doc.document_length(), 2'000'000u);
    EXPECT_EQ(doc.buffer().size(), 2'000'000u);
    EXPECT_FALSE(doc.has_track());
    EXPECT_FALSE(doc.holds_valid_track());
    EXPECT_EQ(std::count(doc.buffer().begin(), doc.buffer().end(), 0), 2'000'000);
}

TEST_F(DocumentTest, ShorterFileAfterLongerKeepsOldBytesBehindIt) {
    TrackBuilder longer;
    longer.info_section.assign(500, 0x77);
    files.files["/t/long.trk"].bytes = longer.build();
    files.files["/t/short.trk"].bytes = TrackBuilder{}.build();
    ASSERT_FALSE(load("/t/long.trk"));
    ASSERT_FALSE(load("/t/short.trk"));
    const std::size_t short_length = files.files["/t/short.trk"].bytes.size();
    EXPECT_EQ(doc.document_length(), short_length);
    EXPECT_EQ(doc.buffer()[short_length + 10], 0x77);
    save("/t/out.trk");
    EXPECT_EQ(files.files["/t/out.trk"].bytes, files.files["/t/short.trk"].bytes);
}

// Every refused load: the flag is set and the message logged. A file that
// was read takes the document's place and insertion is refused until a
// track passes; a file that was not read (too large, a pipe or a device)
// leaves the document, its name and its clicks as they were.
TEST_F(DocumentTest, RefusedLoads) {
    const Bytes valid = TrackBuilder{}.build();
    Bytes lower_tag = valid;
    lower_tag[2] = 'k';
    Bytes damaged = valid;
    write_i16(damaged, 4118, 500);
    MemoryFiles::Entry pipe;
    pipe.not_regular = true;

    struct Case {
        const char* name;
        MemoryFiles::Entry file;
        std::string_view message;
        bool read;  // false: the previous track stays whole and in use
    };
    const Case cases[] = {
        {"wrong tag", {lower_tag}, messages::kWrongVersion, true},
        {"damaged", {damaged}, messages::kDamaged, true},
        {"too large", {Bytes(1'000'001, 0x05)}, messages::kTooLarge, false},
        {"a pipe or device", pipe, messages::kUnreadable, false},
        {"read fails", {valid, -1, true}, messages::kUnreadable, true},
        {"read comes up short", {Bytes(100, 0x42), 200}, messages::kUnreadable, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackDocument d;
        MemoryFiles f;
        RecordingSink l;
        TrackBuilder good;
        good.objects = {ObjectRecord{9, 10, 10, 0}};
        f.files["/good/good.trk"].bytes = good.build();
        f.files["/bad/bad.trk"] = c.file;
        d.load_path("/good/good.trk", f, l);
        ASSERT_FALSE(d.validate(l));
        const DerivedPositions before = d.positions();
        const std::size_t length_before = d.document_length();
        const Bytes bytes_before = front(d, length_before);

        d.load_path("/bad/bad.trk", f, l);
        EXPECT_TRUE(d.validate(l));
        EXPECT_EQ(l.messages, (std::vector<std::string>{std::string(c.message)}));
        EXPECT_EQ(d.positions(), before);
        if (c.read) {
            EXPECT_EQ(d.loaded_path(), "/bad/bad.trk");
            const Bytes after_load = front(d, d.buffer().size());
            EXPECT_FALSE(d.insert_round_office_block(100, 100, l));
            EXPECT_EQ(front(d, d.buffer().size()), after_load);
        } else {
            EXPECT_EQ(d.loaded_path(), "/good/good.trk");
            EXPECT_EQ(d.document_length(), length_before);
            EXPECT_EQ(front(d, length_before), bytes_before);
            EXPECT_TRUE(d.holds_valid_track());
            EXPECT_TRUE(d.insert_round_office_block(100, 100, l));
        }

        // The next load that passes validation allows insertion again.
        d.load_path("/good/good.trk", f, l);
        EXPECT_FALSE(d.validate(l));
        EXPECT_TRUE(d.insert_round_office_block(100, 100, l));
    }
}

// A count with bit 15 set is a table with no records: the track loads, and
// a click on it places nothing but says why.
TEST_F(DocumentTest, NegativeObjectCountLoadsButTakesNoBlock) {
    TrackBuilder b;
    b.objects = {ObjectRecord{13, 100, 100, 0}};
    Bytes bytes = b.build();
    write_i16(bytes, b.object_table_position(), -1);
    files.files["/t/neg.trk"].bytes = bytes;
    EXPECT_FALSE(load("/t/neg.trk"));
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(doc.positions().object_count, -1);
    EXPECT_EQ(doc.positions().tail_position(), b.object_table_position() + 2);
    EXPECT_FALSE(doc.insert_round_office_block(100, 100, log));
    EXPECT_EQ(log.messages, (std::vector<std::string>{"Problem: Datei beschädigt"}));
    EXPECT_EQ(front(doc, doc.document_length()), bytes);
    EXPECT_EQ(doc.document_length(), bytes.size());
}

// An info offset in front of the tail: the track loads without a word, a
// click places nothing and says why, and a save writes the bytes loaded.
TEST_F(DocumentTest, InfoBeforeTheTailLoadsButTakesNoBlock) {
    TrackBuilder b;
    b.objects = {ObjectRecord{13, 100, 100, 0}};
    for (const std::size_t info : {std::size_t{0}, b.object_table_position() + 2}) {
        Bytes bytes = b.build();
        write_u32(bytes, 4, static_cast<std::uint32_t>(info));
        files.files["/t/early.trk"].bytes = bytes;
        log.messages.clear();
        EXPECT_FALSE(load("/t/early.trk")) << info;
        EXPECT_TRUE(log.messages.empty()) << info;
        EXPECT_FALSE(doc.insert_round_office_block(100, 100, log)) << info;
        EXPECT_EQ(log.messages, (std::vector<std::string>{"Problem: Infoteil vor den Objekten"}))
            << info;
        EXPECT_EQ(doc.document_length(), bytes.size()) << info;
        ASSERT_TRUE(save("/t/out.trk").ok) << info;
        EXPECT_EQ(files.files["/t/out.trk"].bytes, bytes) << info;
    }
}

TEST_F(DocumentTest, ShortReadKeepsOnlyTheBytesRead) {
    files.files["/t/cut.trk"] = {Bytes(100, 0x42), 200};
    EXPECT_TRUE(load("/t/cut.trk"));
    EXPECT_EQ(doc.document_length(), 100u);
}

TEST_F(DocumentTest, InsertionMovesTheTailAndWritesTheRecords) {
    TrackBuilder b;
    b.runs = {RunPair{1, 10}, RunPair{2, 20}};  // L = 1
    b.objects = {ObjectRecord{17, 100, 200, 5, 0x11, 0x22}};
    const Bytes original = b.build();
    files.files["/t/a.trk"].bytes = original;
    ASSERT_FALSE(load("/t/a.trk"));
    const std::size_t tail = 4120 + 2 * 1 + 8 * 1;
    ASSERT_EQ(doc.positions().tail_position(), static_cast<std::int64_t>(tail));

    ASSERT_TRUE(doc.insert_round_office_block(1, 1, log));
    ASSERT_TRUE(doc.insert_round_office_block(511, 511, log));
    EXPECT_TRUE(log.messages.empty());

    const Bytes now = front(doc, doc.document_length());
    ASSERT_EQ(now.size(), original.size() + 336);
    // Everything in front of the insertion point is as loaded, but for the
    // info offset and the object count.
    for (std::size_t i = 0; i < tail; ++i) {
        if ((i >= 4 && i < 8) || i == 4120 || i == 4121) {
            continue;
        }
        ASSERT_EQ(now[i], original[i]) << "offset " << i;
    }
    EXPECT_EQ(read_i16(now, 4120), 43);
    EXPECT_EQ(read_u32(now, 4), b.info_position() + 336);
    EXPECT_EQ(doc.positions().object_count, 43);
    EXPECT_EQ(doc.positions().info_section_position, b.info_position() + 336);

    struct Expected {
        std::int16_t x, y;
    };
    const Expected blocks[] = {{2, 1022}, {1022, 2}};
    for (int block = 0; block < 2; ++block) {
        for (int r = 0; r < 21; ++r) {
            const std::size_t at = tail + 168 * block + 8 * r;
            EXPECT_EQ(now[at], 13);
            EXPECT_EQ(now[at + 1], 0);
            EXPECT_EQ(read_i16(now, at + 2), blocks[block].x);
            EXPECT_EQ(read_i16(now, at + 4), blocks[block].y);
            EXPECT_EQ(now[at + 6], 0);
            EXPECT_EQ(now[at + 7], 3 * r);
        }
    }
    // The tail, info section included, is unchanged 336 bytes further on.
    EXPECT_TRUE(std::equal(original.begin() + tail, original.end(), now.begin() + tail + 336));

    save("/t/out.trk");
    EXPECT_EQ(files.files["/t/out.trk"].bytes, now);
}

TEST_F(DocumentTest, InsertionIntoEmptyTableAndOffMapRows) {
    files.files["/t/a.trk"].bytes = TrackBuilder{}.build();
    ASSERT_FALSE(load("/t/a.trk"));
    ASSERT_TRUE(doc.insert_round_office_block(0, 559, log));
    const auto buf = doc.buffer();
    EXPECT_EQ(read_i16(buf, 4118), 21);
    EXPECT_EQ(read_i16(buf, 4120 + 2), 0);
    EXPECT_EQ(read_i16(buf, 4120 + 4), 1024 - 2 * 559);  // stored as a negative number
    EXPECT_EQ(buf[4120 + 167], 60);
}

TEST_F(DocumentTest, NoInsertionBeforeAnyValidTrack) {
    EXPECT_FALSE(doc.insert_round_office_block(10, 10, log));
    EXPECT_EQ(doc.document_length(), 2'000'000u);
    EXPECT_TRUE(load(""));
    EXPECT_FALSE(doc.insert_round_office_block(10, 10, log));
}

TEST_F(DocumentTest, InsertionRefusedWhenFull) {
    struct Case {
        const char* name;
        std::size_t info_size;
        int objects;
        bool fits;
    };
    // Header, one run pair, height grid, count and the two info_lead bytes.
    const std::size_t fixed = 20 + 2 + 4096 + 2 + 2;
    const Case cases[] = {
        {"document exactly at the limit after insertion", 1'000'000 - 168 - fixed, 0, true},
        {"document one byte over", 1'000'000 - 168 - fixed + 1, 0, false},
        {"object count reaches 32767", 14, 32'767 - 21, true},
        {"object count would pass 32767", 14, 32'767 - 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackBuilder b;
        b.info_section.assign(c.info_size, 0x33);
        b.objects.assign(static_cast<std::size_t>(c.objects), ObjectRecord{13, 50, 50, 0});
        TrackDocument d;
        MemoryFiles f;
        RecordingSink l;
        f.files["/full.trk"].bytes = b.build();
        d.load_path("/full.trk", f, l);
        ASSERT_FALSE(d.validate(l));
        const Bytes before = front(d, d.buffer().size() / 2);
        const std::size_t length = d.document_length();
        EXPECT_EQ(d.insert_round_office_block(5, 5, l), c.fits);
        if (c.fits) {
            EXPECT_TRUE(l.messages.empty());
            EXPECT_LE(d.document_length(), 1'000'000u);
        } else {
            EXPECT_EQ(l.messages, (std::vector<std::string>{"Problem: kein Platz mehr"}));
            EXPECT_EQ(d.document_length(), length);
            EXPECT_EQ(front(d, d.buffer().size() / 2), before);
        }
    }
}

TEST_F(DocumentTest, FailedSaveLeavesTargetAndReportsIt) {
    files.files["/t/a.trk"].bytes = TrackBuilder{}.build();
    ASSERT_FALSE(load("/t/a.trk"));
    ASSERT_TRUE(doc.insert_round_office_block(20, 20, log));
    files.files["/t/keep.trk"] = {Bytes{1, 2, 3}, -1, false, true};
    EXPECT_FALSE(save("/t/keep.trk").ok);
    EXPECT_EQ(files.files["/t/keep.trk"].bytes, (Bytes{1, 2, 3}));
    EXPECT_EQ(log.messages, (std::vector<std::string>{"Problem: keep.trk nicht gespeichert"}));
    // The caller learns the system's reason.
    const FileResult again = doc.save_to("/t/keep.trk", files, log);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.error, "Input/output error");
}

// Saved, but the new name may not survive a power cut: the log says the
// file is saved, and why it is not secured.
TEST_F(DocumentTest, ALateFailureAfterTheReplacementIsSaidWithItsReason) {
    class LateFailure final : public FileAccess {
    public:
        OpenedFile open_for_reading(const std::string&) override { return {}; }
        FileResult replace_file(const std::string&, std::span<const std::uint8_t>) override {
            return {false, "Input/output error", true};
        }
        PathStyle path_style() const override { return PathStyle::kPosix; }
    } late;
    files.files["/t/a.trk"].bytes = TrackBuilder{}.build();
    ASSERT_FALSE(load("/t/a.trk"));
    doc.save_to("/t/f3.trk", late, log);
    EXPECT_EQ(log.messages,
              (std::vector<std::string>{"Problem: f3.trk gespeichert, aber nicht gesichert: "
                                        "Input/output error"}));
}

// Taking a block back gives the bytes exactly as before it, also with an
// odd count and records behind the table; a point where no block ends is
// refused and changes nothing.
TEST_F(DocumentTest, RemovingTheLastBlockRestoresTheBytesBeforeIt) {
    TrackBuilder b;
    b.objects = {ObjectRecord{17, 300, 400, 9, 0x5A, 0xA5}, ObjectRecord{3, -5, 7, 1, 0, 0}};
    b.info_section.assign(40, 0x33);
    files.files["/t/a.trk"].bytes = b.build();
    ASSERT_TRUE(doc.load_whole("/t/a.trk", files, log));
    std::vector<Bytes> states{front(doc, doc.document_length())};
    std::vector<std::size_t> points;
    for (const auto& [px, py] : {std::pair{10, 20}, {511, 1}, {1, 511}}) {
        points.push_back(doc.insertion_point());
        ASSERT_TRUE(doc.insert_round_office_block(px, py, log));
        states.push_back(front(doc, doc.document_length()));
    }
    EXPECT_FALSE(doc.remove_round_office_block(points[1])) << "not the last block";
    EXPECT_FALSE(doc.remove_round_office_block(points[2] + 1));
    EXPECT_EQ(front(doc, doc.document_length()), states[3]);
    for (std::size_t i = points.size(); i-- > 0;) {
        ASSERT_TRUE(doc.remove_round_office_block(points[i]));
        EXPECT_EQ(front(doc, doc.document_length()), states[i]) << "after removing block " << i;
        EXPECT_EQ(doc.positions().object_count, 2 + 21 * static_cast<int>(i));
    }
    EXPECT_FALSE(doc.remove_round_office_block(doc.insertion_point() - 168))
        << "the file's own records are no block to take back";
    EXPECT_EQ(front(doc, doc.document_length()), b.build());
    EXPECT_TRUE(log.messages.empty());
}

}  // namespace
}  // namespace rb
