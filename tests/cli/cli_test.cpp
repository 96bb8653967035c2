// ringblocker-cli as a user runs it: usage errors, refusals, info and
// place, through the real binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "clirunner.h"
#include "support/scriptedplatform.h"
#include "support/trackbuilder.h"
#include "track/bytefields.h"
#include "track/messages.h"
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

// Each of these must stop with exit status 2 and one line on stderr that
// names what is wrong and points to --help, and create nothing.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* says;  // what the line names
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, ExitTwoWithOneLineAndWriteNothing) {
    ScratchFolder dir;
    write_bytes(dir.file("t.trk"), small_track().build());
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args) {
        // "@" stands for the scratch folder.
        args.push_back(a.rfind('@', 0) == 0 ? dir.file(a.substr(1)) : a);
    }
    const RunResult r = run_cli(args);
    EXPECT_EQ(r.exit_code, kUsage) << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" --help"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "not one line:\n" << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.trk"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, UsageErrors,
    ::testing::Values(
        UsageCase{"NoCommand", {}, "no command"},
        UsageCase{"UnknownCommand", {"paint", "@t.trk"}, "unknown command paint"},
        UsageCase{"HelpWithMore", {"--help", "info"}, "--help takes nothing after it"},
        UsageCase{"VersionWithMore", {"--version", "extra"}, "--version takes nothing after it"},
        UsageCase{"CommandHelpWithMore", {"info", "--help", "@t.trk"}, "takes nothing after it"},
        UsageCase{"InfoWithoutTrack", {"info"}, "TRACK is missing"},
        UsageCase{"InfoWithTwoTracks", {"info", "@t.trk", "@t.trk"}, "one TRACK only"},
        UsageCase{"RenderWithoutOut", {"render", "@t.trk"}, "OUT is missing"},
        UsageCase{"RenderWithThreeArguments",
                  {"render", "@t.trk", "@a.png", "@b.png"},
                  "one TRACK and one OUT only"},
        UsageCase{"RenderToJpeg", {"render", "@t.trk", "@out.jpg"}, "does not end in .png"},
        UsageCase{"RenderWithoutExtension", {"render", "@t.trk", "@out"}, "does not end in .png"},
        UsageCase{"RenderToBareExtension", {"render", "@t.trk", ".png"}, "no file name before"},
        UsageCase{
            "RenderToPngLookalike", {"render", "@t.trk", "@out.png.txt"}, "does not end in .png"},
        UsageCase{"PlaceWithoutOut", {"place", "@t.trk", "10", "10"}, "-o OUT is missing"},
        UsageCase{"PlaceWithoutPoints", {"place", "@t.trk", "-o", "@o.trk"}, "no point given"},
        UsageCase{"PlaceWithHalfAPoint",
                  {"place", "@t.trk", "10", "10", "20", "-o", "@o.trk"},
                  "odd number of coordinates (3)"},
        UsageCase{"PlaceWithHalfAPointAndNoOut",
                  {"place", "@t.trk", "10"},
                  "odd number of coordinates (1)"},
        UsageCase{"PlaceWithWords",
                  {"place", "@t.trk", "ten", "10", "-o", "@o.trk"},
                  "ten 10 is not a point"},
        UsageCase{"PlaceWithFraction",
                  {"place", "@t.trk", "10.5", "10", "-o", "@o.trk"},
                  "10.5 10 is not a point"},
        UsageCase{"PlaceWithTwoOutputs",
                  {"place", "@t.trk", "1", "1", "-o", "@a.trk", "-o", "@b.trk"},
                  "-o given twice"},
        UsageCase{"PlaceWithOutputLast", {"place", "@t.trk", "1", "1", "-o"}, "-o needs a file"},
        // After -- even -o is a name.
        UsageCase{"PlaceWithOutputAfterDashes",
                  {"place", "--", "@t.trk", "1", "1", "-o", "@o.trk"},
                  "-o OUT is missing"},
        UsageCase{"InfoUnknownOption", {"info", "-v", "@t.trk"}, "unknown option -v"},
        UsageCase{
            "RenderUnknownOption", {"render", "--bmp", "@t.trk", "@o.png"}, "unknown option --bmp"},
        UsageCase{"PlaceUnknownOption",
                  {"place", "-x", "@t.trk", "1", "1", "-o", "@o.trk"},
                  "unknown option -x"},
        UsageCase{"VersionAsAnArgument", {"info", "--version"}, "unknown option --version"},
        UsageCase{"ThumbnailWithoutOut", {"thumbnail", "@t.trk"}, "OUT is missing"},
        UsageCase{"ThumbnailSizeBelowSixteen",
                  {"thumbnail", "-s", "15", "@t.trk", "@o.png"},
                  "-s needs a size from 16 to 1024"},
        UsageCase{"ThumbnailSizeAbove1024",
                  {"thumbnail", "-s", "1025", "@t.trk", "@o.png"},
                  "-s needs a size from 16 to 1024"},
        UsageCase{"ThumbnailSizeInWords",
                  {"thumbnail", "-s", "big", "@t.trk", "@o.png"},
                  "-s needs a size from 16 to 1024"},
        UsageCase{"ThumbnailSizeWithoutValue",
                  {"thumbnail", "@t.trk", "@o.png", "-s"},
                  "-s needs a value"},
        UsageCase{"ThumbnailSizeTwice",
                  {"thumbnail", "-s", "20", "-s", "20", "@t.trk", "@o.png"},
                  "-s given twice"},
        UsageCase{"ThumbnailJobsWithoutFolder",
                  {"thumbnail", "-j", "2", "@t.trk", "@o.png"},
                  "-j works with -d"},
        UsageCase{"ThumbnailFolderWithoutTracks",
                  {"thumbnail", "-d", "@"},
                  "-d needs at least one track"},
        UsageCase{"RenderJobsWithoutFolder",
                  {"render", "-j", "2", "@t.trk", "@o.png"},
                  "-j works with -d"},
        UsageCase{"RenderFolderNoJobs",
                  {"render", "-d", "@", "-j", "0", "@t.trk"},
                  "-j needs a whole number from 1 up"},
        UsageCase{"RenderFolderFromStandardInput",
                  {"render", "-d", "@", "-"},
                  "with -d every track is a file"},
        // Both would write t.png: nothing is done rather than one lost.
        UsageCase{"RenderFolderNamesCollide",
                  {"render", "-d", "@", "@t.trk", "@t.TRK"},
                  "would both write"},
        UsageCase{"ThumbnailFolderNamesCollide",
                  {"thumbnail", "-d", "@", "@t.trk", "@t"},
                  "would both write"},
        UsageCase{"InfoJsonWithoutTrack", {"info", "--json"}, "TRACK is missing"},
        UsageCase{"InfoJsonJobsInWords",
                  {"info", "--json", "-j", "all", "@t.trk"},
                  "-j needs a whole number from 1 up"},
        UsageCase{"InfoJobsWithoutJson", {"info", "-j", "2", "@t.trk"}, "-j works with --json"},
        UsageCase{"InfoJsonStandardInputTwice",
                  {"info", "--json", "-", "-"},
                  "standard input (-) can be read only once"}),
    [](const ::testing::TestParamInfo<UsageCase>& param) { return std::string(param.param.name); });

