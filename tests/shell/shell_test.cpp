// The shell against a scripted window system: start-up, the loop's order
// of poll, dispatch, pointer tracking and the pause, loading, saving, hover
// and placement, and shutdown.
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "preview/colour.h"
#include "scriptedshellplatform.h"
#include "shelltracks.h"
#include "support/trackbuilder.h"
#include "track/bytefields.h"
#include "track/messages.h"
#include "track/tracklayout.h"

namespace rb::shell {
namespace {

using testing::colour_at;
using testing::green_track;
using testing::ObjectRecord;
using testing::RunPair;
using testing::ScriptedShellPlatform;
using testing::TrackBuilder;
using testing::wrong_version_track;

// Lies outside the preview control on both axes, so a tick that carries it counts as a pointer off
// the map. The control's own coordinates for it would be (-11, -11).
constexpr ClientPoint kOffWindow{-1, -1};
// Client positions: the preview control's top-left pixel is at (10, 10).
constexpr ClientPoint at_pixel(int px, int py) {
    // Tests speak in preview pixels while the scripted pointer uses client positions, so the
    // offset is added here. at_pixel(120, 37) is client (130, 47); preview_press takes the 10 off
    // again, and the event then carries 120 and 37.
    return {px + 10, py + 10};
}

constexpr preview::Colour kGreen{145, 202, 91};  // terrain code 2
constexpr preview::Colour kRed{255, 0, 0};       // the placement disk
constexpr std::uint8_t kScale = 200;             // placement radius (8800 / 200) / 2 = 22
// Must stay equal to what kScale works out to, since the edge checks on the disk add it to and
// subtract it from the centre column.
constexpr int kRadius = 22;

// The (x, y) of every kind-13 record behind the first `skip` records.
std::vector<std::pair<int, int>> office_blocks(std::span<const std::uint8_t> doc,
                                               std::size_t table) {
    // The table starts with a signed 16-bit record count, followed by records of 8 bytes: the kind
    // in byte 0, x from byte 2 and y from byte 4. Record 3, for example, starts at table + 2 + 24.
    // The pairs come back in table order, so front() is the first such block in the table.
    std::vector<std::pair<int, int>> found;
    const int count = read_i16(doc, table);
    for (int i = 0; i < count; ++i) {
        const std::size_t at = table + 2 + 8 * static_cast<std::size_t>(i);
        if (doc[at] == layout::kKindOfficeBlock) {
            found.emplace_back(read_i16(doc, at + 2), read_i16(doc, at + 4));
        }
    }
    return found;
}

// Drives a real Shell through a scripted platform. The helpers queue ticks and run them at once,
// so a test reads as a list of user actions with checks between them. A test that needs several
// independent shells builds its own platform and shell instead of using these members.
class ShellTest : public ::testing::Test {
protected:
    // One track that loads and one that is refused. The tests also ask for /t/nothere, which must
    // stay absent from this map so that it stands for an unreadable file.
    void SetUp() override {
        platform.memory_files.files["/t/alpine.trk"].bytes = green_track();
        platform.memory_files.files["/t/broken.trk"].bytes = wrong_version_track();
    }

    void start() {
        ASSERT_TRUE(shell.start()) << errors.str();
        // Drops the start-up calls, so tests that compare the call record see just what their own
        // ticks caused.
        platform.take_calls();
    }
    // Runs the scripted ticks; true while no close request was handled.
    bool run_ticks() {
        // Stops before the script is empty-polled, so the platform's own close request never comes
        // into play here. Once a step returns false, the remaining ticks stay queued.
        bool running = true;
        while (running && !platform.ticks.empty()) {
            running = shell.step();
        }
        return running;
    }
    // The answer has to be queued before the tick runs, because the dialog opens inside that step.
    // The default pointer (300, 590) is on the load button, below the preview control, which ends
    // at y = 570. A load therefore finishes with the pointer off the map and no disk drawn over
    // the new image.
    void load(const std::string& answer, ClientPoint pointer = {300, 590}) {
        platform.chooser.answers.push_back(answer);
        platform.control_event(kLoadButton, kTypeClick, pointer);
        run_ticks();
    }
    // A press at the pointer's position, handled while it is still there.
    void click(ClientPoint at, int type = kTypeClick) {
        // Press position and later pointer position are the same here. Tests in which the pointer
        // has moved on in between call preview_press themselves.
        platform.preview_press(type, at, at);
        run_ticks();
    }
    void hover(ClientPoint pointer) {
        // A tick without an event: nothing is dispatched, and just the tracking step sees the new
        // position.
        platform.idle(pointer);
        run_ticks();
    }
    // The log holds six lines at start-up, with "ready..." at index 5. New messages push older
    // ones towards 0, so index 5 is the newest and index 4 the one before it.
    const std::string& log_line(std::size_t i) const { return shell.log().lines()[i]; }

