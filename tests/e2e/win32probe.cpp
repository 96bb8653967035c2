// What the Windows end-to-end test cannot see from the X server: finds a
// top-level window by its title (another process's, through the shared
// Wine server) and prints what the system says of it, one "key values"
// line each, text as UTF-8.
//   win32probe TITLE
//     window L T R B        the outer rectangle, screen coordinates
//     client X Y W H        the client area's screen origin and its size
//     work-area L T R B     the work area of the window's monitor
//     monitor L T R B       that monitor's rectangle
//     dpi N                 the window's density as the system says it
//     close X Y             a screen point on the close box (WM_NCHITTEST)
//     style S exstyle E     the window's styles, hexadecimal
//     focus N               the control number of the focused child, 0 for none
//     control-N X Y W H     each child by its control number, client coordinates
//     text-N TEXT           a static child's text, its line ends as " | "
//   win32probe --name-box TITLE
//     name-box TEXT         what the file dialog's file-name box holds
//   win32probe --set-work-area L T R B
//     makes that the primary monitor's work area, as a taskbar of that
//     size would, and tells every window (WM_SETTINGCHANGE)
//   win32probe --hold-desktop W H READY_FILE TITLE
//     run inside a new virtual desktop: waits until its monitor is W x H,
//     creates READY_FILE, then keeps the desktop until a window of that
//     title has come and gone (at most kHoldSeconds)
//   win32probe --desktop NAME ...
//     the same in the desktop of that name (a Wine virtual desktop, whose
//     windows the default desktop does not see)
// Exit status 0 found, 1 not found, 2 usage.
#include <windows.h>

#include <dlgs.h>

#include <cstdio>
#include <string>

namespace {

// Looked for this far in from the right edge of the window.
constexpr int kCloseBoxSearch = 80;
constexpr int kCloseBoxInset = 4;
constexpr int kMostTextUnits = 4096;
constexpr DWORD kHoldMilliseconds = 20'000;
constexpr DWORD kHoldSeconds = 120;
constexpr DWORD kPollMilliseconds = 50;

std::string utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                            size, nullptr, nullptr);
    }
    return out;
}

// A point of the caption row, from the right, that the window itself calls
// its close box: the row halfway between the outer top and the client
// area's top.
bool find_close_box(HWND window, const RECT& outer, const POINT& client_origin, POINT& found) {
    const int y = (outer.top + client_origin.y) / 2;
    for (int x = outer.right - 1; x > outer.right - kCloseBoxSearch; --x) {
        const LRESULT hit = SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
        if (hit == HTCLOSE) {
            found = POINT{x, y};
            return true;
        }
    }
    return false;
}

std::wstring text_of(HWND window) {
    // WM_GETTEXT itself: GetWindowTextW does not ask another process's
    // controls for their text.
    std::wstring text(kMostTextUnits, L'\0');
    const LRESULT length =
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}

BOOL CALLBACK describe_child(HWND child, LPARAM parent_value) {
    const auto parent = reinterpret_cast<HWND>(parent_value);
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    const int number = GetDlgCtrlID(child);
    std::printf("control-%d %ld %ld %ld %ld\n", number, r.left, r.top, r.right - r.left,
                r.bottom - r.top);
    wchar_t type[32] = {};
    GetClassNameW(child, type, 32);
    if (std::wstring(type) == L"Static") {
        std::string text = utf8(text_of(child));
        for (std::size_t at = text.find("\r\n"); at != std::string::npos;
             at = text.find("\r\n", at)) {
            text.replace(at, 2, " | ");
        }
        std::printf("text-%d %s\n", number, text.c_str());
    }
    return TRUE;
}

int describe_window(HWND window) {
    RECT outer{};
    RECT client{};
    POINT origin{0, 0};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    ClientToScreen(window, &origin);
    std::printf("window %ld %ld %ld %ld\n", outer.left, outer.top, outer.right, outer.bottom);
    std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& w = monitor.rcWork;
        const RECT& m = monitor.rcMonitor;
        std::printf("work-area %ld %ld %ld %ld\n", w.left, w.top, w.right, w.bottom);
        std::printf("monitor %ld %ld %ld %ld\n", m.left, m.top, m.right, m.bottom);
    }
    std::printf("dpi %u\n", GetDpiForWindow(window));
    POINT close{};
    if (find_close_box(window, outer, origin, close)) {
        // A few pixels in from the edge found, well inside the box.
        std::printf("close %ld %ld\n", close.x - kCloseBoxInset, close.y);
    }
    std::printf("style %lx exstyle %lx\n",
                static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE)));
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    int focus = 0;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui) && gui.hwndFocus &&
        gui.hwndFocus != window) {
        focus = GetDlgCtrlID(gui.hwndFocus);
    }
    std::printf("focus %d\n", focus);
    EnumChildWindows(window, describe_child, reinterpret_cast<LPARAM>(window));
    return 0;
}

int describe_name_box(HWND dialog) {
    HWND box = GetDlgItem(dialog, cmb13);
    if (!box) {
        box = GetDlgItem(dialog, edt1);
    }
    if (!box) {
        return 1;
    }
    std::printf("name-box %s\n", utf8(text_of(box)).c_str());
    return 0;
}

bool primary_monitor_is(int width, int height) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    return GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info) &&
           info.rcMonitor.right - info.rcMonitor.left == width &&
           info.rcMonitor.bottom - info.rcMonitor.top == height;
}

int hold_desktop(int width, int height, const wchar_t* ready_file, const wchar_t* title) {
    for (DWORD waited = 0; !primary_monitor_is(width, height); waited += kPollMilliseconds) {
        if (waited > kHoldMilliseconds) {
            return 1;
        }
        Sleep(kPollMilliseconds);
    }
    const HANDLE ready = CreateFileW(ready_file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) {
        return 1;
    }
    CloseHandle(ready);
    bool seen = false;
    for (DWORD waited = 0; waited < kHoldSeconds * 1000; waited += kPollMilliseconds) {
        const bool there = FindWindowW(nullptr, title) != nullptr;
        if (seen && !there) {
            return 0;
        }
        seen = seen || there;
        Sleep(kPollMilliseconds);
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 6 && std::wstring(argv[1]) == L"--hold-desktop") {
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        return hold_desktop(_wtoi(argv[2]), _wtoi(argv[3]), argv[4], argv[5]);
    }
    if (argc >= 3 && std::wstring(argv[1]) == L"--desktop") {
        // Before the thread has any window: then it may change desktops.
        HDESK desktop = OpenDesktopW(argv[2], 0, FALSE, GENERIC_ALL);
        if (!desktop || !SetThreadDesktop(desktop)) {
            std::fputs("win32probe: no such desktop\n", stderr);
            return 1;
        }
        argc -= 2;
        argv += 2;
    }
    if (argc == 6 && std::wstring(argv[1]) == L"--set-work-area") {
        RECT work{_wtoi(argv[2]), _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5])};
        return SystemParametersInfoW(SPI_SETWORKAREA, 0, &work, SPIF_SENDCHANGE) ? 0 : 1;
    }
    const bool name_box = argc == 3 && std::wstring(argv[1]) == L"--name-box";
    if (argc != 2 && !name_box) {
        std::fputs("usage: win32probe [--desktop NAME] [--name-box] TITLE\n", stderr);
        return 2;
    }
    // Aware of every monitor's density, as the tool is: the system then
    // tells the tool's real pixels rather than 96-dpi ones.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const HWND window = FindWindowW(nullptr, argv[argc - 1]);
    if (!window) {
        return 1;
    }
    return name_box ? describe_name_box(window) : describe_window(window);
}