TEST(CliHelp, EveryCommandExplainsItselfOnStdout) {
    for (const std::string& command : {std::string("info"), std::string("place"),
                                       std::string("render"), std::string("thumbnail")}) {
        const RunResult r = run_cli({command, "--help"});
        EXPECT_EQ(r.exit_code, kOk) << command;
        EXPECT_EQ(r.out.rfind("usage: ringblocker-cli " + command, 0), 0u) << r.out;
        EXPECT_EQ(r.err, "") << command;
    }
    const RunResult r = run_cli({"--help"});
    EXPECT_EQ(r.exit_code, kOk);
    EXPECT_NE(r.out.find("render TRACK OUT"), std::string::npos) << r.out;
}

#ifndef _WIN32
// A write that fails is no success: each command's output to a full disk
// ends with status 1 and the reason on stderr.
TEST(CliStandardOutput, AFailedWriteIsAFailure) {
    ScratchFolder dir;
    write_bytes(dir.file("t.trk"), small_track().build());
    RunSetup full;
    full.output_file = "/dev/full";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", dir.file("t.trk")},
          {"--help"},
          {"--version"},
          {"render", "--help"},
          {"render", dir.file("t.trk"), "-"},
          {"place", dir.file("t.trk"), "9", "9", "-o", "-"}}) {
        const RunResult r = run_cli(args, full);
        EXPECT_EQ(r.exit_code, kRefused) << args.front() << '\n' << describe(r);
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    }
}
#endif