    // Declaration order matters: shell is built from references to platform and errors, so both
    // must be constructed before it and destroyed after it.
    ScriptedShellPlatform platform;
    std::ostringstream errors;
    Shell shell{platform, errors};
};

// Uses shell.start() directly instead of the start() helper, which would clear the call record
// this test compares.
TEST_F(ShellTest, StartUpRunsItsStepsInOrderAndEndsWithReady) {
    ASSERT_TRUE(shell.start());
    // The whole record is compared, so an added, missing or swapped call fails. The first text
    // goes to control 8 after all five controls exist, and there is no "text 9": the coordinate
    // display stays empty until the pointer is over the map.
    const std::vector<std::string> expected = {"cwd",        "font",       "window",
                                               "control 8",  "control 9",  "control 1",
                                               "control 11", "control 13", "text 8"};
    EXPECT_EQ(platform.calls, expected);
    ASSERT_TRUE(platform.window.has_value());
    EXPECT_EQ(platform.window->title, "Kestrova Ringblocker");
    EXPECT_EQ(platform.window->screen_x, 10);
    EXPECT_EQ(platform.window->screen_y, 10);
    EXPECT_EQ(platform.window->client_width, 550);
    EXPECT_EQ(platform.window->client_height, 720);
    ASSERT_EQ(platform.controls.size(), 5u);
    // Listed in creation order, which the indexes into controls below rely on: 0 is the log, 2 the
    // preview, 3 load and 4 save. The preview is 512 wide but 560 high, which leaves a band of 48
    // rows under the 512 map rows for the caption.
    const std::vector<std::pair<int, Rect>> geometry = {{8, {10, 610, 400, 80}},
                                                        {9, {10, 580, 150, 24}},
                                                        {1, {10, 10, 512, 560}},
                                                        {11, {300, 580, 50, 24}},
                                                        {13, {400, 580, 50, 24}}};
    for (std::size_t i = 0; i < geometry.size(); ++i) {
        EXPECT_EQ(platform.controls[i].number, geometry[i].first);
        EXPECT_EQ(platform.controls[i].rect, geometry[i].second);
    }
    EXPECT_EQ(platform.controls[3].text, "load");
    EXPECT_EQ(platform.controls[4].text, "save");
    EXPECT_EQ(platform.controls[0].kind, ControlKind::kStaticText);
    EXPECT_EQ(platform.controls[2].kind, ControlKind::kImage);
    EXPECT_EQ(platform.controls[4].kind, ControlKind::kPushButton);
    EXPECT_EQ(platform.texts[kLogDisplay], "> \r\n> \r\n> \r\n> \r\n> \r\nready...\r\n");
    // count() is used because operator[] would insert an empty entry and hide the difference
    // between no text and an empty text.
    EXPECT_EQ(platform.texts.count(kCoordinateDisplay), 0u);
    EXPECT_EQ(shell.document().document_length(), 2'000'000u);
    EXPECT_TRUE(errors.str().empty());
}

TEST_F(ShellTest, RememberedFolderIsTheCurrentDirectoryWithOneTrailingSeparator) {
    // The three spellings cover a separator to be added, one already there, and the root, where
    // adding another would give "//".
    for (const std::string directory : {"/home/kim/tracks", "/home/kim/tracks/", "/"}) {
        ScriptedShellPlatform p;
        p.directory = directory;
        std::ostringstream err;
        Shell s(p, err);
        ASSERT_TRUE(s.start());
        const std::string expected = directory.back() == '/' ? directory : directory + "/";
        EXPECT_EQ(s.dialogs().start_folder(), expected);
        // Opening the load dialog shows that the folder really reaches the request, not just the
        // dialogs object.
        p.control_event(kLoadButton, kTypeClick, kOffWindow);
        s.step();
        ASSERT_EQ(p.chooser.open_requests.size(), 1u);
        EXPECT_EQ(p.chooser.open_requests[0].initial_path, expected);
        EXPECT_EQ(p.chooser.open_requests[0].title, "Datei wählen");
        EXPECT_EQ(p.chooser.open_requests[0].filter_description, "trk");
        EXPECT_EQ(p.chooser.open_requests[0].filter_pattern, "*.trk");
    }
}

// run() has to give up between the window attempt and the creation of controls. The empty control
// list and the absence of polls show that neither the rest of start-up nor the loop was entered.
TEST_F(ShellTest, AWindowThatCannotOpenEndsTheToolWithStatusOneAndAMessage) {
    platform.window_opens = false;
    EXPECT_EQ(shell.run(), Shell::kExitStartFailed);
    EXPECT_NE(errors.str().find("cannot open the main window"), std::string::npos);
    EXPECT_TRUE(platform.controls.empty());
    EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "poll"), 0);
}

TEST_F(ShellTest, ABufferThatCannotBeAllocatedEndsTheToolWithStatusOneAndAMessage) {
    // The third constructor argument makes the track buffer, so a factory that throws stands in
    // for exhausted memory. The fixture's own shell shares this platform but is never started, so
    // every recorded call belongs to starved.
    Shell starved(platform, errors,
                  []() -> std::unique_ptr<TrackDocument> { throw std::bad_alloc(); });
    EXPECT_EQ(starved.run(), Shell::kExitStartFailed);
    EXPECT_NE(errors.str().find("cannot allocate the track buffer"), std::string::npos);
    EXPECT_FALSE(platform.window.has_value());
    // The platform records "window" even when it refuses to open one, so this shows that the
    // buffer is obtained before any window is attempted. The unset window spec alone would not
    // tell the two cases apart.
    EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "window"), 0);
}

TEST_F(ShellTest, EachIterationPollsDispatchesTracksThePointerThenSleeps) {
    start();
    platform.idle(kOffWindow);
    // An empty answer is a cancelled dialog. It is queued for the load; the save never gets as far
    // as a dialog because no track is loaded.
    platform.chooser.answers.push_back("");
    platform.control_event(kLoadButton, kTypeClick, kOffWindow);
    platform.control_event(kSaveButton, kTypeClick, kOffWindow);
    run_ticks();
    // The pointer is read after the event has been dispatched, so what an event changed is already
    // in place when the disk is drawn. In the first iteration there is nothing to dispatch and the
    // pointer read follows the poll directly.
    const std::vector<std::string> expected = {
        "poll", "pointer",     "sleep 5",             // nothing pending
        "poll", "open-dialog", "pointer", "sleep 5",  // load: cancelled, nothing said
        "poll", "text 8",      "pointer", "sleep 5",  // save: no track to save
    };
    EXPECT_EQ(platform.calls, expected);
    EXPECT_EQ(log_line(5), "Problem: kein Track geladen");
}

