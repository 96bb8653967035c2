// The main window and its five controls as the system sees them: title,
// client size and corner, the fixed frame, background, icon, and each
// control's number, kind, rectangle, style, font and text.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/win32controlfont.h"
#include "platform/win32/win32imagecontrol.h"
#include "platform/win32/win32mainwindow.h"
#include "platform/win32/win32resourceids.h"
#include "shell/windowlayout.h"
#include "win32windowfixture.h"

namespace rb::platform::win32::testing {
namespace {

std::wstring window_text(HWND window) {
    // GetWindowTextLengthW does not count the terminating null, so one more unit is reserved, and
    // the resize then cuts the string to the count really copied. For "load" that is 5 units
    // reserved and 4 kept; an empty window text gives an empty string.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring class_of(HWND window) {
    // The array starts zeroed, so a failed GetClassNameW call gives an empty string instead of
    // stray characters.
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Takes the child's screen rectangle and maps it into the parent's client coordinates. The RECT is
// passed as two POINTs, its top left and bottom right corners, hence the count of 2. With the
// client origin at screen (13, 36), a child at (23, 56) comes out at (10, 20).
RECT client_rect_of(HWND child, HWND parent) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

using MainWindowTest = WindowTest;

// Checks position and size without fixing a frame thickness, which differs between systems: the
// client size is given, AdjustWindowRect adds the frame for the window's real style, and the outer
// rectangle must match that sum.
TEST_F(MainWindowTest, HasItsTitleClientSizeAndOuterCorner) {
    EXPECT_EQ(window_text(main), L"Kestrova Ringblocker");
    RECT client{};
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 550);
    EXPECT_EQ(client.bottom, 720);
    RECT outer{};
    GetWindowRect(main, &outer);
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.top, 10);
    // The frame lies outside the client area, as AdjustWindowRect says.
    RECT expected{0, 0, 550, 720};
    // The FALSE says that the window has no menu bar, which would otherwise add to the height.
    AdjustWindowRect(&expected, static_cast<DWORD>(GetWindowLongW(main, GWL_STYLE)), FALSE);
    EXPECT_EQ(outer.right - outer.left, expected.right - expected.left);
    EXPECT_EQ(outer.bottom - outer.top, expected.bottom - expected.top);
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    // The left and top of the grown rectangle are zero or negative, so subtracting them moves
    // inwards from the corner. A frame 3 wide under a caption 26 high would put the client origin
    // at (13, 36).
    EXPECT_EQ(origin.x, 10 - expected.left);
    EXPECT_EQ(origin.y, 10 - expected.top);
}

// Looks at the frame twice: first at the style bits, then at what the window answers to hit tests
// over its frame, since a window procedure could answer otherwise than its styles suggest.
TEST_F(MainWindowTest, CanBeMovedAndClosedButNotSizedMinimisedOrMaximised) {
    const auto style = static_cast<DWORD>(GetWindowLongW(main, GWL_STYLE));
    // WS_CAPTION is made of two bits, so the masked value is compared with the whole constant; a
    // test for non-zero would pass with just one of them set.
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_NE(style & WS_SYSMENU, 0U);
    EXPECT_EQ(style & WS_THICKFRAME, 0U);
    EXPECT_EQ(style & WS_MINIMIZEBOX, 0U);
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0U);
    EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);
    EXPECT_EQ(GetParent(main), nullptr);

    // Every point of the frame and caption: a close box, a caption to move
    // it by, and nowhere to size, minimise or maximise it.
    RECT outer{};
    GetWindowRect(main, &outer);
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    std::vector<LRESULT> hits;
    auto probe = [&](int x, int y) {
        // WM_NCHITTEST takes screen coordinates, packed as two 16-bit halves. SendMessageW returns
        // the answer at once, so no messages need to be pumped here.
        hits.push_back(SendMessageW(main, WM_NCHITTEST, 0, MAKELPARAM(x, y)));
    };
    // Every other pixel: no box or border is narrower than two.
    for (int y = outer.top; y < origin.y; y += 2) {
        for (int x = outer.left; x < outer.right; x += 2) {
            probe(x, y);
        }
    }
    // Below the caption the outermost pixel columns are enough, for a sizing border would answer
    // there. The right and bottom of a RECT lie just outside it, hence the - 1 here and in the
    // bottom row.
    for (int y = origin.y; y < outer.bottom; y += 7) {
        probe(outer.left, y);
        probe(outer.right - 1, y);
    }
    for (int x = outer.left; x < outer.right; x += 7) {
        probe(x, outer.bottom - 1);
    }
    auto has = [&hits](LRESULT code) { return std::count(hits.begin(), hits.end(), code) > 0; };
    // These three must be found, which also shows that the probes really reached the frame;
    // without them the absences checked next could pass on an empty or misplaced scan.
    EXPECT_TRUE(has(HTCLOSE));
    EXPECT_TRUE(has(HTCAPTION));
    EXPECT_TRUE(has(HTSYSMENU));
    for (const LRESULT code : {HTMINBUTTON, HTMAXBUTTON, HTLEFT, HTRIGHT, HTTOP, HTBOTTOM,
                               HTTOPLEFT, HTTOPRIGHT, HTBOTTOMLEFT, HTBOTTOMRIGHT}) {
        EXPECT_FALSE(has(code)) << "hit-test code " << code;
    }
}

