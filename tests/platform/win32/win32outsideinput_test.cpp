// The Win32 main window's keys for the shell, its drops and its density:
// the arrows and Return queued as key events whatever has the focus (no
// button acting on them, Tab and Space as before), WM_DROPFILES queued with
// the first file's path, and WM_DPICHANGED laying the window out anew.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/win32/win32controlfont.h"
#include "platform/win32/win32mainwindow.h"
#include "preview/image.h"
#include "shell/dpiscale.h"
#include "shell/shellevents.h"
#include "shell/windowlayout.h"
#include "win32windowfixture.h"

namespace rb::platform::win32::testing {
namespace {

using shell::PolledEvent;
using Events = std::vector<PolledEvent>;

// Fills a PolledEvent by position: the kind, a 0, the key, -1 twice and the shift state. The
// expected drop events further down spell out the same fillers, so a change in the order of the
// members touches both.
PolledEvent key_event(int key, bool shift) {
    return {shell::kEventKey, 0, key, -1, -1, shift};
}

// A drop as the shell hands it over: a global DROPFILES block with the
// wide paths, each ended by a null, the list by another.
HGLOBAL drop_of(const std::vector<std::wstring>& paths) {
    // For the one path C:\t.trk the list is 8 characters, its null and the closing null: 10 units,
    // or 20 bytes behind the header.
    std::wstring list;
    for (const std::wstring& path : paths) {
        list += path;
        list.push_back(L'\0');
    }
    list.push_back(L'\0');
    const std::size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    // GHND gives movable memory filled with zeros, so it has to be locked before it can be
    // written. The tests post the handle with WM_DROPFILES and do not free it themselves.
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* block = static_cast<DROPFILES*>(GlobalLock(memory));
    // pFiles is the distance in bytes from the start of the block to the list, which here follows
    // the header directly.
    block->pFiles = sizeof(DROPFILES);
    block->pt = POINT{100, 100};
    block->fNC = FALSE;
    // Marks the list as UTF-16; with FALSE the same bytes would be read as text in the ANSI code
    // page.
    block->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(block) + sizeof(DROPFILES), list.data(),
                list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return memory;
}

// Gives the child's place relative to the parent's client area, so it can be compared with the
// scaled layout wherever the window has been moved to.
RECT rect_in_parent(HWND child, HWND parent) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

using OutsideInputTest = WindowTest;

TEST_F(OutsideInputTest, ArrowsAndReturnAreKeyEventsWhateverHasTheFocus) {
    struct Press {
        WORD vk;
        bool shift;
        int key;
    };
    const std::vector<Press> presses = {
        {VK_LEFT, false, shell::kKeyLeft},     {VK_RIGHT, true, shell::kKeyRight},
        {VK_UP, false, shell::kKeyUp},         {VK_DOWN, true, shell::kKeyDown},
        {VK_RETURN, false, shell::kKeyReturn}, {VK_RETURN, true, shell::kKeyReturn},
    };
    // The null entry stands for no control having the focus. The order matters, for the loop
    // reaches each further entry with one more Tab.
    const std::vector<HWND> focus = {nullptr, control(shell::kLoadButton),
                                     control(shell::kSaveButton)};
    for (std::size_t f = 0; f < focus.size(); ++f) {
        if (focus[f]) {
            key(VK_TAB);  // to load, then on to save
        }
        // Takes away whatever the Tab and earlier messages left behind, so that the events
        // compared below come from the key press alone.
        settle();
        // Focus on the main window and no focus at all both count as null here, as neither is a
        // control.
        ASSERT_EQ(GetFocus() == main || GetFocus() == nullptr ? nullptr : GetFocus(), focus[f]);
        for (const Press& p : presses) {
            key(p.vk, p.shift ? std::vector<WORD>{VK_SHIFT} : std::vector<WORD>{});
            // The list must hold exactly this one event. If a focused button also acted on Return,
            // a control event would stand beside it and the comparison would fail.
            EXPECT_EQ(settle(), Events{key_event(p.key, p.shift)})
                << "vk " << p.vk << " shift " << p.shift << " focus " << f;
        }
    }
    // The last round left the focus on the save button, which is why its number is expected.
    key(VK_SPACE);
    const Events pressed = {{shell::kEventControl, shell::kSaveButton, 0}};
    EXPECT_EQ(settle(), pressed) << "Space presses the focused button as before";
}

TEST_F(OutsideInputTest, ADropIsADropEventWithTheFirstFilesPath) {
    // The second drop holds two files, of which the first alone is expected, and its name needs
    // UTF-8 sequences of two bytes (C3 BC) and of three (E6 BC A2).
    const std::vector<std::vector<std::wstring>> drops = {
        {L"C:\\tracks\\alpine.trk"},
        {L"C:\\Grüne Hügel\\\u6F22.trk", L"C:\\second.trk"},
    };
    const std::vector<std::string> expected = {"C:\\tracks\\alpine.trk",
                                               "C:\\Gr\xc3\xbcne H\xc3\xbcgel\\\xe6\xbc\xa2.trk"};
    for (std::size_t i = 0; i < drops.size(); ++i) {
        PostMessageW(main, WM_DROPFILES, reinterpret_cast<WPARAM>(drop_of(drops[i])), 0);
        const Events dropped = {{shell::kEventDrop, 0, 0, -1, -1, false, expected[i]}};
        EXPECT_EQ(settle(), dropped);
    }
    EXPECT_NE(GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0)
        << "the window takes dropped files";
}

// Keys typed ahead, then a close request and a drop the system posts: a
// peek would hand out the posted ones first; they come after the keys.
TEST_F(OutsideInputTest, PostedCloseAndDropComeAfterTheKeysTypedBeforeThem) {
    // Empties the queue first, so that the list compared at the end holds nothing but the five
    // events caused here.
    settle();
    key(VK_RIGHT);
    key(VK_RETURN);
    key('Z', {VK_CONTROL});
    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageW(main, WM_DROPFILES, reinterpret_cast<WPARAM>(drop_of({L"C:\\t.trk"})), 0);
    const Events expected = {key_event(shell::kKeyRight, false),
                             key_event(shell::kKeyReturn, false),
                             {shell::kEventUndo},
                             {shell::kEventCloseRequest},
                             {shell::kEventDrop, 0, 0, -1, -1, false, "C:\\t.trk"}};
    EXPECT_EQ(settle(), expected);
}

TEST_F(OutsideInputTest, ANewDensityLaysOutTheWindowAnewAtTheSuggestedRectangle) {
    // The window grows first and then shrinks in two steps. Positions are compared with the
    // unscaled layout table each time, so rounding carried over from one density to the next would
    // show.
    for (const int dpi : {144, 120, 96}) {
        RECT outer{0, 0, shell::scaled_length(550, dpi), shell::scaled_length(720, dpi)};
        AdjustWindowRectExForDpi(&outer, MainWindow::kStyle, FALSE, 0, static_cast<UINT>(dpi));
        // AdjustWindowRectExForDpi moves left and top to or below zero, so the suggested size is
        // taken from differences and set off from the corner (20, 30).
        RECT suggested{20, 30, 20 + outer.right - outer.left, 30 + outer.bottom - outer.top};
        // The message carries a pointer to a local rectangle. SendMessageW returns after the
        // window has handled it; a posted message could be read when the rectangle is gone.
        SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        settle();
        EXPECT_EQ(platform.window_dpi(), dpi);
        RECT now{};
        GetWindowRect(main, &now);
        EXPECT_EQ(now.left, 20) << dpi;
        EXPECT_EQ(now.top, 30) << dpi;
        RECT client{};
        GetClientRect(main, &client);
        EXPECT_EQ(client.right, shell::scaled_length(550, dpi)) << dpi;
        EXPECT_EQ(client.bottom, shell::scaled_length(720, dpi)) << dpi;
        for (const shell::ControlSpec& spec : shell::kControls) {
            const shell::Rect want = shell::scaled_rect(spec.rect, dpi);
            const RECT got = rect_in_parent(control(spec.number), main);
            EXPECT_EQ(got.left, want.x) << spec.number << " at " << dpi;
            EXPECT_EQ(got.top, want.y) << spec.number << " at " << dpi;
            EXPECT_EQ(got.right - got.left, want.width) << spec.number << " at " << dpi;
            EXPECT_EQ(got.bottom - got.top, want.height) << spec.number << " at " << dpi;
        }
        const auto font =
            reinterpret_cast<HFONT>(SendMessageW(control(shell::kLogDisplay), WM_GETFONT, 0, 0));
        const int line = ControlFont::line_height(font);
        EXPECT_LE(line, ControlFont::max_line_height(dpi)) << dpi;
        // Together with the line before, this allows the maximum and the two values below it: with
        // a maximum of 20, heights of 18, 19 and 20 pass.
        EXPECT_GT(line, ControlFont::max_line_height(dpi) - 3) << "the font grew with " << dpi;
    }
}

// A density at which the window would not fit its monitor's work area (the
// test display's 2048 x 1600): the largest scale below it that fits, 1.75,
// laid out whole, the corner where the system suggested.
TEST_F(OutsideInputTest, ADensityTooLargeForTheWorkAreaTakesTheLargestScaleThatFits) {
    // 240 dpi is a scale of 2.5, which makes the client area alone 1800 pixels high. The suggested
    // rectangle is still built for that density, so the window may keep its corner but not its
    // size.
    const int dpi = 240;
    RECT outer{0, 0, shell::scaled_length(550, dpi), shell::scaled_length(720, dpi)};
    AdjustWindowRectExForDpi(&outer, MainWindow::kStyle, FALSE, 0, static_cast<UINT>(dpi));
    RECT suggested{20, 30, 20 + outer.right - outer.left, 30 + outer.bottom - outer.top};
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    settle();
    MONITORINFO monitor{};
    // GetMonitorInfoW needs the size of the structure filled in beforehand and fails without it.
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT& work = monitor.rcWork;
    const std::string area =
        std::to_string(work.right - work.left) + " x " + std::to_string(work.bottom - work.top);
    // 168 is 96 x 1.75. The result depends on the monitor the test runs on, so the failure
    // messages name the work area found.
    EXPECT_EQ(platform.window_dpi(), 168) << "on a work area of " << area;
    RECT now{};
    GetWindowRect(main, &now);
    EXPECT_EQ(now.left, 20) << area;
    EXPECT_EQ(now.top, 30) << area;
    EXPECT_LE(now.bottom, work.bottom) << area;
    RECT client{};
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, shell::scaled_length(550, 168));
    EXPECT_EQ(client.bottom, shell::scaled_length(720, 168));
    // Entry 2 of the table has to be the preview control for this to compare like with like;
    // reordering kControls would break the pairing.
    const shell::Rect want = shell::scaled_rect(shell::kControls[2].rect, 168);
    const RECT got = rect_in_parent(control(shell::kPreviewControl), main);
    EXPECT_EQ(got.right - got.left, want.width);
    EXPECT_EQ(got.bottom - got.top, want.height);
}

TEST_F(OutsideInputTest, AtAnotherDensityThePreviewShowsTheImageGrownByTheFloorRule) {
    preview::Image image(preview::kPreviewWidth, preview::kPreviewHeight);
    // A fixed seed gives the same picture in each run, and random neighbours make a shift by one
    // pixel show up as wrong colours.
    std::mt19937 rng(7);
    for (std::uint32_t& p : image.pixels()) {
        p = 0xFF000000U | (rng() & 0x00FFFFFFU);
    }
    const int dpi = 144;
    // Just a roomy rectangle, not one computed for the density; this test looks at the pixels of
    // the preview and not at the window's size.
    RECT suggested{10, 10, 900, 1200};
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    platform.show_image(shell::kPreviewControl, &image);
    const int width = shell::scaled_length(image.width(), dpi);
    const int height = shell::scaled_length(image.height(), dpi);
    // Every screen pixel at offset (sx, sy) shows image pixel
    // (floor(sx x 96 / dpi), floor(sy x 96 / dpi)).
    const auto expect_grown = [&](const char* when) {
        const std::vector<std::uint32_t> shown =
            shown_pixels(control(shell::kPreviewControl), width, height);
        // Mismatches are counted and reported once, where a check per pixel could flood the
        // output.
        std::size_t wrong = 0;
        for (int sy = 0; sy < height; ++sy) {
            for (int sx = 0; sx < width; ++sx) {
                // At 144 dpi three screen pixels cover two image pixels: offsets 0, 1, 2, 3, 4 and
                // 5 show image columns 0, 0, 1, 2, 2 and 3. The top byte is masked off because the
                // comparison is of colour alone.
                const std::uint32_t want = image.pixel(sx * 96 / dpi, sy * 96 / dpi) & 0x00FFFFFFU;
                wrong += shown[static_cast<std::size_t>(sy * width + sx)] != want ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0u) << when;
    };
    expect_grown("shown whole");
    // A change repaints the screen pixels of the part changed.
    for (int y = 300; y <= 333; ++y) {
        for (int x = 41; x <= 97; ++x) {
            image.pixels()[static_cast<std::size_t>(y * image.width() + x)] = 0xFFFF0000U;
        }
    }
    // The four numbers are the first and last column and row, both ends included, as in the loops
    // above. At this density columns 41 to 97 are screen columns 62 to 146, and rows 300 to 333
    // are screen rows 450 to 500. The whole preview is compared afterwards, so an edge left out
    // shows.
    platform.show_image_change(shell::kPreviewControl, image, {41, 300, 97, 333});
    expect_grown("after a change");
    // The image is a local of this test while the platform belongs to the fixture and lives
    // longer, so it is taken off the control before it is destroyed.
    platform.show_image(shell::kPreviewControl, nullptr);
}

}  // namespace
}  // namespace rb::platform::win32::testing