// The pause after each iteration: a 5 ms sleep while anything may change,
// a wait for the window system once two iterations in a row found no event
// and the pointer where it was.
TEST_F(ShellTest, TheLoopWaitsForTheWindowSystemOnlyWhileNothingCanChange) {
    // One pause is expected per tick, in the same order, so ticks and pauses have equal lengths in
    // every case.
    struct Case {
        const char* what;
        std::vector<ScriptedShellPlatform::Tick> ticks;
        std::vector<std::string> pauses;
    };
    const PolledEvent none{};
    const PolledEvent motion{0x8000};  // input that gave no event of its own
    const PolledEvent click{kEventControl, kSaveButton, kTypeClick};
    // A position seen for the first time counts as a move. With the pointer at rest, tick 1 is
    // that move, tick 2 the first quiet iteration and tick 3 the second, giving sleep, sleep,
    // wait. An event of any kind or a new position sets the count back, after which two more quiet
    // iterations are needed before the next wait.
    const std::vector<Case> cases = {
        {"pointer outside the window",
         {{none, kOffWindow}, {none, kOffWindow}, {none, kOffWindow}, {none, kOffWindow}},
         {"sleep 5", "sleep 5", "wait", "wait"}},
        {"pointer resting on the map",
         {{none, at_pixel(100, 100)}, {none, at_pixel(100, 100)}, {none, at_pixel(100, 100)}},
         {"sleep 5", "sleep 5", "wait"}},
        {"pointer moving: tracked every 5 ms",
         {{motion, at_pixel(100, 100)},
          {motion, at_pixel(101, 100)},
          {motion, at_pixel(102, 100)},
          {none, at_pixel(103, 100)}},
         {"sleep 5", "sleep 5", "sleep 5", "sleep 5"}},
        {"input without a move is not quiet",
         {{none, at_pixel(5, 5)},
          {none, at_pixel(5, 5)},
          {motion, at_pixel(5, 5)},
          {none, at_pixel(5, 5)},
          {none, at_pixel(5, 5)}},
         {"sleep 5", "sleep 5", "sleep 5", "sleep 5", "wait"}},
        {"an event starts the count again",
         {{none, kOffWindow},
          {none, kOffWindow},
          {none, kOffWindow},
          {click, kOffWindow},
          {none, kOffWindow},
          {none, kOffWindow}},
         {"sleep 5", "sleep 5", "wait", "sleep 5", "sleep 5", "wait"}},
        {"the pointer moved while the loop waited",
         {{none, kOffWindow},
          {none, kOffWindow},
          {none, kOffWindow},
          {none, at_pixel(7, 7)},
          {none, at_pixel(7, 7)},
          {none, at_pixel(7, 7)}},
         {"sleep 5", "sleep 5", "wait", "sleep 5", "sleep 5", "wait"}},
    };
    for (const Case& c : cases) {
        // Each case needs a new shell, because the quiet count and the last pointer position live
        // on between steps and would carry over from the case before.
        ScriptedShellPlatform fresh;
        std::ostringstream no_errors;
        Shell loop{fresh, no_errors};
        ASSERT_TRUE(loop.start()) << c.what;
        // Filled after start() so that the script begins with the loop's first poll; start-up
        // itself polls nothing.
        fresh.ticks.assign(c.ticks.begin(), c.ticks.end());
        fresh.take_calls();
        while (!fresh.ticks.empty()) {
            ASSERT_TRUE(loop.step()) << c.what;
        }
        std::vector<std::string> pauses;
        // Only the pauses are kept. Polls, pointer reads and text updates differ between the cases
        // and are not under test here.
        for (const std::string& call : fresh.calls) {
            if (call == "wait" || call.starts_with("sleep")) {
                pauses.push_back(call);
            }
        }
        EXPECT_EQ(pauses, c.pauses) << c.what;
    }
}

// run() is used so that start, loop and shutdown are covered together. The tick behind the close
// request must still be queued at the end.
TEST_F(ShellTest, TheCloseRequestEndsTheLoopAfterItsTrackingStepWithStatusZero) {
    platform.idle(kOffWindow);
    platform.tick({kEventCloseRequest}, kOffWindow);
    platform.idle(kOffWindow);  // never polled
    EXPECT_EQ(shell.run(), Shell::kExitOk);
    // Tells the scripted close request apart from the one the platform makes up when its script is
    // empty; both would end the loop with the same status.
    EXPECT_FALSE(platform.ran_out);
    EXPECT_EQ(platform.ticks.size(), 1u);
    // The last iteration's pointer step runs, then the control lets go of
    // its image before the window goes.
    const std::vector<std::string> last(platform.calls.end() - 4, platform.calls.end());
    // There is no sleep or wait between "pointer" and "show 1": the iteration that handles the
    // close request skips its pause.
    EXPECT_EQ(last, std::vector<std::string>({"poll", "pointer", "show 1", "destroy"}));
    EXPECT_EQ(platform.shown[kPreviewControl], nullptr);
}

// Dispatch has to look at the event's type before its control number, and then at the number. The
// last tick carries the load button and a click but no control event, so matching on the number
// alone would open a dialog.
TEST_F(ShellTest, ControlEventsOfOtherControlsAndOtherTrafficAreIgnored) {
    start();
    platform.control_event(kLogDisplay, kTypeClick, kOffWindow);
    platform.control_event(kCoordinateDisplay, kTypeClick, kOffWindow);
    platform.tick({15}, kOffWindow);                                   // other window traffic
    platform.tick({kEventNone, kLoadButton, kTypeClick}, kOffWindow);  // not a control event
    EXPECT_TRUE(run_ticks());
    EXPECT_TRUE(platform.chooser.open_requests.empty());
    EXPECT_TRUE(platform.chooser.save_requests.empty());
    EXPECT_EQ(log_line(5), "ready...");
}