// Opens a platform of its own instead of using the fixture, so that the window can be looked at
// straight after open_main_window, while it has no children.
TEST(MainWindowOpening, IsVisibleBeforeAnyControlExists) {
    Win32ShellPlatform platform;
    ASSERT_TRUE(platform.open_main_window(shell::kMainWindow));
    const HWND main = platform.main_window();
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(GetWindow(main, GW_CHILD), nullptr);
}

TEST_F(MainWindowTest, HasTheFaceColourTheArrowAndOurIcon) {
    // A class background may be a system colour index plus one instead of a brush handle. The
    // added one keeps index 0 apart from "no brush".
    EXPECT_EQ(GetClassLongPtrW(main, GCLP_HBRBACKGROUND),
              static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(main, GCLP_HCURSOR)),
              LoadCursorW(nullptr, IDC_ARROW));
    // A free spot of the client area shows the face colour.
    const std::vector<std::uint32_t> corner = shown_pixels(main, 550, 720);
    // The pixels lie row by row, 550 to a row, so this is x 540, y 700: index 385540, near the
    // bottom right corner.
    EXPECT_EQ(corner[static_cast<std::size_t>(700) * 550 + 540], face_colour());
    // Our icon resource, in both sizes the system asks for.
    const auto shared = [](int w, int h) {
        // LR_SHARED gives the same handle when the same resource is loaded again, which is what
        // lets the handles be compared with those of the class.
        return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                             MAKEINTRESOURCEW(RB_ICON_ID), IMAGE_ICON,
                                             GetSystemMetrics(w), GetSystemMetrics(h), LR_SHARED));
    };
    const HICON large = shared(SM_CXICON, SM_CYICON);
    const HICON small = shared(SM_CXSMICON, SM_CYSMICON);
    // Were the resource absent, both sides of the next comparison could be null and agree, so this
    // is settled first.
    ASSERT_NE(large, nullptr) << "the test program carries the icon resource";
    EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(main, GCLP_HICON)), large);
    EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(main, GCLP_HICONSM)), small);
}

