// The shell's ways in besides the load button and the pointer: a path from
// the command line or a drop, loaded exactly as a choice in the open
// dialog; the arrow keys and Return placing a block as a click would; and
// the pointer of a window at another density than 96 dpi.
#include <gtest/gtest.h>

#include <sstream>

#include "preview/colour.h"
#include "scriptedshellplatform.h"
#include "shell/dpiscale.h"
#include "shell/shell.h"
#include "shelltracks.h"
#include "support/trackbuilder.h"
#include "track/messages.h"

namespace rb::shell {
namespace {

using testing::colour_at;
using testing::green_track;
using testing::RunPair;
using testing::ScriptedShellPlatform;
using testing::TrackBuilder;
using testing::wrong_version_track;

constexpr ClientPoint kOffWindow{-1, -1};
constexpr ClientPoint kOnLoadButton{300, 590};
constexpr ClientPoint at_pixel(int px, int py) {
    return {px + 10, py + 10};
}

constexpr preview::Colour kGreen{145, 202, 91};
constexpr preview::Colour kRed{255, 0, 0};

// One shell over its own scripted window system with a few tracks.
struct Session {
    Session() {
        platform.memory_files.files["/t/alpine.trk"].bytes = green_track();
        platform.memory_files.files["/t/broken.trk"].bytes = wrong_version_track();
        platform.memory_files.files["/u/second.trk"].bytes = green_track();
    }
    void start() {
        ASSERT_TRUE(shell.start()) << errors.str();
        platform.take_calls();
    }
    void run_ticks() {
        while (!platform.ticks.empty() && shell.step()) {
        }
    }
    void load_by_dialog(const std::string& answer) {
        platform.chooser.answers.push_back(answer);
        platform.control_event(kLoadButton, kTypeClick, kOnLoadButton);
        run_ticks();
    }
    void drop(const std::string& path) {
        platform.tick({kEventDrop, 0, 0, -1, -1, false, path}, kOffWindow);
        run_ticks();
    }
    void key(int k, bool shift = false, ClientPoint pointer = kOffWindow) {
        platform.tick({kEventKey, 0, k, -1, -1, shift}, pointer);
        run_ticks();
    }
    void hover(ClientPoint pointer) {
        platform.idle(pointer);
        run_ticks();
    }
    // A press on the map at the pointer: the control reports it in its own
    // (scaled) pixels, from its corner at the layout's (10, 10).
    void click(ClientPoint pointer) {
        const int corner = scaled_length(10, platform.dpi);
        platform.tick(
            {kEventControl, kPreviewControl, kTypeClick, pointer.x - corner, pointer.y - corner},
            pointer);
        run_ticks();
    }
    std::vector<std::uint8_t> bytes() const {
        const auto doc = shell.document().document();
        return {doc.begin(), doc.end()};
    }
    const std::string& coordinates() { return platform.texts[kCoordinateDisplay]; }