TEST_F(ShellTest, ACancelledFirstLoadSaysNothingAndDrawsNothing) {
    start();
    load("");
    EXPECT_EQ(log_line(5), "ready...");
    EXPECT_FALSE(shell.preview().base_image.has_value());
    // Checked with count(), since reading shown[] for a control that never got an image would
    // yield a null entry just as a cleared one does.
    EXPECT_EQ(platform.shown.count(kPreviewControl), 0u);
    // A cancelled dialog does not move the remembered folder; a successful load does, as the next
    // test shows with "/t/".
    EXPECT_EQ(shell.dialogs().start_folder(), "/home/kim/tracks/");
}

TEST_F(ShellTest, ALoadRendersTheTrackAndACancelOrARefusalLeavesTheScreenAsItWas) {
    start();
    load("/t/alpine.trk");
    ASSERT_TRUE(shell.preview().base_image.has_value());
    EXPECT_EQ(log_line(5), "ready...");
    // Compares addresses: the control is given the shell's own base image, not a copy. The image
    // must therefore outlive its display, which is why shutdown shows null first. Pixels as they
    // were at the time come from shown_pixels.
    EXPECT_EQ(platform.shown[kPreviewControl], &*shell.preview().base_image);
    EXPECT_EQ(colour_at(*platform.shown_pixels.back(), 256, 256), kGreen);
    EXPECT_EQ(shell.preview().placement_radius, kRadius);
    ASSERT_FALSE(platform.captions.empty());
    EXPECT_EQ(platform.captions.back(), "alpine");
    EXPECT_EQ(shell.dialogs().start_folder(), "/t/");
    // Leaves a mark in the base image so that a wrongly redrawn track would be noticed, then takes
    // the pointer off the map. Were it still over the map, the next load's tracking step would
    // restore the image and add a "show 1" to the counts below.
    hover(at_pixel(40, 40));
    click(at_pixel(40, 40));
    hover(kOffWindow);
    // Both are copies, because the shell may write to its image and buffer during the loads that
    // follow.
    const preview::Image base = *shell.preview().base_image;
    const std::vector<std::uint8_t> bytes(shell.document().document().begin(),
                                          shell.document().document().end());

    // A cancel, a file with the wrong version and a file that does not exist. The placed block is
    // unsaved, so every pass also raises the question; with no scripted answer the platform says
    // to discard, and the load dialog opens.
    for (const char* answer : {"", "/t/broken.trk", "/t/nothere"}) {
        SCOPED_TRACE(answer);
        const std::size_t shows_before = platform.shown_pixels.size();
        const std::size_t captions_before = platform.captions.size();
        platform.take_calls();
        load(answer);
        EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "show 1"), 0);
        EXPECT_EQ(platform.shown_pixels.size(), shows_before) << "nothing drawn anew";
        EXPECT_EQ(platform.captions.size(), captions_before);
        EXPECT_EQ(*shell.preview().base_image, base) << "the mark stays";
        // Compares only as many bytes as were there before, so the length is checked separately on
        // the next line.
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), shell.document().document().begin()));
        EXPECT_EQ(shell.document().document_length(), bytes.size());
        EXPECT_EQ(shell.document().loaded_path(), "/t/alpine.trk");
    }
    // Two messages have moved "ready..." from index 5 to 3. Had the cancel logged something too,
    // it would stand at 2.
    EXPECT_EQ(log_line(3), "ready...") << "the cancel said nothing";
    EXPECT_EQ(log_line(4), "Problem: falsche Version");
    EXPECT_EQ(log_line(5), "Problem: Datei nicht lesbar");

    load("/t/alpine.trk");
    // The first load, three that changed nothing and this one. The dialog of the second already
    // started in the folder of the first.
    ASSERT_EQ(platform.chooser.open_requests.size(), 5u);
    EXPECT_EQ(platform.chooser.open_requests[1].initial_path, "/t/");
    EXPECT_EQ(platform.captions.back(), "alpine");
}

// The disk is drawn on the display image and never on the base image, so leaving the map can
// restore the view by copying the base instead of undoing pixels.
TEST_F(ShellTest, HoverDrawsTheDiskOnTheDisplayImageAndLeavingRestoresOnce) {
    start();
    load("/t/alpine.trk");
    hover(at_pixel(120, 37));
    EXPECT_EQ(platform.texts[kCoordinateDisplay], "120 , 37");
    const preview::Image* display = &*shell.preview().display_image;
    EXPECT_EQ(platform.shown[kPreviewControl], display);
    // With centre column 120 and radius 22, column 98 is red and column 142 is green again: the
    // left edge belongs to the disk and the right edge does not.
    EXPECT_EQ(colour_at(*display, 120, 37), kRed);
    EXPECT_EQ(colour_at(*display, 120 - kRadius, 37), kRed);
    EXPECT_EQ(colour_at(*display, 120 + kRadius, 37), kGreen) << "right edge excluded";
    EXPECT_EQ(colour_at(*shell.preview().base_image, 120, 37), kGreen) << "base stays clean";

    hover(at_pixel(0, 37));  // column 0 is not over the map
    // Once an image exists, leaving the map resets the coordinates to zero instead of showing the
    // position off the map, which would have been 0 and 37.
    EXPECT_EQ(platform.texts[kCoordinateDisplay], "0 , 0");
    EXPECT_EQ(*shell.preview().display_image, *shell.preview().base_image);
    EXPECT_EQ(*platform.shown_pixels.back(), *shell.preview().base_image);

    // The step above has already restored the image, so from here on further steps off the map
    // must not show or write anything again.
    platform.take_calls();
    hover(at_pixel(300, 540));  // the caption band
    hover(kOffWindow);
    EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "show 1"), 0);
    EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "text 9"), 0);
}

TEST_F(ShellTest, TheDiskIsRedrawnOnEveryIterationOverTheMap) {
    start();
    load("/t/alpine.trk");
    platform.take_calls();
    // The first and last positions that count as on the map, (1, 1) and (511, 511). The first
    // comes twice: a pointer at rest still gets its disk and text drawn again.
    hover(at_pixel(1, 1));
    hover(at_pixel(1, 1));
    hover(at_pixel(511, 511));
    EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "show 1"), 3);
    // The whole history can be compared because neither start-up nor a load with the pointer off
    // the map writes to this display.
    EXPECT_EQ(platform.text_history[kCoordinateDisplay],
              std::vector<std::string>({"1 , 1", "1 , 1", "511 , 511"}));
}