// The CLI speaks English: none of the desktop tool's German words may
// reach its output.
void expect_no_german(const RunResult& r) {
    for (const std::string_view german :
         {messages::kWrongVersion, messages::kDamaged, messages::kTooLarge, messages::kUnreadable,
          messages::kNoRoom, messages::kNoTrack, messages::kAmbiguousName}) {
        EXPECT_EQ(r.err.find(german), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find(german), std::string::npos) << r.out;
    }
    for (const char* word : {"gespeichert", "Datei", "Problem: kein"}) {
        EXPECT_EQ(r.err.find(word), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find(word), std::string::npos) << r.out;
    }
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
        {"LowerCaseTag", lower_tag.build(), false, "Problem: wrong version (not a track file)"},
        {"ScaleZero", no_scale.build(), false, "Problem: file damaged"},
        {"GridCutShort", cut_short, false, "Problem: file damaged"},
        {"LongerThanTheLimit", too_large.build(), false,
         "Problem: file too large (more than 1,000,000 bytes)"},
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
        expect_no_german(r);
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

// The reason on stderr and nothing on stdout: no field of a file that is
// not a track is shown as if it meant something.
TEST_P(Refusals, InfoSaysWhyAndPrintsNoFields) {
    const RunResult r = run_cli({"info", dir.file("in.trk")});
    expect_refused(r);
    EXPECT_EQ(r.out, "");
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
    EXPECT_EQ(r.out, "out.trk saved\n");
    expect_no_german(r);
    // The input is left alone.
    EXPECT_EQ(read_bytes(dir.file("in.trk")), track);
}

// Tracks that load and draw but take no block, each against its twin that
// differs only where it matters: an object count with bit 15 set draws as
// the count 0 does (no objects); an info offset in front of the tail draws
// as the offset in the tail does. place refuses them in English and writes
// nothing.
TEST(CliTracksThatTakeNoBlock, DrawAsTheirTwinAndPlaceRefuses) {
    struct Case {
        const char* name;
        // Writes the field in question: the odd value or the twin's.
        void (*write)(Bytes&, const TrackBuilder&, bool odd);
        const char* info_line;    // what info says of the odd track
        const char* info_absent;  // what it must not say, if anything
        const char* refusal;
    };
    const Case cases[] = {
        {"negative object count",
         [](Bytes& bytes, const TrackBuilder& b, bool odd) {
             write_i16(bytes, b.object_table_position(), odd ? -1 : 0);
         },
         "object count: -1\n", "objects of kind", "Problem: file damaged\n"},
        {"info offset before the tail",
         [](Bytes& bytes, const TrackBuilder& b, bool odd) {
             write_u32(
                 bytes, 4,
                 static_cast<std::uint32_t>(odd ? b.object_table_position() : b.info_position()));
         },
         "info offset: ", nullptr, "Problem: info section before the objects' end\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder odd;
        ScratchFolder twin;
        TrackBuilder b = small_track();
        Bytes bytes = b.build();
        c.write(bytes, b, true);
        write_bytes(odd.file("t.trk"), bytes);
        Bytes twin_bytes = bytes;
        c.write(twin_bytes, b, false);
        write_bytes(twin.file("t.trk"), twin_bytes);

        const RunResult info = run_cli({"info", odd.file("t.trk")});
        EXPECT_EQ(info.exit_code, kOk) << info.err;
        EXPECT_NE(info.out.find(c.info_line), std::string::npos) << info.out;
        if (c.info_absent) {
            EXPECT_EQ(info.out.find(c.info_absent), std::string::npos) << info.out;
        }
        for (const ScratchFolder* dir : {&odd, &twin}) {
            const RunResult r = run_cli({"render", dir->file("t.trk"), dir->file("t.bmp")});
            EXPECT_EQ(r.exit_code, kOk) << r.err;
        }
        EXPECT_EQ(read_bytes(odd.file("t.bmp")), read_bytes(twin.file("t.bmp")));

        const RunResult place =
            run_cli({"place", odd.file("t.trk"), "100", "100", "-o", odd.file("out.trk")});
        EXPECT_EQ(place.exit_code, kRefused);
        EXPECT_EQ(place.err, c.refusal);
        expect_no_german(place);
        EXPECT_EQ(odd.entries(), (std::vector<std::string>{"t.bmp", "t.trk"}));
        EXPECT_EQ(read_bytes(odd.file("t.trk")), bytes);
    }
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

// A track a few bytes short of the largest: the next block does not fit.
TEST(CliPlace, ATrackWithNoRoomLeftIsRefusedInEnglish) {
    ScratchFolder dir;
    TrackBuilder b = small_track();
    b.info_lead = Bytes(1'000'000 - 100 - b.build().size() + b.info_lead.size(), 0x44);
    const Bytes track = b.build();
    ASSERT_EQ(track.size(), 1'000'000u - 100);
    write_bytes(dir.file("full.trk"), track);
    const RunResult r =
        run_cli({"place", dir.file("full.trk"), "100", "100", "-o", dir.file("out.trk")});
    EXPECT_EQ(r.exit_code, kRefused);
    EXPECT_EQ(r.err, "Problem: no room left in the track\n");
    expect_no_german(r);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"full.trk"}));
}