TEST_F(MainWindowTest, HasTheControlsInCreationOrderWithTheirNumbersAndRectangles) {
    std::vector<int> order;
    // GetWindow walks the siblings from the top of the z-order downwards, so the numbers collected
    // show the order of the windows as well as which ones exist. An extra or doubled child makes
    // the lists differ.
    for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        order.push_back(GetDlgCtrlID(child));
    }
    std::vector<int> expected;
    for (const shell::ControlSpec& spec : shell::kControls) {
        expected.push_back(spec.number);
    }
    EXPECT_EQ(order, expected);
    for (const shell::ControlSpec& spec : shell::kControls) {
        const HWND child = control(spec.number);
        ASSERT_NE(child, nullptr) << spec.number;
        EXPECT_EQ(GetDlgItem(main, spec.number), child);
        EXPECT_EQ(GetParent(child), main);
        EXPECT_TRUE(IsWindowVisible(child));
        // Compared in client coordinates, as the layout table gives them. The table holds width
        // and height where a RECT holds edges, hence the subtractions.
        const RECT r = client_rect_of(child, main);
        EXPECT_EQ(r.left, spec.rect.x) << spec.number;
        EXPECT_EQ(r.top, spec.rect.y) << spec.number;
        EXPECT_EQ(r.right - r.left, spec.rect.width) << spec.number;
        EXPECT_EQ(r.bottom - r.top, spec.rect.height) << spec.number;
    }
}

TEST_F(MainWindowTest, EachControlIsOfItsKindWithItsStyleAndText) {
    for (const shell::ControlSpec& spec : shell::kControls) {
        const HWND child = control(spec.number);
        ASSERT_NE(child, nullptr);
        const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
        const auto ex_style = static_cast<DWORD>(GetWindowLongW(child, GWL_EXSTYLE));
        EXPECT_EQ(style & WS_BORDER, 0U) << spec.number;
        EXPECT_EQ(ex_style & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), 0U) << spec.number;
        switch (spec.kind) {
            case shell::ControlKind::kStaticText:
                // System class names are compared without regard to case; the class name of our
                // own image control has to match exactly.
                EXPECT_EQ(_wcsicmp(class_of(child).c_str(), L"Static"), 0);
                // SS_LEFT is zero, so it cannot be tested as a bit: the type field is masked out
                // and compared whole. The same goes for BS_PUSHBUTTON below.
                EXPECT_EQ(style & SS_TYPEMASK, static_cast<DWORD>(SS_LEFT));
                EXPECT_NE(style & SS_NOPREFIX, 0U) << "'&' is shown as it is";
                EXPECT_EQ(window_text(child), L"");
                break;
            case shell::ControlKind::kPushButton:
                EXPECT_EQ(_wcsicmp(class_of(child).c_str(), L"Button"), 0);
                EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
                EXPECT_EQ(window_text(child),
                          spec.number == shell::kLoadButton ? L"load" : L"save");
                break;
            case shell::ControlKind::kImage:
                EXPECT_EQ(class_of(child), ImageControl::kClassName);
                // Without CS_DBLCLKS in its class a window gets no double-click messages, just a
                // second button press.
                EXPECT_NE(GetClassLongW(child, GCL_STYLE) & CS_DBLCLKS, 0U);
                break;
        }
    }
}

// Face name and weight must be those of the stock font, but the height is left out of the
// comparison. What bounds it is the log display: a line of 13 pixels makes 78 for six lines and
// passes, one of 14 makes 84 and fails.
TEST_F(MainWindowTest, TextsAndButtonsUseTheDefaultGuiFont) {
    LOGFONTW stock{};
    // GetObjectW returns the number of bytes it stored, so a full LOGFONTW is confirmed before its
    // fields are read.
    ASSERT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock),
              static_cast<int>(sizeof stock));
    HFONT first = nullptr;
    for (const int number :
         {shell::kLogDisplay, shell::kCoordinateDisplay, shell::kLoadButton, shell::kSaveButton}) {
        const auto font = reinterpret_cast<HFONT>(SendMessageW(control(number), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr) << number;
        if (!first) {
            first = font;
        }
        EXPECT_EQ(font, first) << "one font for all controls";
        LOGFONTW used{};
        ASSERT_EQ(GetObjectW(font, sizeof used, &used), static_cast<int>(sizeof used));
        EXPECT_STREQ(used.lfFaceName, stock.lfFaceName);
        EXPECT_EQ(used.lfWeight, stock.lfWeight);
    }
    // Six lines fit into the 80-pixel log display.
    EXPECT_LE(ControlFont::line_height(first) * 6, 80);
}