// Without an image there is nothing to restore on leaving, so the reset to "0 , 0" that a loaded
// track gets does not happen either.
TEST_F(ShellTest, BeforeAnyPreviewCoordinatesAreShownAndStayAfterLeaving) {
    start();
    hover(at_pixel(5, 6));
    EXPECT_EQ(platform.texts[kCoordinateDisplay], "5 , 6");
    hover(kOffWindow);
    EXPECT_EQ(platform.texts[kCoordinateDisplay], "5 , 6");
    EXPECT_EQ(platform.shown.count(kPreviewControl), 0u);
}

// The pointer is over the map area, so position alone does not allow a placement: a track must
// have been loaded and drawn. The length stays at its value from start-up.
TEST_F(ShellTest, AClickBeforeAnyPreviewChangesNothing) {
    start();
    hover(at_pixel(100, 100));
    click(at_pixel(100, 100));
    EXPECT_EQ(shell.document().document_length(), 2'000'000u);
    EXPECT_FALSE(shell.preview().base_image.has_value());
    EXPECT_EQ(log_line(5), "ready...");
}

TEST_F(ShellTest, ALeftClickPlacesWhereTheButtonWentDownWhateverThePointerDidSince) {
    start();
    load("/t/alpine.trk");
    const std::size_t loaded_length = shell.document().document_length();
    hover(at_pixel(300, 300));
    // Pressed at (120, 37); the pointer moved on before it was handled.
    platform.preview_press(kTypeClick, at_pixel(120, 37), at_pixel(300, 300));
    run_ticks();
    // One click adds 21 blocks, and a record takes 8 bytes: 21 * 8 = 168. The other tests use the
    // same 168 for one placement.
    EXPECT_EQ(shell.document().document_length(), loaded_length + 168);
    const auto blocks =
        office_blocks(shell.document().document(),
                      static_cast<std::size_t>(shell.document().positions().object_table_position));
    ASSERT_EQ(blocks.size(), 21u);
    // A map pixel is two track units, and y runs the other way: pixel 120 becomes x = 240, and
    // pixel 37 becomes y = 1024 - 2 * 37 = 950. The first record is the block at the pressed point
    // itself.
    EXPECT_EQ(blocks.front(), std::make_pair(240, 1024 - 74));
    // The mark stays in the base image where the button went down.
    EXPECT_EQ(colour_at(*shell.preview().base_image, 120, 37), kRed);
    // The pointer's position at handling time must leave no trace in the base image; only the
    // press position may.
    EXPECT_EQ(colour_at(*shell.preview().base_image, 300, 300), kGreen);
    // The disk follows the pointer over the marked base image.
    EXPECT_EQ(colour_at(*shell.preview().display_image, 300, 300), kRed);
    EXPECT_EQ(colour_at(*shell.preview().display_image, 120, 37), kRed);

    // A press off the map places nothing though the last step saw the
    // pointer over it, nor does one with the pointer resting off the map.
    hover(at_pixel(90, 495));
    // Row 520 is inside the preview control but below the 512 map rows, so the control reports the
    // press and the shell has to reject it by position.
    platform.preview_press(kTypeClick, at_pixel(90, 520), at_pixel(90, 520));
    platform.preview_press(kTypeClick, at_pixel(90, 520), at_pixel(90, 495));
    run_ticks();
    EXPECT_EQ(shell.document().document_length(), loaded_length + 168);
    // A press on the map with the pointer already off it places there, and
    // the mark shows at once.
    platform.preview_press(kTypeClick, at_pixel(200, 210), kOffWindow);
    run_ticks();
    EXPECT_EQ(shell.document().document_length(), loaded_length + 2 * 168);
    // With the pointer off the window no disk is drawn, so the placement itself has to bring the
    // marked image to the screen.
    EXPECT_EQ(colour_at(*platform.shown_pixels.back(), 200, 210), kRed);
    EXPECT_EQ(*shell.preview().display_image, *shell.preview().base_image);
}

TEST_F(ShellTest, ClicksOffTheMapRightClicksDoubleClicksAndDragsPlaceNothing) {
    start();
    load("/t/alpine.trk");
    const std::size_t loaded_length = shell.document().document_length();
    hover(at_pixel(200, 200));  // the display image exists from here on
    struct Case {
        ClientPoint before;
        int type;
    };
    // The first five fail on position: column 0, row 0, the first row below the map, the last row
    // of the control, and outside the window. The other four use a valid position, so just their
    // event type can be the reason that nothing is placed.
    const std::vector<Case> cases = {
        {at_pixel(0, 100), kTypeClick},
        {at_pixel(100, 0), kTypeClick},
        {at_pixel(100, 512), kTypeClick},
        {at_pixel(100, 559), kTypeClick},
        {kOffWindow, kTypeClick},
        {at_pixel(100, 100), kTypeRightClick},
        {at_pixel(100, 100), kTypeDoubleClick},
        {at_pixel(100, 100), kTypeRightDoubleClick},
        {at_pixel(100, 100), kTypeDrag},
    };
    for (const Case& c : cases) {
        hover(c.before);
        click(c.before, c.type);
        EXPECT_EQ(shell.document().document_length(), loaded_length)
            << "type " << c.type << " at " << c.before.x << ", " << c.before.y;
    }
    // The hovers did draw disks at this pixel, but on the display image; the base image must not
    // have picked one up.
    EXPECT_EQ(colour_at(*shell.preview().base_image, 100, 100), kGreen);
}