TEST(CliVersion, SaysTheProjectVersionOnStdout) {
    const RunResult r = run_cli({"--version"});
    EXPECT_EQ(r.exit_code, kOk);
    EXPECT_EQ(r.out.rfind("ringblocker-cli " RB_EXPECTED_VERSION "\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("MIT licence"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
    const RunResult help = run_cli({"--help"});
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
}

// A track whose bytes hold a line feed (kind 10) and 0x1A (a text-mode end
// of file on Windows): a stream that changes any byte shows.
Bytes stream_track() {
    TrackBuilder b = small_track();
    b.objects.push_back(ObjectRecord{10, 0x0A0A, 0x1A0D, 0x1A});
    return b.build();
}

// Standard input as the track, for each command: the same result as the
// same bytes in a file. The file is named "-" in a folder, so that the
// caption (the name) matches too; "-" alone never names a file.
struct StreamCase {
    const char* name;
    std::vector<std::string> args;  // "@x" is x in the scratch folder
    const char* output;             // the file the command writes, or nullptr
};

class StandardInput : public ::testing::TestWithParam<StreamCase> {};

std::vector<std::string> in_folder(const ScratchFolder& dir, std::vector<std::string> args) {
    for (std::string& a : args) {
        if (a.rfind('@', 0) == 0) {
            a = dir.file(a.substr(1));
        }
    }
    return args;
}

TEST_P(StandardInput, ReadsTheTrackAsFromAFile) {
    const StreamCase& c = GetParam();
    ScratchFolder from_file;
    ScratchFolder from_stream;
    const Bytes track = stream_track();
    write_bytes(from_file.file("-"), track);
    std::vector<std::string> file_args = in_folder(from_file, c.args);
    std::vector<std::string> stream_args = in_folder(from_stream, c.args);
    std::replace(file_args.begin(), file_args.end(), std::string("-"), from_file.file("-"));

    const RunResult by_file = run_cli(file_args);
    RunSetup setup;
    setup.input = track;
    const RunResult by_stream = run_cli(stream_args, setup);
    EXPECT_EQ(by_file.exit_code, kOk) << by_file.err;
    EXPECT_EQ(by_stream.exit_code, kOk) << by_stream.err;
    EXPECT_EQ(by_stream.out, by_file.out);
    EXPECT_EQ(by_stream.err, by_file.err);
    if (c.output != nullptr) {
        EXPECT_EQ(read_bytes(from_stream.file(c.output)), read_bytes(from_file.file(c.output)));
    }
    // Nothing named "-" appears where the stream was read.
    const std::vector<std::string> made =
        c.output != nullptr ? std::vector<std::string>{c.output} : std::vector<std::string>{};
    EXPECT_EQ(from_stream.entries(), made);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, StandardInput,
    ::testing::Values(StreamCase{"Info", {"info", "-"}, nullptr},
                      StreamCase{"RenderPng", {"render", "-", "@out.png"}, "out.png"},
                      StreamCase{"RenderBmp", {"render", "-", "@out.bmp"}, "out.bmp"},
                      StreamCase{
                          "Place", {"place", "-", "100", "100", "-o", "@out.trk"}, "out.trk"},
                      StreamCase{"AfterDashes", {"info", "--", "-"}, nullptr}),
    [](const ::testing::TestParamInfo<StreamCase>& p) { return std::string(p.param.name); });

// Standard input holds at most what a track file may: the largest track
// loads, one byte more is refused as a file that large is.
TEST(CliStandardInput, TakesAtMostTheLargestTrack) {
    ScratchFolder dir;
    TrackBuilder b = small_track();
    b.info_lead = Bytes(1'000'000 - b.build().size() + b.info_lead.size(), 0x55);
    Bytes largest = b.build();
    ASSERT_EQ(largest.size(), 1'000'000u);
    RunSetup setup;
    setup.input = largest;
    const RunResult fits = run_cli({"info", "-"}, setup);
    EXPECT_EQ(fits.exit_code, kOk) << fits.err;
    EXPECT_NE(fits.out.find("document length: 1000000\n"), std::string::npos) << fits.out;

    Bytes longer = largest;
    longer.push_back(0);
    write_bytes(dir.file("long.trk"), longer);
    setup.input = longer;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", "-"},
          std::vector<std::string>{"render", "-", dir.file("out.png")},
          std::vector<std::string>{"place", "-", "9", "9", "-o", dir.file("out.trk")}}) {
        const RunResult by_stream = run_cli(args, setup);
        std::vector<std::string> file_args = args;
        file_args[1] = dir.file("long.trk");
        const RunResult by_file = run_cli(file_args);
        EXPECT_EQ(by_stream.exit_code, kRefused) << args[0];
        EXPECT_EQ(by_stream.err, "Problem: file too large (more than 1,000,000 bytes)\n");
        EXPECT_EQ(by_stream.err, by_file.err);
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"long.trk"}));
}