    ScriptedShellPlatform platform;
    std::ostringstream errors;
    Shell shell{platform, errors};
};

// What a load leaves that the user can see or that decides what follows.
struct Seen {
    std::vector<std::string> log;
    std::vector<std::uint8_t> bytes;
    std::optional<preview::Image> shown;
    std::string start_folder;
    std::vector<std::string> captions;
    bool operator==(const Seen&) const = default;
};

Seen seen(Session& s) {
    const auto& lines = s.shell.log().lines();
    return {{lines.begin(), lines.end()},
            s.bytes(),
            s.platform.shown_pixels.empty() ? std::nullopt : s.platform.shown_pixels.back(),
            s.shell.dialogs().start_folder(),
            s.platform.captions};
}

TEST(OpenFromOutside, APathOrADropLoadsExactlyAsTheSameChoiceInTheOpenDialog) {
    // Each sequence of paths: a first load, and what follows it (a refusal
    // after a good track, a missing file, another folder).
    const std::vector<std::vector<std::string>> sequences = {
        {"/t/alpine.trk"},
        {"/t/broken.trk"},
        {"/t/missing.trk"},
        {"/t/alpine.trk", "/t/broken.trk"},
        {"/t/alpine.trk", "/t/missing.trk"},
        {"/t/alpine.trk", "/u/second.trk"},
    };
    for (const auto& paths : sequences) {
        Session by_dialog;
        Session by_path;
        Session by_drop;
        by_dialog.start();
        by_path.start();
        by_drop.start();
        for (const std::string& path : paths) {
            by_dialog.load_by_dialog(path);
            by_path.shell.load_path(path);
            by_drop.drop(path);
        }
        EXPECT_EQ(seen(by_path), seen(by_dialog)) << paths.back();
        EXPECT_EQ(seen(by_drop), seen(by_dialog)) << paths.back();
        EXPECT_TRUE(by_path.platform.chooser.open_requests.empty()) << "no dialog for a path";
        EXPECT_TRUE(by_drop.platform.chooser.open_requests.empty()) << "no dialog for a drop";
    }
}

// A path from outside is spelt as the system spells the dialog's choice
// (on Windows absolute, with backslashes) before it is loaded, so the save
// dialog starts in its folder with its name.
TEST(OpenFromOutside, APathOrADropIsSpeltAsTheDialogWouldBeforeItIsUsed) {
    Session by_dialog;
    Session by_path;
    Session by_drop;
    for (Session* s : {&by_dialog, &by_path, &by_drop}) {
        s->platform.spellings["t//alpine.trk"] = "/t/alpine.trk";
        s->start();
    }
    by_dialog.load_by_dialog("/t/alpine.trk");
    by_path.shell.load_path("t//alpine.trk");
    by_drop.drop("t//alpine.trk");
    for (Session* s : {&by_path, &by_drop}) {
        EXPECT_EQ(seen(*s), seen(by_dialog));
        EXPECT_EQ(s->shell.document().loaded_path(), "/t/alpine.trk");
        s->platform.tick({kEventSaveAsKey}, kOffWindow);
        s->run_ticks();
        ASSERT_EQ(s->platform.chooser.save_requests.size(), 1u);
        EXPECT_EQ(s->platform.chooser.save_requests[0].initial_path, "/t/alpine_x.trk");
    }
}

TEST(OpenFromOutside, ARefusedDropAsksNothingAndChangesNothingButTheLog) {
    Session s;
    s.start();
    s.drop("/t/alpine.trk");
    s.click(at_pixel(200, 200));  // unsaved: a load would ask first
    const std::vector<std::uint8_t> before = s.bytes();
    s.platform.tick({kEventDrop, 0, kDropRefused}, kOffWindow);
    s.run_ticks();
    EXPECT_TRUE(s.platform.questions.empty()) << "a refused drop asks nothing";
    EXPECT_EQ(s.bytes(), before);
    EXPECT_TRUE(s.shell.has_unsaved_changes());
    ASSERT_FALSE(s.shell.log().lines().empty());
    EXPECT_EQ(s.shell.log().lines().back(), Shell::kNotLocalFile) << "the log says why";
}

TEST(OpenFromOutside, AfterAPathTheOpenDialogStartsInItsFolder) {
    Session s;
    s.start();
    s.shell.load_path("/u/second.trk");
    s.load_by_dialog("");
    ASSERT_EQ(s.platform.chooser.open_requests.size(), 1u);
    EXPECT_EQ(s.platform.chooser.open_requests[0].initial_path, "/u/");
}

TEST(OpenFromOutside, RunLoadsTheCommandLinesTrackBeforeTheFirstPoll) {
    Session s;
    s.platform.idle(at_pixel(100, 100));
    EXPECT_EQ(s.shell.run("/t/alpine.trk"), Shell::kExitOk);
    const auto& calls = s.platform.calls;
    const auto first_poll = std::find(calls.begin(), calls.end(), "poll");
    const auto first_show = std::find(calls.begin(), calls.end(), "show 1");
    ASSERT_NE(first_show, calls.end()) << "the track was shown";
    EXPECT_LT(first_show - calls.begin(), first_poll - calls.begin());
    ASSERT_FALSE(s.platform.captions.empty());
    EXPECT_EQ(s.platform.captions.front(), "alpine");

    Session refused;
    EXPECT_EQ(refused.shell.run("/t/broken.trk"), Shell::kExitOk);
    EXPECT_EQ(refused.shell.log().lines().back(), "Problem: falsche Version");
}

TEST(PlacingByKeyboard, ArrowsMoveTheDiskFromTheCentreEveryPressIncluded) {
    Session s;
    s.start();
    s.platform.memory_files.files["/t/alpine.trk"].bytes = green_track();
    s.load_by_dialog("/t/alpine.trk");
    struct Step {
        int key;
        bool shift;
        int x, y;
    };
    const std::vector<Step> steps = {
        {kKeyRight, false, 257, 256}, {kKeyRight, false, 258, 256}, {kKeyDown, true, 258, 266},
        {kKeyUp, false, 258, 265},    {kKeyLeft, true, 248, 265},   {kKeyUp, true, 248, 255},
    };
    for (const Step& step : steps) {
        s.key(step.key, step.shift);
        const std::string expected = std::to_string(step.x) + " , " + std::to_string(step.y);
        EXPECT_EQ(s.coordinates(), expected);
        EXPECT_EQ(colour_at(*s.shell.preview().display_image, step.x, step.y), kRed) << expected;
    }
    // The disk stays on the map: 1 to 511.
    for (int i = 0; i < 30; ++i) {
        s.key(kKeyLeft, true);
        s.key(kKeyDown, true);
    }
    EXPECT_EQ(s.coordinates(), "1 , 511");
}

TEST(PlacingByKeyboard, ReturnPlacesTheSameBytesAsAClickOnThatPixel) {
    Session keys;
    Session pointer;
    keys.start();
    pointer.start();
    keys.load_by_dialog("/t/alpine.trk");
    pointer.load_by_dialog("/t/alpine.trk");
    const std::size_t loaded = keys.bytes().size();
    for (int i = 0; i < 4; ++i) {
        keys.key(kKeyRight, true);
    }
    keys.key(kKeyUp);
    keys.key(kKeyReturn);
    pointer.hover(at_pixel(296, 255));
    pointer.click(at_pixel(296, 255));
    EXPECT_EQ(keys.bytes().size(), loaded + 168);
    EXPECT_EQ(keys.bytes(), pointer.bytes());
    EXPECT_EQ(*keys.shell.preview().base_image, *pointer.shell.preview().base_image)
        << "the mark stays where the disk was";
}

TEST(PlacingByKeyboard, NothingBeforeATrackIsShownAndTheShownTrackAfterARefusal) {
    Session s;
    s.start();
    s.key(kKeyRight);
    s.key(kKeyReturn);
    EXPECT_FALSE(s.shell.preview().display_image.has_value());
    EXPECT_EQ(s.coordinates(), "");

    s.load_by_dialog("/t/alpine.trk");
    s.load_by_dialog("/t/broken.trk");
    const std::vector<std::uint8_t> shown = s.bytes();
    s.key(kKeyRight);
    s.key(kKeyReturn);
    EXPECT_EQ(s.bytes().size(), shown.size() + 168)
        << "after a refused load Return places on the track still shown, as a click does";
}

TEST(PlacingByKeyboard, ThePointerTakesOverOnlyByMovingOverTheMap) {
    Session s;
    s.start();
    s.load_by_dialog("/t/alpine.trk");
    // The pointer rests over the map while the keys move the disk.
    s.hover(at_pixel(40, 40));
    s.key(kKeyDown, false, at_pixel(40, 40));
    s.hover(at_pixel(40, 40));
    EXPECT_EQ(s.coordinates(), "256 , 257");
    // Moves off the map, or off the window, leave the disk to the keys.
    s.hover(at_pixel(100, 540));
    s.hover(kOffWindow);
    EXPECT_EQ(s.coordinates(), "256 , 257");
    EXPECT_EQ(colour_at(*s.shell.preview().display_image, 256, 257), kRed);
    // Over the map it is the pointer's again, and the next arrow starts
    // from the centre.
    s.hover(at_pixel(41, 40));
    EXPECT_EQ(s.coordinates(), "41 , 40");
    s.key(kKeyLeft, false, at_pixel(41, 40));
    EXPECT_EQ(s.coordinates(), "255 , 256");
    // A new track starts from the centre too.
    s.load_by_dialog("/u/second.trk");
    s.key(kKeyUp);
    EXPECT_EQ(s.coordinates(), "256 , 255");
}

TEST(PlacingByKeyboard, ReturnWithThePointerInChargePlacesWhereThePointerIs) {
    Session s;
    s.start();
    s.load_by_dialog("/t/alpine.trk");
    s.hover(at_pixel(77, 88));
    s.key(kKeyReturn, false, at_pixel(77, 88));
    EXPECT_EQ(colour_at(*s.shell.preview().base_image, 77, 88), kRed);
    EXPECT_EQ(colour_at(*s.shell.preview().base_image, 256, 256), kGreen);
}

TEST(HighDensityPointer, TheImagePixelUnderThePointerIsTrackedAndPlaced) {
    struct Case {
        int dpi;
        ClientPoint client;
        std::string shown;
    };
    // At 144 dpi the control's corner is at (15, 15) and each image pixel
    // is 1.5 screen pixels: offset s shows pixel floor(s / 1.5).
    const std::vector<Case> cases = {
        {144, {15 + 3, 15 + 4}, "2 , 2"},           {144, {15 + 299, 15 + 2}, "199 , 1"},
        {144, {15 + 767, 15 + 300}, "511 , 200"},   {192, {20 + 41, 20 + 40}, "20 , 20"},
        {120, {13 + 5, 13 + 4}, "4 , 3"},           {96, {10 + 7, 10 + 9}, "7 , 9"},
        {192, {20 + 1023, 20 + 1023}, "511 , 511"}, {192, {20 + 1024, 20 + 50}, "0 , 0"},
    };
    for (const Case& c : cases) {
        Session s;
        s.platform.dpi = c.dpi;
        s.start();
        s.load_by_dialog("/t/alpine.trk");
        s.hover(c.client);
        EXPECT_EQ(s.coordinates(), c.shown) << c.dpi << " dpi at " << c.client.x;
    }
    Session s;
    s.platform.dpi = 144;
    s.start();
    s.load_by_dialog("/t/alpine.trk");
    s.hover({15 + 150, 15 + 301});
    s.click({15 + 150, 15 + 301});
    EXPECT_EQ(colour_at(*s.shell.preview().base_image, 100, 200), kRed);
    EXPECT_EQ(s.coordinates(), "100 , 200");
}

}  // namespace
}  // namespace rb::shell