TEST_F(ShellTest, AfterARefusedLoadClicksPlaceOnTheShownTrackAndSaveSavesIt) {
    start();
    load("/t/alpine.trk");
    hover(at_pixel(50, 60));
    // Nothing has been placed yet, so this load raises no question. Its refusal must leave the
    // loaded track, its image and its save target usable for the steps below.
    load("/t/broken.trk");
    EXPECT_EQ(log_line(5), "Problem: falsche Version");
    // The load left the pointer off the map, so it is brought back before the click.
    hover(at_pixel(50, 60));
    click(at_pixel(50, 60));
    EXPECT_EQ(shell.document().document_length(), green_track().size() + 168);
    EXPECT_EQ(colour_at(*shell.preview().base_image, 50, 60), kRed);
    platform.chooser.answers.push_back("/t/alpine_x.trk");
    platform.control_event(kSaveButton, kTypeClick, kOffWindow);
    run_ticks();
    EXPECT_EQ(log_line(5), "alpine_x.trk gespeichert");
    EXPECT_EQ(platform.memory_files.files["/t/alpine_x.trk"].bytes.size(),
              green_track().size() + 168);
}

TEST_F(ShellTest, ARefusedInsertionLogsAndKeepsNoMark) {
    TrackBuilder b;
    b.scale_divisor = kScale;
    // A track so long that one more block would pass 1,000,000 bytes.
    TrackBuilder full = b;
    // Leaves 100 bytes below the limit, less than the 168 one placement adds.
    full.info_lead.assign(1'000'000 - b.build().size() - 100, 0x11);
    // A track whose info offset points into its object table.
    TrackBuilder early = b;
    early.objects = {ObjectRecord{13, 100, 100, 0}};
    std::vector<std::uint8_t> early_bytes = early.build();
    // Bytes 4 to 7 of the file hold the info offset. The table's count takes two bytes, so the
    // first record spans table + 2 to table + 9, and an offset of table + 4 falls inside it.
    // Inserting records ahead of the info block is then impossible, and the click is refused with
    // its own message.
    write_u32(early_bytes, 4, static_cast<std::uint32_t>(early.object_table_position() + 4));
    const struct {
        const char* path;
        std::vector<std::uint8_t> bytes;
        std::string_view message;
    } cases[] = {
        {"/t/full.trk", full.build(), messages::kNoRoom},
        {"/t/early.trk", early_bytes, messages::kInfoBeforeObjects},
    };
    start();
    for (const auto& c : cases) {
        platform.memory_files.files[c.path].bytes = c.bytes;
        load(c.path);
        ASSERT_TRUE(shell.preview().base_image.has_value()) << c.path;
        // Copied before the hover and the click, so a mark drawn ahead of the refusal and not
        // taken back would show up as a difference.
        const preview::Image base_before = *shell.preview().base_image;
        hover(at_pixel(80, 80));
        click(at_pixel(80, 80));
        EXPECT_EQ(shell.log().lines().back(), std::string(c.message)) << c.path;
        EXPECT_EQ(*shell.preview().base_image, base_before) << c.path;
        EXPECT_EQ(shell.document().document_length(), c.bytes.size()) << c.path;
        // A refused insertion is not a change. The second case relies on this too: its load goes
        // straight to the dialog without a question.
        EXPECT_FALSE(shell.has_unsaved_changes()) << c.path;
        platform.chooser.answers.push_back("/t/out.trk");
        platform.control_event(kSaveButton, kTypeClick, kOffWindow);
        run_ticks();
        // Saving and comparing every byte shows that the refusal came before anything was written
        // to the buffer, including counts and offsets that a length check would miss.
        EXPECT_EQ(platform.memory_files.files["/t/out.trk"].bytes, c.bytes) << c.path;
    }
}

TEST_F(ShellTest, SaveProposesTheUnderscoreXNameAndLogsTheSavedFile) {
    start();
    load("/t/alpine.trk");
    hover(at_pixel(10, 20));
    click(at_pixel(10, 20));
    platform.chooser.answers.push_back("/t/alpine_x.trk");
    platform.control_event(kSaveButton, kTypeClick, kOffWindow);
    run_ticks();
    ASSERT_EQ(platform.chooser.save_requests.size(), 1u);
    EXPECT_EQ(platform.chooser.save_requests[0].title, "Save Track");
    // The proposal is the loaded file's folder and name with "_x" before the extension, so
    // accepting it leaves the loaded file alone. The log line below names the file without its
    // folder.
    EXPECT_EQ(platform.chooser.save_requests[0].initial_path, "/t/alpine_x.trk");
    EXPECT_EQ(platform.chooser.save_requests[0].filter_description, "KV Track (*.trk)");
    EXPECT_EQ(log_line(5), "alpine_x.trk gespeichert");
    const auto& saved = platform.memory_files.files["/t/alpine_x.trk"].bytes;
    EXPECT_EQ(saved.size(), green_track().size() + 168);
    // Runs over the saved bytes only, which is why the size is checked on its own first.
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), shell.document().document().begin()));
}