// "-" as the output: exactly the bytes the file would hold, nothing else on
// stdout, and no file named "-".
TEST(CliStandardOutput, WritesExactlyTheFilesBytes) {
    ScratchFolder dir;
    write_bytes(dir.file("t.trk"), stream_track());
    struct Case {
        std::vector<std::string> to_file;
        std::vector<std::string> to_stream;
        const char* file;
    };
    const std::vector<Case> cases = {
        {{"render", "@t.trk", "@out.png"}, {"render", "@t.trk", "-"}, "out.png"},
        {{"place", "@t.trk", "100", "100", "30", "40", "-o", "@out.trk"},
         {"place", "@t.trk", "100", "100", "30", "40", "-o", "-"},
         "out.trk"},
        // Both streams at once.
        {{"place", "@t.trk", "7", "7", "-o", "@out.trk"},
         {"place", "-", "7", "7", "-o", "-"},
         "out.trk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to_stream[0] + " " + c.to_stream[1]);
        const RunResult by_file = run_cli(in_folder(dir, c.to_file));
        ASSERT_EQ(by_file.exit_code, kOk) << by_file.err;
        RunSetup setup;
        setup.input = stream_track();
        const RunResult by_stream = run_cli(in_folder(dir, c.to_stream), setup);
        EXPECT_EQ(by_stream.exit_code, kOk) << by_stream.err;
        EXPECT_EQ(by_stream.err, "");
        const Bytes file = read_bytes(dir.file(c.file));
        EXPECT_EQ(Bytes(by_stream.out_bytes.begin(), by_stream.out_bytes.end()), file)
            << "stdout held " << by_stream.out_bytes.size() << " bytes, the file " << file.size();
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"out.png", "out.trk", "t.trk"}));
}

