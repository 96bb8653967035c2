// ringblocker-cli as a user runs it: usage errors, refusals, info and
// place, through the real binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clirunner.h"
#include "support/scriptedplatform.h"
#include "support/trackbuilder.h"
#include "track/bytefields.h"
#include "track/trackdocument.h"

namespace rb::clitest {
namespace {

using testing::ObjectRecord;
using testing::RunPair;
using testing::TrackBuilder;
using Bytes = std::vector<std::uint8_t>;

constexpr int kOk = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

TrackBuilder small_track() {
    TrackBuilder b;
    b.scale_divisor = 50;
    b.water_level = 90;
    b.runs = {RunPair{2, 4000}, RunPair{7, 4095}, RunPair{12, 300}};
    b.objects = {ObjectRecord{17, 400, 500, 12, 0x11, 0x22}, ObjectRecord{10, 100, 900, 0},
                 ObjectRecord{1, 600, 300, 40}};
    return b;
}

// Each of these must stop with exit status 2, the usage on stderr, and
// create nothing.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, ExitTwoWithUsageAndWriteNothing) {
    ScratchFolder dir;
    write_bytes(dir.file("t.trk"), small_track().build());
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args) {
        // "@" stands for the scratch folder.
        args.push_back(a.rfind('@', 0) == 0 ? dir.file(a.substr(1)) : a);
    }
    const RunResult r = run_cli(args);
    EXPECT_EQ(r.exit_code, kUsage) << r.err;
    EXPECT_NE(r.err.find("usage: ringblocker-cli"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.trk"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, UsageErrors,
    ::testing::Values(
        UsageCase{"NoCommand", {}}, UsageCase{"UnknownCommand", {"paint", "@t.trk"}},
        UsageCase{"InfoWithoutTrack", {"info"}},
        UsageCase{"InfoWithTwoTracks", {"info", "@t.trk", "@t.trk"}},
        UsageCase{"RenderWithoutOut", {"render", "@t.trk"}},
        UsageCase{"RenderWithThreeArguments", {"render", "@t.trk", "@a.png", "@b.png"}},
        UsageCase{"RenderToJpeg", {"render", "@t.trk", "@out.jpg"}},
        UsageCase{"RenderWithoutExtension", {"render", "@t.trk", "@out"}},
        UsageCase{"RenderToBareExtension", {"render", "@t.trk", ".png"}},
        UsageCase{"RenderToPngLookalike", {"render", "@t.trk", "@out.png.txt"}},
        UsageCase{"PlaceWithoutOut", {"place", "@t.trk", "10", "10"}},
        UsageCase{"PlaceWithoutPoints", {"place", "@t.trk", "-o", "@o.trk"}},
        UsageCase{"PlaceWithHalfAPoint", {"place", "@t.trk", "10", "10", "20", "-o", "@o.trk"}},
        UsageCase{"PlaceWithWords", {"place", "@t.trk", "ten", "10", "-o", "@o.trk"}},
        UsageCase{"PlaceWithFraction", {"place", "@t.trk", "10.5", "10", "-o", "@o.trk"}}),
    [](const ::testing::TestParamInfo<UsageCase>& param) { return std::string(param.param.name); });

TEST(CliHelp, EveryCommandExplainsItselfOnStdout) {
    for (const std::string& command :
         {std::string("info"), std::string("place"), std::string("render")}) {
        const RunResult r = run_cli({command, "--help"});
        EXPECT_EQ(r.exit_code, kOk) << command;
        EXPECT_EQ(r.out.rfind("usage: ringblocker-cli " + command, 0), 0u) << r.out;
        EXPECT_EQ(r.err, "") << command;
    }
    const RunResult r = run_cli({"--help"});
    EXPECT_EQ(r.exit_code, kOk);
    EXPECT_NE(r.out.find("render TRACK OUT"), std::string::npos) << r.out;
}

// Tracks the tool refuses, and the reason it gives.
struct Refusal {
    const char* name;
    Bytes bytes;  // empty with missing: no file at all
    bool missing;
    const char* message;
};

std::vector<Refusal> refusals() {
    TrackBuilder lower_tag = small_track();
    lower_tag.tag[0] = 'k';
    lower_tag.tag[1] = 'v';
    TrackBuilder no_scale = small_track();
    no_scale.scale_divisor = 0;
    Bytes cut_short = small_track().build();
    cut_short.resize(2'000);
    TrackBuilder too_large = small_track();
    too_large.info_lead.clear();
    too_large.info_lead = Bytes(1'000'001 - too_large.build().size(), 0x33);
    return {
        {"Missing", {}, true, "cannot be opened"},
        {"LowerCaseTag", lower_tag.build(), false, "Problem: falsche Version"},
        {"ScaleZero", no_scale.build(), false, "Problem: Datei beschädigt"},
        {"GridCutShort", cut_short, false, "Problem: Datei beschädigt"},
        {"LongerThanTheLimit", too_large.build(), false, "Problem: Datei zu groß"},
    };
}

class Refusals : public ::testing::TestWithParam<Refusal> {
protected:
    // A track file as the case says, and an output file that exists already.
    void SetUp() override {
        if (!GetParam().missing) {
            write_bytes(dir.file("in.trk"), GetParam().bytes);
        }
    }
    void expect_refused(const RunResult& r) const {
        EXPECT_EQ(r.exit_code, kRefused) << r.err;
        EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    }
    ScratchFolder dir;
    const Bytes old_output = {'o', 'l', 'd'};
};

TEST_P(Refusals, RenderWritesNothingAndKeepsAnExistingOutput) {
    write_bytes(dir.file("kept.png"), old_output);
    expect_refused(run_cli({"render", dir.file("in.trk"), dir.file("new.bmp")}));
    expect_refused(run_cli({"render", dir.file("in.trk"), dir.file("kept.png")}));
    EXPECT_EQ(read_bytes(dir.file("kept.png")), old_output);
    const std::vector<std::string> expected = GetParam().missing
                                                  ? std::vector<std::string>{"kept.png"}
                                                  : std::vector<std::string>{"in.trk", "kept.png"};
    EXPECT_EQ(dir.entries(), expected);
}

TEST_P(Refusals, PlaceWritesNothingAndKeepsAnExistingOutput) {
    write_bytes(dir.file("kept.trk"), old_output);
    expect_refused(
        run_cli({"place", dir.file("in.trk"), "100", "100", "-o", dir.file("kept.trk")}));
    EXPECT_EQ(read_bytes(dir.file("kept.trk")), old_output);
}

TEST_P(Refusals, InfoSaysItWouldNotLoad) {
    const RunResult r = run_cli({"info", dir.file("in.trk")});
    expect_refused(r);
    if (!GetParam().missing && GetParam().bytes.size() <= 1'000'000) {
        EXPECT_NE(r.out.find("loads: no"), std::string::npos) << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, Refusals, ::testing::ValuesIn(refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& param) {
                             return std::string(param.param.name);
                         });

TEST(CliInfo, ReportsHeaderSectionsAndKinds) {
    ScratchFolder dir;
    const TrackBuilder b = small_track();
    write_bytes(dir.file("t.trk"), b.build());
    const RunResult r = run_cli({"info", dir.file("t.trk")});
    EXPECT_EQ(r.exit_code, kOk) << r.err;
    for (const std::string& line :
         {"document length: " + std::to_string(b.build().size()),
          std::string("format version: 261"), std::string("scale divisor: 50"),
          std::string("water level: 90"), std::string("run count: 2"),
          "object table position: " + std::to_string(b.object_table_position()),
          std::string("object count: 3"), std::string("objects of kind 17: 1"),
          std::string("objects of kind 10: 1"), std::string("objects of kind 1: 1"),
          "info section position: " + std::to_string(b.info_position()),
          std::string("loads: yes")}) {
        EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << line << "\n" << r.out;
    }
}

// What the desktop tool's document holds after the same clicks.
Bytes placed_by_library(const Bytes& track, const std::vector<std::pair<int, int>>& points) {
    TrackDocument document;
    testing::MemoryFiles files;
    testing::RecordingSink log;
    files.files["/t/in.trk"].bytes = track;
    document.load_path("/t/in.trk", files, log);
    EXPECT_FALSE(document.validate(log));
    for (const auto& [px, py] : points) {
        EXPECT_TRUE(document.insert_round_office_block(px, py, log)) << px << ' ' << py;
    }
    const auto doc = document.document();
    return Bytes(doc.begin(), doc.end());
}

TEST(CliPlace, WritesWhatTheLibraryInserts) {
    ScratchFolder dir;
    const Bytes track = small_track().build();
    write_bytes(dir.file("in.trk"), track);
    const std::vector<std::pair<int, int>> points = {{100, 200}, {1, 511}, {511, 1}, {256, 256}};
    const RunResult r = run_cli({"place", dir.file("in.trk"), "100", "200", "1", "511", "511", "1",
                                 "256", "256", "-o", dir.file("out.trk")});
    EXPECT_EQ(r.exit_code, kOk) << r.err;
    const Bytes expected = placed_by_library(track, points);
    EXPECT_EQ(expected.size(), track.size() + 4 * 168);
    EXPECT_EQ(read_bytes(dir.file("out.trk")), expected);
    EXPECT_NE(r.out.find("out.trk gespeichert"), std::string::npos) << r.out;
    // The input is left alone.
    EXPECT_EQ(read_bytes(dir.file("in.trk")), track);
}

// An object count with bit 15 set: the track loads and draws with no
// objects, as the same track with a count of 0 does, and takes no block.
TEST(CliNegativeObjectCount, LoadsDrawsNoObjectsAndTakesNoBlock) {
    ScratchFolder negative;
    ScratchFolder zero;
    TrackBuilder b = small_track();
    Bytes bytes = b.build();
    write_i16(bytes, b.object_table_position(), -1);
    write_bytes(negative.file("t.trk"), bytes);
    write_i16(bytes, b.object_table_position(), 0);
    write_bytes(zero.file("t.trk"), bytes);

    const RunResult info = run_cli({"info", negative.file("t.trk")});
    EXPECT_EQ(info.exit_code, kOk) << info.err;
    EXPECT_NE(info.out.find("object count: -1\n"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find("objects of kind"), std::string::npos) << info.out;

    for (const ScratchFolder* dir : {&negative, &zero}) {
        const RunResult r = run_cli({"render", dir->file("t.trk"), dir->file("t.bmp")});
        EXPECT_EQ(r.exit_code, kOk) << r.err;
    }
    EXPECT_EQ(read_bytes(negative.file("t.bmp")), read_bytes(zero.file("t.bmp")));

    const RunResult place =
        run_cli({"place", negative.file("t.trk"), "100", "100", "-o", negative.file("out.trk")});
    EXPECT_EQ(place.exit_code, kRefused);
    EXPECT_NE(place.err.find("Problem: Datei beschädigt"), std::string::npos) << place.err;
    EXPECT_EQ(negative.entries(), (std::vector<std::string>{"t.bmp", "t.trk"}));
}

TEST(CliPlace, RefusesOffMapPointsAndWritesNothing) {
    ScratchFolder dir;
    write_bytes(dir.file("in.trk"), small_track().build());
    const std::vector<std::pair<std::string, std::string>> off_map = {
        {"0", "100"}, {"100", "0"}, {"512", "100"}, {"100", "512"}, {"-1", "100"}, {"100", "-7"}};
    for (const auto& [px, py] : off_map) {
        // A good point first: one bad point refuses the whole run.
        const RunResult r =
            run_cli({"place", dir.file("in.trk"), "50", "50", px, py, "-o", dir.file("out.trk")});
        EXPECT_EQ(r.exit_code, kRefused) << px << ' ' << py;
        EXPECT_NE(r.err.find("off the map"), std::string::npos) << r.err;
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.trk"}));
}

}  // namespace
}  // namespace rb::clitest