// The log keeps messages in full; shortening and the choice of lines happen when the text for the
// display is put together. At 7 pixels a character the 400 pixel wide control holds 57, so a
// longer message shows its first 56 and an ellipsis.
TEST_F(ShellTest, TheLogDisplayShowsTheNewestMessagesOneLineEachInItsFont) {
    const std::string long_name = "/t/" + std::string(70, 'l') + "_x.trk";
    platform.text_line_height = 20;  // a larger font: four lines fit 80 pixels
    start();
    load("/t/alpine.trk");
    platform.chooser.answers.push_back(long_name);
    platform.control_event(kSaveButton, kTypeClick, kOffWindow);
    run_ticks();
    load("/t/broken.trk");
    EXPECT_EQ(log_line(4), std::string(70, 'l') + "_x.trk gespeichert") << "the log keeps it";
    // At 20 pixels a line the display takes 80 / 20 = 4 lines, so the four newest of the six log
    // entries appear. The ellipsis is several bytes long but counts as one character in the
    // platform's width.
    EXPECT_EQ(platform.texts[kLogDisplay],
              "> \r\nready...\r\n" + std::string(56, 'l') + "…\r\nProblem: falsche Version\r\n");
    // Changed while the shell runs: the line height has to be asked for again whenever the text is
    // rebuilt. The two cancels log nothing, so the refused load after them is what first shows six
    // lines.
    platform.text_line_height = 13;  // the default: six
    load("");                        // a cancel says nothing: no new text
    platform.control_event(kSaveButton, kTypeClick, kOffWindow);
    platform.chooser.answers.push_back("");
    run_ticks();
    load("/t/broken.trk");
    EXPECT_EQ(platform.texts[kLogDisplay], "> \r\n> \r\nready...\r\n" + std::string(56, 'l') +
                                               "…\r\nProblem: falsche Version\r\n"
                                               "Problem: falsche Version\r\n");
}

// The idle tick over the map makes the shell create its display image, so that shutdown has both
// images to release.
TEST_F(ShellTest, RunLoopsUntilTheCloseRequestAndClosesAtOnceWithNothingUnsaved) {
    platform.chooser.answers.push_back("/t/alpine.trk");
    platform.control_event(kLoadButton, kTypeClick, kOffWindow);
    platform.idle(at_pixel(30, 30));
    platform.tick({kEventCloseRequest}, at_pixel(30, 30));
    EXPECT_EQ(shell.run(), Shell::kExitOk);
    EXPECT_FALSE(platform.ran_out);
    EXPECT_TRUE(platform.questions.empty());
    EXPECT_FALSE(shell.preview().base_image.has_value()) << "released at shutdown";
    EXPECT_FALSE(shell.preview().display_image.has_value());
    EXPECT_EQ(platform.calls.back(), "destroy");
}

TEST_F(ShellTest, UndoAndRedoGiveBackTheBytesAndPixelsOfEachStep) {
    start();
    load("/t/alpine.trk");
    // Holds copies of the track bytes and the base image, so each recorded state stays as it was
    // while the shell goes on changing both.
    struct State {
        std::vector<std::uint8_t> bytes;
        preview::Image base;
    };
    const auto now = [this] {
        return State{{shell.document().document().begin(), shell.document().document().end()},
                     *shell.preview().base_image};
    };
    // Overlapping marks, one at the map's edge, one reaching into the band.
    const std::vector<ClientPoint> presses = {at_pixel(100, 100), at_pixel(110, 105),
                                              at_pixel(1, 1), at_pixel(300, 505),
                                              at_pixel(95, 120)};
    // states[0] is the track as loaded and states[i] the one after i clicks, which makes six
    // states for five presses.
    std::vector<State> states{now()};
    for (const ClientPoint at : presses) {
        click(at);
        states.push_back(now());
    }
    // Takes the hover disk away. From here on the last image shown should equal the base image
    // exactly, and expect_state relies on that.
    hover(kOffWindow);
    const auto expect_state = [&](std::size_t i, const char* after) {
        SCOPED_TRACE(std::string(after) + " to state " + std::to_string(i));
        EXPECT_EQ(now().bytes, states[i].bytes);
        EXPECT_TRUE(now().base == states[i].base);
        EXPECT_TRUE(*platform.shown_pixels.back() == states[i].base) << "the screen follows";
    };
    // The index is unsigned, so it is compared and then lowered in the condition: the body sees 4
    // down to 0, and the loop ends without using a value below zero.
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        platform.tick({kEventUndo}, kOffWindow);
        run_ticks();
        expect_state(i, "undo");
    }
    platform.tick({kEventUndo}, kOffWindow);  // nothing more to undo
    run_ticks();
    expect_state(0, "one undo too many");
    for (std::size_t i = 1; i < states.size(); ++i) {
        platform.tick({kEventRedo}, kOffWindow);
        run_ticks();
        expect_state(i, "redo");
    }
    platform.tick({kEventRedo}, kOffWindow);
    run_ticks();
    expect_state(states.size() - 1, "one redo too many");
    // A new click after undo drops what could have been redone.
    platform.tick({kEventUndo}, kOffWindow);
    platform.tick({kEventUndo}, kOffWindow);
    run_ticks();
    click(at_pixel(400, 400));
    hover(kOffWindow);
    const State placed = now();
    // Must do nothing, since the click emptied the redo side. The undo after it then takes back
    // the new click and arrives at state 3.
    platform.tick({kEventRedo}, kOffWindow);
    run_ticks();
    EXPECT_EQ(now().bytes, placed.bytes);
    platform.tick({kEventUndo}, kOffWindow);
    run_ticks();
    expect_state(states.size() - 3, "undo of the new click");
}