TEST_F(MainWindowTest, SetTextReplacesTheWholeTextFromUtf8) {
    platform.set_text(shell::kLogDisplay, "> \r\n> \r\nready...\r\n");
    EXPECT_EQ(window_text(control(shell::kLogDisplay)), L"> \r\n> \r\nready...\r\n");
    // The literal is split after \xA4 because the following d is a hexadecimal digit and would be
    // read as part of the escape.
    platform.set_text(shell::kLogDisplay,
                      "Problem: Datei besch\xC3\xA4"
                      "digt & mehr");
    EXPECT_EQ(window_text(control(shell::kLogDisplay)), L"Problem: Datei besch\u00e4digt & mehr");
    platform.set_text(shell::kCoordinateDisplay, "120 , 37");
    EXPECT_EQ(window_text(control(shell::kCoordinateDisplay)), L"120 , 37");
    platform.set_text(shell::kCoordinateDisplay, "");
    EXPECT_EQ(window_text(control(shell::kCoordinateDisplay)), L"");
    // Not a static text, or no control at all: nothing happens.
    platform.set_text(shell::kLoadButton, "gone");
    platform.set_text(77, "nobody");
    EXPECT_EQ(window_text(control(shell::kLoadButton)), L"load");
}

TEST_F(MainWindowTest, ATextIsOnScreenWhenSetTextReturns) {
    const HWND display = control(shell::kCoordinateDisplay);
    // Counts the pixels of the display that differ from the face colour. It reads the screen anew
    // at each call, and no messages are pumped between set_text and the count, so the drawing has
    // to be done inside set_text.
    auto ink = [&] {
        const std::vector<std::uint32_t> shown = shown_pixels(display, 150, 24);
        return std::count_if(shown.begin(), shown.end(),
                             [](std::uint32_t p) { return p != face_colour(); });
    };
    EXPECT_EQ(ink(), 0);
    platform.set_text(shell::kCoordinateDisplay, "511 , 511");
    EXPECT_GT(ink(), 0) << "drawn without a poll";
    platform.set_text(shell::kCoordinateDisplay, "");
    // Clearing has to wipe the old glyphs at once too, not just change the stored text.
    EXPECT_EQ(ink(), 0);
}

TEST_F(MainWindowTest, LinesThatDoNotFitAreCutAtTheBottom) {
    // Seven lines in a display made for six: the seventh's band stays empty,
    // the sixth is drawn.
    const HWND log = control(shell::kLogDisplay);
    const int line =
        ControlFont::line_height(reinterpret_cast<HFONT>(SendMessageW(log, WM_GETFONT, 0, 0)));
    ASSERT_GT(line, 0);
    platform.set_text(shell::kLogDisplay, "W1\r\nW2\r\nW3\r\nW4\r\nW5\r\nW6\r\nW7\r\nW8\r\n");
    const std::vector<std::uint32_t> shown = shown_pixels(log, 400, 80);
    // Counts drawn pixels in the rows from top up to but not including bottom, and stops at row
    // 80, the end of the captured picture.
    auto ink_in_rows = [&](int top, int bottom) {
        int count = 0;
        for (int y = top; y < std::min(bottom, 80); ++y) {
            for (int x = 0; x < 400; ++x) {
                count += shown[static_cast<std::size_t>(y) * 400 + x] != face_colour() ? 1 : 0;
            }
        }
        return count;
    };
    // At a line height of 13 the sixth line takes rows 65 to 77. The check after it then looks at
    // row 79 alone, which must be empty because a seventh line would end at 91. At a height of 11
    // it would end at 77, so ink is expected there instead.
    EXPECT_GT(ink_in_rows(5 * line, 6 * line), 0) << "the sixth line";
    EXPECT_EQ(ink_in_rows(6 * line + 1, 80) > 0, 7 * line < 80)
        << "only what fits of a seventh line";
}

}  // namespace
}  // namespace rb::platform::win32::testing
