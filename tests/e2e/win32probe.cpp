// What the Windows end-to-end test cannot see from the X server: finds the
// top-level window with the given title (another process's, through the
// shared Wine server) and prints its geometry as the system reports it,
// one "key values" line each:
//   window L T R B        the outer rectangle, screen coordinates
//   client X Y W H        the client area's screen origin and its size
//   close X Y             a screen point on the close box (WM_NCHITTEST)
//   style S exstyle E     the window's styles, hexadecimal
//   focus N               the control number of the focused child, 0 for none
// Usage: win32probe TITLE. Exit status 0 found, 1 not found, 2 usage.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Looked for this far in from the right edge of the window.
constexpr int kCloseBoxSearch = 80;
constexpr int kCloseBoxInset = 4;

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

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: win32probe TITLE\n", stderr);
        return 2;
    }
    HWND window = FindWindowW(nullptr, argv[1]);
    if (!window) {
        return 1;
    }
    RECT outer{};
    RECT client{};
    POINT origin{0, 0};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    ClientToScreen(window, &origin);
    std::printf("window %ld %ld %ld %ld\n", outer.left, outer.top, outer.right, outer.bottom);
    std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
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
    return 0;
}