// Closing or loading with unsaved blocks asks first; each answer does what
// it says, and a save that does not happen keeps the tool as it is.
TEST_F(ShellTest, TheQuestionBeforeUnsavedBlocksAreDroppedAndItsAnswers) {
    struct Case {
        const char* name;
        UnsavedAnswer answer;
        // A null pointer means the save dialog must not open at all; an empty string means it
        // opens and is cancelled. The checks below depend on this difference.
        const char* save_answer;  // the save dialog's answer, if it opens
        bool goes_on;
    };
    const Case cases[] = {
        {"Speichern", UnsavedAnswer::kSave, "/t/alpine_x.trk", true},
        {"Speichern, save cancelled", UnsavedAnswer::kSave, "", false},
        {"Nicht speichern", UnsavedAnswer::kDiscard, nullptr, true},
        {"Abbrechen", UnsavedAnswer::kCancel, nullptr, false},
    };
    // Closing and loading share the question but differ in what going on means, so all four
    // answers are run for both.
    for (const bool closing : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (closing ? ", closing" : ", loading"));
            ScriptedShellPlatform p;
            p.memory_files.files["/t/alpine.trk"].bytes = green_track();
            std::ostringstream err;
            Shell s(p, err);
            ASSERT_TRUE(s.start());
            p.chooser.answers.push_back("/t/alpine.trk");
            p.control_event(kLoadButton, kTypeClick, kOffWindow);
            p.preview_press(kTypeClick, at_pixel(30, 30), at_pixel(30, 30));
            while (!p.ticks.empty()) {
                s.step();
            }
            ASSERT_TRUE(s.has_unsaved_changes());
            p.unsaved_answers.push_back(c.answer);
            if (c.save_answer) {
                // The chooser hands out answers in order, and the save dialog opens before the
                // load's own, so its answer has to be queued first. The load's answer is left
                // unused when closing or when the load does not go on.
                p.chooser.answers.push_back(c.save_answer);
            }
            p.chooser.answers.push_back("/t/alpine.trk");  // the load's own dialog
            p.take_calls();
            if (closing) {
                p.tick({kEventCloseRequest}, kOffWindow);
            } else {
                p.control_event(kLoadButton, kTypeClick, kOffWindow);
            }
            // A single step covers the question, a possible save and the load or close that
            // follows, since the dialogs answer at once.
            const bool running = s.step();
            ASSERT_EQ(p.questions.size(), 1u);
            EXPECT_EQ(p.questions[0].title, "Kestrova Ringblocker");
            EXPECT_EQ(p.questions[0].text, "Änderungen an alpine.trk speichern?");
            EXPECT_EQ(p.questions[0].save, "Speichern");
            EXPECT_EQ(p.questions[0].discard, "Nicht speichern");
            EXPECT_EQ(p.questions[0].cancel, "Abbrechen");
            EXPECT_EQ(std::count(p.calls.begin(), p.calls.end(), "save-dialog"),
                      c.save_answer ? 1 : 0);
            // True only for a save that was given a path. A cancelled save writes no file, so
            // there is nothing to measure.
            if (c.save_answer && *c.save_answer) {
                EXPECT_EQ(p.memory_files.files["/t/alpine_x.trk"].bytes.size(),
                          green_track().size() + 168);
            }
            if (closing) {
                EXPECT_EQ(running, !c.goes_on);
            } else {
                EXPECT_TRUE(running);
                EXPECT_EQ(std::count(p.calls.begin(), p.calls.end(), "open-dialog"),
                          c.goes_on ? 1 : 0);
                // When the load goes on, the original file is read again and the 168 added bytes
                // are gone; the save went to alpine_x.trk and left alpine.trk as it was. Otherwise
                // the placed blocks are still in the document.
                EXPECT_EQ(s.document().document_length(),
                          green_track().size() + (c.goes_on ? 0 : 168));
            }
            // Only a save or a new load leaves nothing unsaved.
            EXPECT_EQ(s.has_unsaved_changes(),
                      !c.goes_on || (closing && c.answer == UnsavedAnswer::kDiscard));
            EXPECT_EQ(s.shut_down(), Shell::kExitOk);
        }
    }
}

TEST_F(ShellTest, UndoingBackToTheSavedStateCountsAsNoChange) {
    // The window system is told the same after every step (a page arms the
    // browser's question before it is left with it).
    const auto expect_unsaved = [this](bool unsaved, const char* why) {
        // The flag is asked for directly and also compared with what the platform was last told.
        // The optional makes a shell that never told anything fail even where false is expected.
        EXPECT_EQ(shell.has_unsaved_changes(), unsaved) << why;
        EXPECT_EQ(platform.told_unsaved, std::optional<bool>(unsaved)) << why;
    };
    start();
    load("/t/alpine.trk");
    expect_unsaved(false, "loaded");
    click(at_pixel(30, 30));
    expect_unsaved(true, "a block placed");
    platform.tick({kEventUndo}, kOffWindow);
    run_ticks();
    expect_unsaved(false, "back to the track as loaded");
    platform.tick({kEventRedo}, kOffWindow);
    run_ticks();
    platform.chooser.answers.push_back("/t/alpine_x.trk");
    platform.control_event(kSaveButton, kTypeClick, kOffWindow);
    run_ticks();
    expect_unsaved(false, "saved");
    platform.tick({kEventUndo}, kOffWindow);
    run_ticks();
    // Undo brings back the track as loaded, but the reference has moved to the save. Unsaved means
    // different from the last saved or loaded state, not merely that clicks were made.
    expect_unsaved(true, "the saved file holds the block");
    platform.tick({kEventRedo}, kOffWindow);
    run_ticks();
    expect_unsaved(false, "redone back to the saved state");
    // Undone past the saved state, then a new block: the saved state is
    // gone for good, whatever is undone or redone.
    platform.tick({kEventUndo}, kOffWindow);
    run_ticks();
    // The saved state lay on the redo side, which this click empties. One undo leads to the loaded
    // state and one redo to the new block, and neither matches the file, so the answer stays true
    // both times.
    click(at_pixel(60, 60));
    platform.tick({kEventUndo}, kOffWindow);
    run_ticks();
    expect_unsaved(true, "as loaded, but not as saved");
    platform.tick({kEventRedo}, kOffWindow);
    run_ticks();
    expect_unsaved(true, "redone, still not as saved");
    // A successful load starts a new history.
    platform.unsaved_answers.push_back(UnsavedAnswer::kDiscard);
    load("/t/alpine.trk");
    expect_unsaved(false, "loaded");
    const std::size_t length = shell.document().document_length();
    platform.tick({kEventUndo}, kOffWindow);
    run_ticks();
    EXPECT_EQ(shell.document().document_length(), length) << "nothing to undo after a load";
    // Only the load just above found unsaved blocks. The first load of the test had none to lose,
    // and saving asks nothing.
    EXPECT_TRUE(platform.questions.size() == 1u);
}

}  // namespace
}  // namespace rb::shell
