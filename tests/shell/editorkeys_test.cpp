// The editor keys against a scripted window system: Ctrl+O as the load
// button, Ctrl+Shift+S as the save button, Ctrl+S again to the last-saved
// path without a dialog, and what starts and ends that path.
#include <gtest/gtest.h>

#include <sstream>

#include "scriptedshellplatform.h"
#include "shell/shell.h"
#include "shelltracks.h"
#include "track/messages.h"

namespace rb::shell {
namespace {

using testing::green_track;
using testing::ScriptedShellPlatform;
using testing::wrong_version_track;
using Bytes = std::vector<std::uint8_t>;

constexpr ClientPoint kOffWindow{-1, -1};
constexpr std::size_t kBlockBytes = 168;

class EditorKeys : public ::testing::Test {
protected:
    void SetUp() override {
        platform.memory_files.files["/t/alpine.trk"].bytes = green_track();
        platform.memory_files.files["/t/broken.trk"].bytes = wrong_version_track();
        ASSERT_TRUE(shell.start()) << errors.str();
    }
    void run_ticks() {
        while (!platform.ticks.empty()) {
            shell.step();
        }
    }
    void press(int event) {
        platform.tick({event}, kOffWindow);
        run_ticks();
    }
    // A key that opens a dialog, answered with answer.
    void press(int event, const std::string& answer) {
        platform.chooser.answers.push_back(answer);
        press(event);
    }
    void place_block(int px) {
        platform.preview_press(kTypeClick, {px + 10, 40}, {px + 10, 40});
        run_ticks();
    }
    const Bytes& file(const std::string& path) { return platform.memory_files.files[path].bytes; }
    Bytes document() const {
        return Bytes(shell.document().document().begin(), shell.document().document().end());
    }

    ScriptedShellPlatform platform;
    std::ostringstream errors;
    Shell shell{platform, errors};
};

// Load by Ctrl+O, the first Ctrl+S through the dialog, the second with none
// and the newer bytes, Ctrl+Shift+S through the dialog to another name, and
// Ctrl+S then to that name.
TEST_F(EditorKeys, CtrlSSavesAgainWhereTheLastSaveWentWithoutADialog) {
    press(kEventOpenKey, "/t/alpine.trk");
    ASSERT_EQ(platform.chooser.open_requests.size(), 1u);
    EXPECT_EQ(platform.chooser.open_requests[0].title, "Datei wählen");
    ASSERT_TRUE(shell.preview().base_image.has_value());

    place_block(100);
    press(kEventSaveKey, "/t/mine.trk");
    ASSERT_EQ(platform.chooser.save_requests.size(), 1u);
    EXPECT_EQ(platform.chooser.save_requests[0].title, "Save Track");
    EXPECT_EQ(platform.chooser.save_requests[0].initial_path, "/t/alpine_x.trk");
    EXPECT_EQ(file("/t/mine.trk").size(), green_track().size() + kBlockBytes);
    EXPECT_EQ(shell.dialogs().last_saved_path(), "/t/mine.trk");

    place_block(200);
    ASSERT_TRUE(shell.has_unsaved_changes());
    press(kEventSaveKey);
    EXPECT_EQ(platform.chooser.save_requests.size(), 1u) << "Ctrl+S opened a dialog again";
    EXPECT_EQ(file("/t/mine.trk"), document());
    EXPECT_EQ(file("/t/mine.trk").size(), green_track().size() + 2 * kBlockBytes);
    EXPECT_EQ(shell.log().lines().back(), "mine.trk gespeichert");
    EXPECT_FALSE(shell.has_unsaved_changes());

    place_block(300);
    press(kEventSaveAsKey, "/t/other");
    ASSERT_EQ(platform.chooser.save_requests.size(), 2u);
    EXPECT_EQ(file("/t/other.trk"), document());
    EXPECT_EQ(file("/t/mine.trk").size(), green_track().size() + 2 * kBlockBytes);
    place_block(400);
    press(kEventSaveKey);
    EXPECT_EQ(platform.chooser.save_requests.size(), 2u);
    EXPECT_EQ(file("/t/other.trk"), document());
    EXPECT_EQ(file("/t/mine.trk").size(), green_track().size() + 2 * kBlockBytes);
}

// What leaves Ctrl+S with no path to save to (it then opens the dialog),
// and what keeps the path it has.
TEST_F(EditorKeys, ALoadStartsWithoutALastSavedPathAndARefusalKeepsIt) {
    struct Case {
        const char* name;
        int first_save;     // the key of the first save
        const char* first;  // its dialog's answer ("" cancels)
        const char* load;   // a track loaded after it, if any
        bool dialog_again;  // whether the next Ctrl+S opens the dialog
    };
    const Case cases[] = {
        {"saved by the button's key", kEventSaveAsKey, "/t/a.trk", nullptr, false},
        {"first save cancelled", kEventSaveKey, "", nullptr, true},
        {"another track loaded", kEventSaveKey, "/t/a.trk", "/t/alpine.trk", true},
        {"a refused load", kEventSaveKey, "/t/a.trk", "/t/broken.trk", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedShellPlatform p;
        p.memory_files.files["/t/alpine.trk"].bytes = green_track();
        p.memory_files.files["/t/broken.trk"].bytes = wrong_version_track();
        std::ostringstream err;
        Shell s(p, err);
        ASSERT_TRUE(s.start());
        const auto step_all = [&] {
            while (!p.ticks.empty()) {
                s.step();
            }
        };
        p.chooser.answers.push_back("/t/alpine.trk");
        p.tick({kEventOpenKey}, kOffWindow);
        p.chooser.answers.push_back(c.first);
        p.tick({c.first_save}, kOffWindow);
        step_all();
        if (c.load) {
            p.chooser.answers.push_back(c.load);
            p.tick({kEventOpenKey}, kOffWindow);
            step_all();
        }
        const std::size_t before = p.chooser.save_requests.size();
        p.chooser.answers.push_back("/t/b.trk");
        p.tick({kEventSaveKey}, kOffWindow);
        step_all();
        EXPECT_EQ(p.chooser.save_requests.size(), before + (c.dialog_again ? 1 : 0));
        EXPECT_EQ(p.memory_files.files.count("/t/b.trk"), c.dialog_again ? 1u : 0u);
    }
}

// Ctrl+O asks first about unsaved blocks, as the load button does; Ctrl+S
// before any track says so without a dialog, and a failed Ctrl+S says the
// file was not saved and leaves the blocks unsaved.
TEST_F(EditorKeys, TheQuestionNoTrackAndAFailedSaveAgain) {
    press(kEventSaveKey);
    EXPECT_EQ(shell.log().lines().back(), std::string(messages::kNoTrack));
    EXPECT_TRUE(platform.chooser.save_requests.empty());

    press(kEventOpenKey, "/t/alpine.trk");
    place_block(100);
    press(kEventSaveKey, "/t/a.trk");
    place_block(200);
    platform.memory_files.files["/t/a.trk"].replace_fails = true;
    press(kEventSaveKey);
    EXPECT_EQ(shell.log().lines().back(), "Problem: a.trk nicht gespeichert");
    EXPECT_TRUE(shell.has_unsaved_changes());

    platform.unsaved_answers.push_back(UnsavedAnswer::kCancel);
    press(kEventOpenKey);
    EXPECT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.chooser.open_requests.size(), 1u) << "the open dialog came after Abbrechen";
    EXPECT_TRUE(shell.has_unsaved_changes());
}

}  // namespace
}  // namespace rb::shell