#ifndef _WIN32
// Binary output never goes to a terminal: refused before the track is read.
// (On Windows the console opens a window on Wine's display: that test is in
// the win32 CLI tests, which take the display's lock.)
TEST(CliStandardOutput, RefusesATerminal) {
    ScratchFolder dir;
    write_bytes(dir.file("t.trk"), small_track().build());
    RunSetup setup;
    setup.output_to_terminal = true;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"render", dir.file("t.trk"), "-"},
          std::vector<std::string>{"place", dir.file("t.trk"), "5", "5", "-o", "-"}}) {
        const RunResult r = run_cli(args, setup);
        EXPECT_EQ(r.exit_code, kRefused) << args[0];
        EXPECT_EQ(r.err, "Problem: standard output is a terminal; send it to a file or a pipe\n");
    }
    // A file output with a terminal as stdout is fine, and says so there.
    const RunResult ok =
        run_cli({"place", dir.file("t.trk"), "5", "5", "-o", dir.file("o.trk")}, setup);
    EXPECT_EQ(ok.exit_code, kOk) << ok.err;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"o.trk", "t.trk"}));
}
#endif

// "--" ends the options, so names that start with "-" work after it;
// before it they are unknown options.
TEST(CliOptionsEnd, NamesStartingWithADashFollowTwoDashes) {
    ScratchFolder dir;
    write_bytes(dir.file("-dash.trk"), small_track().build());
    RunSetup here;
    here.folder = dir.path();
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        const char* out_has;  // on stdout (0) or stderr (2)
    };
    const std::vector<Case> cases = {
        {{"info", "--", "-dash.trk"}, kOk, "loads: yes\n"},
        {{"info", "-dash.trk"}, kUsage, "unknown option -dash.trk"},
        {{"render", "--", "-dash.trk", "-dash.bmp"}, kOk, ""},
        {{"render", "-dash.trk", "dash.bmp"}, kUsage, "unknown option -dash.trk"},
        {{"place", "-o", "-out.trk", "--", "-dash.trk", "100", "100"}, kOk, "-out.trk saved\n"},
        // Negative numbers are points, not options (and lie off the map).
        {{"place", "-o", "x.trk", "--", "-dash.trk", "-5", "100"}, kRefused, "off the map"},
        {{"place", "-dash.trk", "100", "100", "-o", "x.trk"}, kUsage, "unknown option -dash.trk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const RunResult r = run_cli(c.args, here);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        const std::string& text = c.exit_code == kOk ? r.out : r.err;
        EXPECT_NE(text.find(c.out_has), std::string::npos) << text;
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"-dash.bmp", "-dash.trk", "-out.trk"}));
}

}  // namespace
}  // namespace rb::clitest

#ifdef _WIN32
namespace rb::clitest {
namespace {

// A name Windows would write as another file (trailing dots and spaces go)
// or as none (a device, a character names cannot hold): refused before
// anything is made, exit 2, the part and the reason named; an existing
// file that the changed name would hit keeps its bytes.
TEST(CliWindowsNames, ANameWindowsWouldChangeIsRefusedBeforeAnythingIsMade) {
    struct Case {
        const char* out;
        const char* says;
    };
    for (const Case& c : std::vector<Case>{
             {"dots...", "dots... ends in a dot or a space, which Windows drops"},
             {"x.trk. . ", "x.trk. .  ends in a dot or a space, which Windows drops"},
             {"con.trk", "con.trk is a device name on Windows"},
             {"sub\\NUL\\t.trk", "NUL is a device name on Windows"},
             {"t.trk:hidden", "does not allow in a name"},
             {"what?.trk", "does not allow in a name"},
         }) {
        SCOPED_TRACE(c.out);
        ScratchFolder dir;
        const Bytes track = small_track().build();
        write_bytes(dir.file("t.trk"), track);
        write_bytes(dir.file("x.trk"), Bytes{1, 2, 3});
        const RunResult r = run_cli({"place", dir.file("t.trk"), "5", "5", "-o", dir.file(c.out)});
        EXPECT_EQ(r.exit_code, kUsage) << describe(r);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << describe(r);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.trk", "x.trk"}));
        EXPECT_EQ(read_bytes(dir.file("x.trk")), (Bytes{1, 2, 3}));
    }
    ScratchFolder dir;
    write_bytes(dir.file("t.trk"), small_track().build());
    const RunResult render = run_cli({"render", dir.file("t.trk"), dir.file("aux.png")});
    EXPECT_EQ(render.exit_code, kUsage) << describe(render);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.trk"}));
}

}  // namespace
}  // namespace rb::clitest
#endif
