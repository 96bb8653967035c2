// The sample generator: the shipped samples are exactly what it makes,
// every track it makes is a plausible, valid track, and the corpus of
// section shapes holds what its names promise.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "clirunner.h"
#include "sampletrack.h"
#include "shapecorpus.h"
#include "track/bytefields.h"
#include "track/trackvalidator.h"

namespace rb::samplegen {
namespace {

using clitest::read_bytes;
using clitest::run_samplegen;
using clitest::ScratchFolder;
using Bytes = std::vector<std::uint8_t>;

constexpr int kMapPixels = 512 * 512;

// What a track holds, read straight from its bytes.
struct Contents {
    // Keyed by the low four bits of a run's first byte. A run of length 0 still creates an entry,
    // so the map's size counts the codes used, not those that cover pixels.
    std::map<std::uint8_t, int> pixels_per_code;
    int longest_run = 0;
    long long total_run_length = 0;
    int water_cells = 0;
    int dry_cells = 0;
    std::map<std::uint8_t, int> objects_per_kind;
    std::size_t info_bytes = 0;
};

// The positions must come from validating these same bytes, because the offsets are taken from
// them as they are.
Contents read_contents(const Bytes& bytes, const DerivedPositions& p) {
    Contents c;
    // The bound is inclusive: run_count is the index of the last run, so a count of 0 still reads
    // one pair.
    for (std::int32_t i = 0; i <= p.run_count; ++i) {
        const std::uint8_t b0 = read_u8(bytes, 20 + 2 * static_cast<std::size_t>(i));
        const std::uint8_t b1 = read_u8(bytes, 21 + 2 * static_cast<std::size_t>(i));
        // The second byte holds the upper eight bits of the length and the first byte's high half
        // the lower four. Bytes 0x52 and 3 give 3 * 16 + 5 = 53 pixels of code 2; the longest
        // possible run is 255 * 16 + 15 = 4,095.
        const int length = b1 * 16 + (b0 >> 4);
        c.pixels_per_code[b0 & 15] += length;
        c.longest_run = std::max(c.longest_run, length);
        c.total_run_length += length;
    }
    for (std::size_t i = 0; i < 4'096; ++i) {
        // The comparison is strict, so a cell exactly at the water level counts as dry.
        const bool water =
            read_u8(bytes, static_cast<std::size_t>(p.height_grid_position) + i) < p.water_level;
        (water ? c.water_cells : c.dry_cells) += 1;
    }
    for (std::int32_t i = 0; i < p.object_count; ++i) {
        // Records are 8 bytes each and start 2 bytes into the table, with the kind as the first
        // byte. Record 3 therefore begins at table position + 26.
        const auto at = static_cast<std::size_t>(p.object_table_position) + 2 + 8 * i;
        ++c.objects_per_kind[read_u8(bytes, at)];
    }
    // Everything from the info position to the end of the file counts; a position equal to the
    // file's length gives 0.
    c.info_bytes = bytes.size() - p.info_section_position;
    return c;
}

// The road kinds, building kinds and marks every sample shows.
void expect_plausible(const Bytes& bytes, const std::string& name) {
    const TrackValidation v = validate_track(bytes);
    // A fatal failure leaves only this helper, so the caller's loop goes on to the next sample. It
    // has to come before the positions are used for reading.
    ASSERT_EQ(v.verdict, TrackVerdict::kValid) << name;
    const DerivedPositions& p = v.positions;
    EXPECT_GE(p.scale_divisor, 20) << name;
    EXPECT_LE(p.scale_divisor, 60) << name;
    const Contents c = read_contents(bytes, p);
    // Terrain: the whole map in several codes, in long runs (every road
    // that crosses the rows adds two runs to each of them, so the average
    // stays well below a row).
    EXPECT_EQ(c.total_run_length, kMapPixels) << name;
    EXPECT_GE(c.pixels_per_code.size(), 5u) << name;
    EXPECT_GE(c.longest_run, 256) << name;
    // 262,144 / 25 is 10,485 in whole numbers, so at most 10,485 pairs are allowed, the inclusive
    // last one among them. That keeps the average run at 25 pixels or more, about 20 runs to a
    // row.
    EXPECT_LT(p.run_count, kMapPixels / 25) << name;
    // Lakes or sea under the water level, and dry land above it.
    EXPECT_GT(c.water_cells, 8) << name;
    EXPECT_GT(c.dry_cells, 2'000) << name;
    for (const int kind : {1, 2, 3, 23}) {
        // count on a map gives 0 or 1, so this asks that the kind is present, however many records
        // it has.
        EXPECT_GE(c.objects_per_kind.count(static_cast<std::uint8_t>(kind)), 1u)
            << name << " road kind " << kind;
    }
    // Either of the two kinds is enough, since their 0 or 1 answers are added.
    EXPECT_GE(c.objects_per_kind.count(17) + c.objects_per_kind.count(18), 1u) << name;
    EXPECT_GE(c.objects_per_kind.count(13), 1u) << name;
    EXPECT_GE(c.objects_per_kind.count(9), 1u) << name;
    EXPECT_GE(c.objects_per_kind.count(10), 1u) << name;
    // A tail with the info section in it, behind other tail bytes.
    EXPECT_GT(c.info_bytes, 0u) << name;
    EXPECT_GT(p.info_section_position, p.tail_position()) << name;
}

TEST(Samples, ShippedFilesAreWhatTheGeneratorMakes) {
    for (const ShippedSample& s : kShippedSamples) {
        const std::string path = std::string(RB_SAMPLES_DIR) + "/" + std::string(s.file_name);
        // Checked before reading because read_bytes throws on a missing file, which would hide the
        // hint about the script.
        ASSERT_TRUE(std::filesystem::exists(path)) << path << ": run tools/make-samples.sh";
        // The comparison is byte for byte, so any change to the generator's output fails here
        // until the shipped files are made again.
        EXPECT_EQ(read_bytes(path), make_sample(s.style, s.seed).build())
            << path << " differs from what samplegen makes; run tools/make-samples.sh";
    }
}

TEST(Samples, ShippedSamplesArePlausibleTracks) {
    std::set<std::string> styles;
    for (const ShippedSample& s : kShippedSamples) {
        expect_plausible(read_bytes(std::string(RB_SAMPLES_DIR) + "/" + std::string(s.file_name)),
                         std::string(s.file_name));
        styles.insert(std::string(style_name(s.style)));
    }
    // A set drops duplicates, so equal sizes mean that no two shipped samples share a style.
    EXPECT_EQ(styles.size(), kShippedSamples.size());
}

TEST(Samples, TheBinaryWritesTheShippedSamples) {
    ScratchFolder dir;
    const auto r = run_samplegen({"shipped", dir.file("out")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const ShippedSample& s : kShippedSamples) {
        // The program's files are compared with tracks built inside this process, which ties the
        // binary's command handling to the library's result for the same style and seed.
        EXPECT_EQ(read_bytes(dir.file("out/" + std::string(s.file_name))),
                  make_sample(s.style, s.seed).build());
    }
    const auto one = run_samplegen({"sample", "desert", "77", dir.file("d.trk")});
    ASSERT_EQ(one.exit_code, 0) << one.err;
    EXPECT_EQ(read_bytes(dir.file("d.trk")), make_sample(SampleStyle::kDesert, 77).build());
}

TEST(Samples, TheBinaryRefusesBadArguments) {
    ScratchFolder dir;
    // The first entry spells out its type so that the element type can be deduced; the braced
    // entries after it convert to it. The cases are no arguments, an unknown style, a negative
    // seed, a seed with trailing letters, a missing target and an unknown command.
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"sample", "jungle", "1", dir.file("x.trk")},
                                                 {"sample", "alpine", "-1", dir.file("x.trk")},
                                                 {"sample", "alpine", "12ab", dir.file("x.trk")},
                                                 {"shapes"},
                                                 {"bogus", "x"}}) {
        const auto r = run_samplegen(args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find("usage: samplegen"), std::string::npos);
    }
    EXPECT_TRUE(dir.entries().empty());
    // These arguments are well formed and only the target folder is missing, so the status is 1,
    // distinct from the 2 of a usage error.
    EXPECT_EQ(run_samplegen({"sample", "alpine", "1", dir.file("no/folder/x.trk")}).exit_code, 1);
}

TEST(Samples, EverySeedOfEveryStyleGivesAPlausibleTrack) {
    for (const SampleStyle style :
         {SampleStyle::kAlpine, SampleStyle::kHarbour, SampleStyle::kDesert}) {
        // Eight seeds, 100 to 107, for each of three styles give 24 tracks. The demands are looser
        // than in expect_plausible: some water at all, and two of the four road kinds.
        for (std::uint64_t seed = 100; seed < 108; ++seed) {
            const Bytes bytes = make_sample(style, seed).build();
            const TrackValidation v = validate_track(bytes);
            ASSERT_EQ(v.verdict, TrackVerdict::kValid) << style_name(style) << ' ' << seed;
            const Contents c = read_contents(bytes, v.positions);
            EXPECT_EQ(c.total_run_length, kMapPixels) << style_name(style) << ' ' << seed;
            EXPECT_GT(c.water_cells, 0) << style_name(style) << ' ' << seed;
            // Each count is 0 or 1, so the sum is the number of different road kinds. A track with
            // many records of kind 1 and no other road gives 1 and fails.
            EXPECT_GE(c.objects_per_kind.count(1) + c.objects_per_kind.count(2) +
                          c.objects_per_kind.count(3) + c.objects_per_kind.count(23),
                      2u)
                << style_name(style) << ' ' << seed;
        }
    }
}

TEST(Samples, SameSeedSameBytesOtherSeedOtherBytes) {
    for (const SampleStyle style :
         {SampleStyle::kAlpine, SampleStyle::kHarbour, SampleStyle::kDesert}) {
        // Building twice from equal inputs must agree, since the shipped files are checked against
        // a fresh build.
        EXPECT_EQ(make_sample(style, 5).build(), make_sample(style, 5).build());
        EXPECT_NE(make_sample(style, 5).build(), make_sample(style, 6).build());
    }
    EXPECT_EQ(style_named("harbour"), SampleStyle::kHarbour);
    // Style names are matched with regard to case, and an unmatched name gives no value.
    EXPECT_EQ(style_named("Harbour"), std::nullopt);
}

TEST(ShapeCorpus, EachFileLoadsOrIsRefusedAsItsNameSays) {
    const auto corpus = shape_corpus();
    std::set<std::string> names;
    for (const ShapeTrack& t : corpus) {
        EXPECT_TRUE(names.insert(t.file_name).second) << t.file_name << " twice";
        // rfind with start position 0 can match only at the beginning, so it returns 0 for names
        // starting with "refused_" and npos for others. Together with the next check, the name,
        // the loads flag and the validator's verdict must all agree.
        EXPECT_EQ(t.loads, t.file_name.rfind("refused_", 0) != 0) << t.file_name;
        const TrackVerdict verdict = validate_track(t.bytes).verdict;
        EXPECT_EQ(verdict == TrackVerdict::kValid, t.loads) << t.file_name;
        // Small enough for a fuzzer's seed corpus; the heaviest tracks hold
        // the most records a track can.
        const bool heavy = t.file_name.rfind("heavy_", 0) == 0;
        // For a heavy track, 32,767 records of 8 bytes take 262,136 bytes and the height grid
        // 4,096. That makes 266,232, leaving under 4,000 bytes for everything else.
        EXPECT_LT(t.bytes.size(), heavy ? 270'000u : 200'000u) << t.file_name;
    }
}

// The smallest column and row at which a record of this kind is drawn at
// scale divisor s, or none for kinds that are not drawn.
std::optional<int> visibility_margin(std::uint8_t kind, int s) {
    switch (kind) {
        case 9:
        case 10:
            return 1;
        case 13:
        case 17:
        case 18:
            // Whole-number division: s = 13 gives 476 / 2 = 238, which leaves columns 238 to 272.
            // With s = 12 the margin is 258, past the upper limit of 510 - 258 = 252, so 13 is the
            // smallest divisor at which these kinds fit. The divisor must not be zero.
            return 6'200 / s / 2;
        case 1:
        case 2:
        case 3:
        case 23:
            // These fit even at s = 1, where the margin is 200 and columns 200 to 310 remain.
            return 400 / s / 2;
        default:
            return std::nullopt;
    }
}

TEST(ShapeCorpus, HeaviestTracksHoldTheMostRecordsAllDistinctAndAllShown) {
    const std::map<std::string, std::set<int>> kinds_of = {
        {"heavy_roads_scale_1.trk", {1, 2, 3, 23}},
        {"heavy_buildings_scale_13.trk", {17, 18}},
        {"heavy_mixed_scale_2.trk", {1, 2, 3, 9, 10, 23}},
        {"heavy_mixed_scale_13.trk", {1, 2, 3, 9, 10, 13, 17, 18, 23}},
    };
    std::map<std::string, Bytes> by_name;
    for (ShapeTrack& t : shape_corpus()) {
        by_name[t.file_name] = std::move(t.bytes);
    }
    for (const auto& [name, kinds] : kinds_of) {
        // Must be fatal, because the lookup by [] below would quietly create an empty track for an
        // unknown name.
        ASSERT_EQ(by_name.count(name), 1u) << name;
        const Bytes& bytes = by_name[name];
        const DerivedPositions p = validate_track(bytes).positions;
        ASSERT_EQ(p.object_count, 32'767) << name;
        std::set<std::tuple<int, int, int, int>> figures;
        std::set<int> kinds_seen;
        for (int i = 0; i < p.object_count; ++i) {
            const auto at = static_cast<std::size_t>(p.object_table_position) + 2 + 8 * i;
            const std::uint8_t kind = read_u8(bytes, at);
            const int column = read_i16(bytes, at + 2) / 2;
            // Stored coordinates are halved and the vertical one is flipped: stored values 600 and
            // 400 give column 300 and row 511 - 200 = 311. Halving also puts 600 and 601 on the
            // same column, so repeats are looked for after it.
            const int row = 511 - read_i16(bytes, at + 4) / 2;
            const int angle = read_u8(bytes, at + 7);
            const std::optional<int> margin = visibility_margin(kind, p.scale_divisor);
            // A kind that is not drawn has no margin, and the test must stop before the margin is
            // dereferenced.
            ASSERT_TRUE(margin) << name << " record " << i << " of kind " << int{kind};
            EXPECT_TRUE(column >= *margin && column <= 510 - *margin && row >= *margin &&
                        row <= 510 - *margin)
                << name << " record " << i << " at (" << column << ", " << row << ")";
            // Dots and posts do not turn; angles 244 to 255 turn like 0 to 11.
            const int turn = kind == 9 || kind == 10 ? 0 : (angle + 61 - 1) % 244 + 1;
            EXPECT_TRUE(figures.insert({kind, column, row, turn}).second)
                << name << " record " << i << " repeats an earlier figure";
            kinds_seen.insert(kind);
        }
        // Exact equality fails on a missing kind as well as on an unexpected one.
        EXPECT_EQ(kinds_seen, kinds) << name;
    }
}

TEST(ShapeCorpus, CoversTheSectionShapes) {
    std::map<std::string, Bytes> by_name;
    for (ShapeTrack& t : shape_corpus()) {
        by_name[t.file_name] = std::move(t.bytes);
    }
    const auto positions = [&](const std::string& name) {
        // A non-fatal check, as googletest's fatal ones cannot be used in a function that returns
        // a value. An unknown name is reported, and the lookup then validates an empty track.
        EXPECT_EQ(by_name.count(name), 1u) << name;
        return validate_track(by_name[name]).positions;
    };
    // L = 0 and N = 0.
    const DerivedPositions bare = positions("runs0_objects0.trk");
    EXPECT_EQ(bare.run_count, 0);
    EXPECT_EQ(bare.object_count, 0);
    // An empty tail: the info offset is the file's length.
    const DerivedPositions empty_tail = positions("empty_tail.trk");
    EXPECT_EQ(empty_tail.tail_position(),
              static_cast<std::int64_t>(by_name["empty_tail.trk"].size()));
    EXPECT_EQ(empty_tail.info_section_position, by_name["empty_tail.trk"].size());
    // Info at the very end, behind other tail bytes.
    const DerivedPositions at_end = positions("info_at_end.trk");
    EXPECT_EQ(at_end.info_section_position, by_name["info_at_end.trk"].size());
    EXPECT_GT(static_cast<std::int64_t>(at_end.info_section_position), at_end.tail_position());
    // Many runs, and runs adding up to exactly the map.
    EXPECT_GT(positions("runs_many.trk").run_count, 30'000);
    // The reference stays valid across later lookups, because inserting into a std::map does not
    // move its elements.
    const Bytes& exact = by_name["runs_exact_map.trk"];
    const Contents exact_contents = read_contents(exact, positions("runs_exact_map.trk"));
    EXPECT_EQ(exact_contents.total_run_length, kMapPixels);
    // The name lacks the "refused_" prefix, so a track whose runs overshoot the map is still
    // expected to load.
    EXPECT_GT(read_contents(by_name["runs_past_map.trk"], positions("runs_past_map.trk"))
                  .total_run_length,
              kMapPixels);
    // Every object kind 0 to 255.
    const Contents kinds =
        read_contents(by_name["objects_every_kind.trk"], positions("objects_every_kind.trk"));
    // The key is one byte, so 256 entries can only mean that each value from 0 to 255 occurs.
    EXPECT_EQ(kinds.objects_per_kind.size(), 256u);
    // The scale extremes.
    EXPECT_EQ(positions("scale_1.trk").scale_divisor, 1);
    EXPECT_EQ(positions("scale_255.trk").scale_divisor, 255);
}

TEST(ShapeCorpus, TheBinaryWritesTheCorpus) {
    ScratchFolder dir;
    const auto r = run_samplegen({"shapes", dir.file("corpus")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto corpus = shape_corpus();
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "corpus")) {
        (void)entry;
        ++files;
    }
    // The count exposes extra files, which the comparison by name below would not notice. A
    // missing file makes read_bytes throw, which also fails the test.
    EXPECT_EQ(files, corpus.size());
    for (const ShapeTrack& t : corpus) {
        EXPECT_EQ(read_bytes(dir.file("corpus/" + t.file_name)), t.bytes) << t.file_name;
    }
}

}  // namespace
}  // namespace rb::samplegen
