/*
 * Puts a real main window on screen, sends it synthetic input and reads back what it shows. The
 * window is opened, filled with its controls and left to go quiet before a test body starts, and
 * is destroyed afterwards. The mouse and keyboard helpers return once the input is sent, without
 * waiting for the window to handle it. A test therefore calls settle after its input, which polls
 * the shared platform member and returns the shell events that came out, before it looks at state
 * or pixels.
 */
#include "win32windowfixture.h"

#include "shell/windowlayout.h"

namespace rb::platform::win32::testing {

namespace {

// Quiet for this many polls in a row, a millisecond apart, means settled.
constexpr int kQuietPolls = 30;
// No window test needs more polls than this to settle.
constexpr int kMostPolls = 5000;
// The top byte of a 32-bit BI_RGB pixel carries no colour and may hold anything, so it is cleared
// before pixels are compared.
constexpr std::uint32_t kRgbMask = 0x00FFFFFF;

}  // namespace

void WindowTest::SetUp() {
    ASSERT_TRUE(platform.open_main_window(shell::kMainWindow));
    for (const shell::ControlSpec& spec : shell::kControls) {
        platform.create_control(spec);
    }
    main = platform.main_window();
    ASSERT_NE(main, nullptr);
    SetForegroundWindow(main);
    SetFocus(main);
    // Far from the window, so that nothing starts under the pointer.
    move_to(POINT{1000, 900});
    // The events from opening, focusing and the pointer move are dropped here, so they do not turn
    // up in a test's own first settle.
    settle();
}

void WindowTest::TearDown() {
    platform.destroy_main_window();
}

std::vector<shell::PolledEvent> WindowTest::settle() {
    std::vector<shell::PolledEvent> events;
    int quiet = 0;
    for (int polls = 0; polls < kMostPolls && quiet < kQuietPolls; ++polls) {
        const shell::PolledEvent event = platform.poll_event();
        const bool is_event =
            event.number == shell::kEventCloseRequest || event.number == shell::kEventControl ||
            event.number == shell::kEventKey || event.number == shell::kEventDrop ||
            shell::is_control_key_event(event.number);
        if (is_event) {
            events.push_back(event);
        }
        // Timers of the controls (a button's hot-tracking) keep coming; only
        // events and input still waiting count as not yet quiet.
        if (is_event || HIWORD(GetQueueStatus(QS_INPUT)) != 0) {
            // One event after 29 quiet polls starts the count again at 0. The high word of the
            // queue status is what waits now, the low word only what is new since the last look.
            quiet = 0;
        } else {
            ++quiet;
            Sleep(1);
        }
    }
    return events;
}

POINT WindowTest::on_screen(HWND window, int x, int y) {
    POINT at{x, y};
    ClientToScreen(window, &at);
    return at;
}

void WindowTest::move_to(POINT at) {
    SetCursorPos(at.x, at.y);
}

void WindowTest::mouse(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

void WindowTest::click(POINT at) {
    move_to(at);
    mouse(MOUSEEVENTF_LEFTDOWN);
    mouse(MOUSEEVENTF_LEFTUP);
}

void WindowTest::key(WORD vk, std::vector<WORD> held) {
    std::vector<INPUT> inputs;
    auto add = [&inputs](WORD code, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(code, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (const WORD modifier : held) {
        add(modifier, false);
    }
    add(vk, false);
    add(vk, true);
    // Released in reverse: held {Ctrl, Shift} gives Ctrl down, Shift down, key down, key up, Shift
    // up, Ctrl up.
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        add(*it, true);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::vector<std::uint32_t> WindowTest::shown_pixels(HWND window, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so words[0] is the top left pixel.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        const HGDIOBJ before = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
        // GDI may batch drawing, so the blit has to be finished before the bits are read directly.
        GdiFlush();
        const auto* words = static_cast<const std::uint32_t*>(bits);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = words[i] & kRgbMask;
        }
        // A bitmap still selected into a device context cannot be deleted, so the earlier one goes
        // back first.
        SelectObject(memory, before);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(window, source);
    return pixels;
}

std::uint32_t WindowTest::face_colour() {
    // COLORREF is 0x00BBGGRR; the pixels are 0x00RRGGBB.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    return (static_cast<std::uint32_t>(GetRValue(face)) << 16U) |
           (static_cast<std::uint32_t>(GetGValue(face)) << 8U) | GetBValue(face);
}

}  // namespace rb::platform::win32::testing
