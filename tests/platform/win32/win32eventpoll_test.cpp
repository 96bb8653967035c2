// The event poll of the Win32 platform: buttons, the keyboard focus cycle,
// Space, the close request in each of its forms, one event per poll, the
// pointer from the mouse messages or asked of the system, and the wait for a
// pointer that jumps out of the window.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/win32/win32eventqueue.h"
#include "platform/win32/win32mainwindow.h"
#include "shell/dpiscale.h"
#include "shell/shellevents.h"
#include "shell/windowlayout.h"
#include "win32windowfixture.h"

namespace rb::platform::win32::testing {
namespace {

using shell::PolledEvent;

const PolledEvent kClose{shell::kEventCloseRequest};

PolledEvent pressed(int button) {
    return {shell::kEventControl, button, shell::kTypeClick};
}

using EventPollTest = WindowTest;

TEST_F(EventPollTest, NothingPendingPollsAsNone) {
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(platform.poll_event(), PolledEvent{});
    }
}

TEST_F(EventPollTest, AClickedButtonIsAControlEventOfTypeZero) {
    click(on_screen(control(shell::kLoadButton), 25, 12));
    EXPECT_EQ(settle(), std::vector<PolledEvent>{pressed(shell::kLoadButton)});
    click(on_screen(control(shell::kSaveButton), 25, 12));
    EXPECT_EQ(settle(), std::vector<PolledEvent>{pressed(shell::kSaveButton)});
}

TEST_F(EventPollTest, OnePollHandsOutOneEvent) {
    PostMessageW(control(shell::kLoadButton), BM_CLICK, 0, 0);
    PostMessageW(control(shell::kSaveButton), BM_CLICK, 0, 0);
    PostMessageW(main, WM_CLOSE, 0, 0);
    std::vector<PolledEvent> polled;
    for (int i = 0; i < 3; ++i) {
        polled.push_back(platform.poll_event());
    }
    EXPECT_EQ(polled, (std::vector<PolledEvent>{pressed(shell::kLoadButton),
                                                pressed(shell::kSaveButton), kClose}));
}

TEST_F(EventPollTest, OtherTrafficIsNeitherNoneNorAnEvent) {
    constexpr UINT kPrivate = WM_APP + 5;
    PostMessageW(main, kPrivate, 0, 0);
    EXPECT_EQ(platform.poll_event().number, static_cast<int>(kPrivate));
    PostMessageW(main, WM_NULL, 0, 0);
    EXPECT_EQ(platform.poll_event().number, kOtherTraffic);
}

TEST_F(EventPollTest, TabCyclesForwardThroughTheButtonsFromNoFocus) {
    ASSERT_EQ(GetFocus(), main) << "no control has the focus";
    const HWND load = control(shell::kLoadButton);
    const HWND save = control(shell::kSaveButton);
    const std::vector<HWND> expected = {load, save, load, save};
    for (const HWND next : expected) {
        key(VK_TAB);
        EXPECT_EQ(settle(), std::vector<PolledEvent>{}) << "Tab presses nothing";
        EXPECT_EQ(GetFocus(), next);
    }
}

TEST_F(EventPollTest, ShiftTabCyclesBackwardThroughTheButtonsFromNoFocus) {
    ASSERT_EQ(GetFocus(), main);
    const HWND load = control(shell::kLoadButton);
    const HWND save = control(shell::kSaveButton);
    const std::vector<HWND> expected = {save, load, save};
    for (const HWND next : expected) {
        key(VK_TAB, {VK_SHIFT});
        settle();
        EXPECT_EQ(GetFocus(), next);
    }
    key(VK_TAB);
    settle();
    EXPECT_EQ(GetFocus(), load) << "Tab after Shift+Tab";
}

TEST_F(EventPollTest, TabFromNoFocusAlsoWhenTheWindowHasNoFocusOfItsOwn) {
    // The keys then reach the active window as system keys.
    SetFocus(nullptr);
    key(VK_TAB);
    settle();
    EXPECT_EQ(GetFocus(), control(shell::kLoadButton));
    SetFocus(nullptr);
    key(VK_TAB, {VK_SHIFT});
    settle();
    EXPECT_EQ(GetFocus(), control(shell::kSaveButton));
}

TEST_F(EventPollTest, SpacePressesTheFocusedButton) {
    key(VK_TAB);
    settle();
    key(VK_SPACE);
    EXPECT_EQ(settle(), std::vector<PolledEvent>{pressed(shell::kLoadButton)});
    key(VK_TAB);
    settle();
    key(VK_SPACE);
    EXPECT_EQ(settle(), std::vector<PolledEvent>{pressed(shell::kSaveButton)});
}

TEST_F(EventPollTest, SpaceWithNoButtonFocusedPressesNothing) {
    key(VK_SPACE);
    EXPECT_EQ(settle(), std::vector<PolledEvent>{});
}

TEST_F(EventPollTest, TheFocusedButtonHasTheFocusAgainAfterAnotherWindow) {
    struct Case {
        int tabs;  // Tab presses before the other window comes
        HWND expected;
    };
    const std::vector<Case> cases = {
        {0, main},  // no control had it: none has it
        {1, control(shell::kLoadButton)},
        {2, control(shell::kSaveButton)},
    };
    for (const Case& c : cases) {
        SetFocus(main);
        for (int i = 0; i < c.tabs; ++i) {
            key(VK_TAB);
            settle();
        }
        const HWND other = CreateWindowExW(0, L"BUTTON", L"other", WS_POPUP | WS_VISIBLE, 700, 100,
                                           200, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(other, nullptr);
        SetForegroundWindow(other);
        settle();
        ASSERT_EQ(GetForegroundWindow(), other);
        SetForegroundWindow(main);
        settle();
        EXPECT_EQ(GetFocus(), c.expected) << c.tabs << " Tab";
        DestroyWindow(other);
    }
}

TEST_F(EventPollTest, TheCloseBoxIsACloseRequestAndTheWindowStays) {
    RECT outer{};
    GetWindowRect(main, &outer);
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    const int y = (outer.top + origin.y) / 2;
    POINT box{-1, -1};
    for (int x = outer.right - 1; x > outer.left; --x) {
        if (SendMessageW(main, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
            box = POINT{x - 3, y};
            break;
        }
    }
    ASSERT_GE(box.x, 0) << "a close box on the caption";
    click(box);
    EXPECT_EQ(settle(), std::vector<PolledEvent>{kClose});
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(IsWindowVisible(main));
}

TEST_F(EventPollTest, CloseInTheSystemMenuIsACloseRequest) {
    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(settle(), std::vector<PolledEvent>{kClose});
    EXPECT_TRUE(IsWindowVisible(main));
}

TEST_F(EventPollTest, AltF4IsACloseRequestWhereverTheFocusIs) {
    key(VK_F4, {VK_MENU});
    EXPECT_EQ(settle(), std::vector<PolledEvent>{kClose});
    SetFocus(control(shell::kSaveButton));
    key(VK_F4, {VK_MENU});
    EXPECT_EQ(settle(), std::vector<PolledEvent>{kClose});
    EXPECT_TRUE(IsWindowVisible(main));
}

// Undo, redo and the editor keys, each with exactly its modifiers.
TEST_F(EventPollTest, ControlKeysAreEventsWhereverTheFocusIs) {
    const std::vector<PolledEvent> expected = {
        {shell::kEventUndo},    {shell::kEventRedo},    {shell::kEventRedo},
        {shell::kEventOpenKey}, {shell::kEventSaveKey}, {shell::kEventSaveAsKey},
    };
    for (const HWND focus : {main, control(shell::kLoadButton), control(shell::kSaveButton)}) {
        SetFocus(focus);
        key('Z', {VK_CONTROL});
        key('Y', {VK_CONTROL});
        key('Z', {VK_CONTROL, VK_SHIFT});
        key('O', {VK_CONTROL});
        key('S', {VK_CONTROL});
        key('S', {VK_CONTROL, VK_SHIFT});
        EXPECT_EQ(settle(), expected);
    }
    for (const WORD alone : {'Z', 'O', 'S'}) {
        key(alone);
    }
    EXPECT_EQ(settle(), std::vector<PolledEvent>{}) << "Z, O and S alone are no events";
}

TEST_F(EventPollTest, ADoubleClickOnAButtonPressesItOnce) {
    const POINT at = on_screen(control(shell::kSaveButton), 25, 12);
    click(at);
    click(at);  // within the double-click time: the second press is a double press
    EXPECT_EQ(settle(), std::vector<PolledEvent>{pressed(shell::kSaveButton)});
}

// A press soon after a modal dialog that the press before opened is a press
// of its own, wherever the system pairs the two: the main window is
// disabled while a dialog owned by it is up, as during every modal dialog.
TEST_F(EventPollTest, APressAfterAModalDialogIsAPressOfItsOwn) {
    struct Case {
        int control;
        PolledEvent press;  // what each of the two presses gives
    };
    const Case cases[] = {
        {shell::kLoadButton, pressed(shell::kLoadButton)},
        {shell::kPreviewControl,
         {shell::kEventControl, shell::kPreviewControl, shell::kTypeClick, 25, 12}},
    };
    for (const Case& c : cases) {
        const POINT at = on_screen(control(c.control), 25, 12);
        click(at);
        EXPECT_EQ(settle(), std::vector<PolledEvent>{c.press}) << c.control;
        EnableWindow(main, FALSE);
        HWND dialog = CreateWindowExW(0, L"STATIC", L"dialog", WS_POPUP | WS_VISIBLE, 600, 100, 200,
                                      100, main, nullptr, GetModuleHandleW(nullptr), nullptr);
        settle();
        EnableWindow(main, TRUE);
        DestroyWindow(dialog);
        click(at);  // within the double-click time of the first
        EXPECT_EQ(settle(), std::vector<PolledEvent>{c.press}) << c.control;
        Sleep(GetDoubleClickTime() + 50);  // the next case's first press is a first one
    }
}

TEST_F(EventPollTest, ThePointerIsReadInClientCoordinatesAndMinusOneOutside) {
    struct Case {
        int x;
        int y;
        shell::ClientPoint expected;
    };
    const std::vector<Case> cases = {
        {0, 0, {0, 0}},         {10, 10, {10, 10}},   {210, 160, {210, 160}},
        {549, 719, {549, 719}}, {550, 100, {-1, -1}}, {100, 720, {-1, -1}},
        {-1, 100, {-1, -1}},    {100, -1, {-1, -1}},  {700, 750, {-1, -1}},
    };
    for (const Case& c : cases) {
        move_to(on_screen(main, c.x, c.y));
        EXPECT_EQ(platform.pointer_position(), c.expected) << c.x << ", " << c.y;
    }
}

TEST_F(EventPollTest, ThePointerIsFollowedAlsoWhileAnotherWindowIsOnTop) {
    // Another window covering the preview, active and on top (a button:
    // a static would let the pointer through to what lies below).
    const HWND cover = CreateWindowExW(WS_EX_TOPMOST, L"BUTTON", L"cover", WS_POPUP | WS_VISIBLE,
                                       100, 100, 300, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(cover, nullptr);
    SetForegroundWindow(cover);
    settle();
    const POINT at = on_screen(main, 200, 200);
    ASSERT_EQ(WindowFromPoint(at), cover);
    move_to(at);
    EXPECT_EQ(platform.pointer_position(), (shell::ClientPoint{200, 200}));
    DestroyWindow(cover);
}

// Where a control's layout rectangle lies in the main window's client area.
shell::Rect placed(int control, int dpi) {
    for (const shell::ControlSpec& spec : shell::kControls) {
        if (spec.number == control) {
            return shell::scaled_rect(spec.rect, dpi);
        }
    }
    ADD_FAILURE() << "no control " << control;
    return {};
}

TEST_F(EventPollTest, ThePointerIsWhereTheLastMouseMessageSaidNotWhereTheSystemsIs) {
    constexpr int kMainWindow = 0;  // the window itself, not a control
    struct Case {
        const char* what;
        int to;  // the control the message goes to
        UINT message;
        int x;  // in the coordinates of the window it goes to
        int y;
        bool inside;  // in the main window's client area
    };
    const int dpi = platform.window_dpi();
    const int preview = shell::kPreviewControl;
    const std::vector<Case> cases = {
        {"a move over the window itself", kMainWindow, WM_MOUSEMOVE, 30, 5, true},
        {"a move over the preview", preview, WM_MOUSEMOVE, 25, 12, true},
        {"a press on the preview", preview, WM_RBUTTONDOWN, 300, 200, true},
        // The press made the preview hold the pointer; the release ends
        // the hold, and with it what the messages said.
        {"a release on the preview", preview, WM_RBUTTONUP, 301, 201, false},
        {"a move over a button", shell::kLoadButton, WM_MOUSEMOVE, 3, 4, true},
        // Signed: read as unsigned, -5 would lie far outside.
        {"left of the preview, held", preview, WM_MOUSEMOVE, -5, 30, true},
        {"right of the window, held", preview, WM_MOUSEMOVE, 600, 30, false},
        {"above the window, held", preview, WM_MOUSEMOVE, 30, -placed(preview, dpi).y - 1, false},
    };
    // Whatever the move outside told is taken and answered, so that only
    // what the cases send says anything.
    move_to(on_screen(main, 700, 750));
    settle();
    ASSERT_EQ(platform.pointer_position(), shell::ClientPoint{}) << "the real pointer is outside";
    for (const Case& c : cases) {
        // Posted, as the system's input comes, while the real pointer
        // stays outside the window.
        const shell::Rect origin = c.to == kMainWindow ? shell::Rect{} : placed(c.to, dpi);
        PostMessageW(c.to == kMainWindow ? main : control(c.to), c.message, 0,
                     MAKELPARAM(c.x, c.y));
        settle();
        const shell::ClientPoint expected =
            c.inside ? shell::ClientPoint{origin.x + c.x, origin.y + c.y} : shell::ClientPoint{};
        EXPECT_EQ(platform.pointer_position(), expected) << c.what;
        EXPECT_EQ(platform.pointer_position(), shell::ClientPoint{})
            << c.what << ", then nothing: the system's pointer, outside";
    }
}

TEST_F(EventPollTest, WhatTheMouseMessagesSaidIsForgottenWhenTheWindowStopsGettingThem) {
    const HWND preview = control(shell::kPreviewControl);
    struct Case {
        const char* what;
        void (*before)(HWND window, HWND image);  // before the message is taken
        void (*after)(HWND window, HWND image);   // after it, before the question
    };
    const std::vector<Case> cases = {
        {"a modal dialog disables the window", [](HWND, HWND) {},
         [](HWND window, HWND) {
             EnableWindow(window, FALSE);
             EnableWindow(window, TRUE);
         }},
        {"the window is hidden", [](HWND, HWND) {},
         [](HWND window, HWND) {
             ShowWindow(window, SW_HIDE);
             ShowWindow(window, SW_SHOW);
         }},
        {"the preview's hold on the pointer ends", [](HWND, HWND image) { SetCapture(image); },
         [](HWND, HWND) { ReleaseCapture(); }},
    };
    // Whatever the move outside told is taken and answered, so that only
    // what the cases send says anything.
    move_to(on_screen(main, 700, 750));
    settle();
    ASSERT_EQ(platform.pointer_position(), shell::ClientPoint{}) << "the real pointer is outside";
    for (const Case& c : cases) {
        c.before(main, preview);
        PostMessageW(preview, WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
        settle();
        c.after(main, preview);
        settle();
        EXPECT_EQ(platform.pointer_position(), shell::ClientPoint{})
            << c.what << ": the system's pointer, outside, not the move before it";
    }
}

TEST_F(EventPollTest, AWaitWithThePointerLastSeenInsideEndsWhenThePointerJumpsOut) {
    // A pointer put somewhere else need not tell the window it left (what
    // the move sends here is taken before the wait): the wait has to see
    // for itself that the pointer is no longer where the loop last saw it.
    // Should it not, a message posted long after (twenty times the longest the
    // wait may take to look) ends it.
    constexpr DWORD kRescueMilliseconds = 20000;
    move_to(on_screen(main, 200, 200));
    settle();
    ASSERT_EQ(platform.pointer_position(), (shell::ClientPoint{200, 200}));
    move_to(on_screen(main, 700, 750));
    settle();
    const HANDLE waited = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(waited, nullptr);
    const DWORD waiter = GetCurrentThreadId();
    bool rescued = false;
    std::thread rescuer([&] {
        if (WaitForSingleObject(waited, kRescueMilliseconds) == WAIT_TIMEOUT) {
            rescued = true;
            PostThreadMessageW(waiter, WM_NULL, 0, 0);
        }
    });
    platform.wait_for_event();
    SetEvent(waited);
    rescuer.join();
    CloseHandle(waited);
    EXPECT_FALSE(rescued) << "the wait went on after the pointer had left the window, until a "
                             "message was posted "
                          << kRescueMilliseconds << " ms later";
    EXPECT_EQ(platform.pointer_position(), shell::ClientPoint{});
}

TEST(EventPollWithoutWindow, PollsNothingAndHasNoPointer) {
    Win32ShellPlatform platform;
    EXPECT_EQ(platform.poll_event(), PolledEvent{});
    EXPECT_EQ(platform.pointer_position(), shell::ClientPoint{});
    EXPECT_EQ(platform.path_separator(), '\\');
}

TEST(EventPollWithoutWindow, TheCurrentDirectoryIsTheSystemsAsUtf8) {
    wchar_t folder[MAX_PATH] = {};
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, folder), 0U);
    std::string expected;
    for (const wchar_t* c = folder; *c; ++c) {
        ASSERT_LT(*c, 0x80) << "the test folder is spelt in ASCII";
        expected.push_back(static_cast<char>(*c));
    }
    Win32ShellPlatform platform;
    EXPECT_EQ(platform.current_directory(), expected);
}

}  // namespace
}  // namespace rb::platform::win32::testing
