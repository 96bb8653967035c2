// The least a Windows program must do to learn, within a second, that the
// pointer has jumped out of its window when the system tells it nothing:
// one window, a wait for messages bounded to a second while the pointer was
// last seen in it (a motion message put it there), and on each timeout one
// look where the pointer is; once a look finds it outside, the wait is
// unbounded again. tools/measure-wakeups.py measures it beside
// the desktop tool under the same conditions, so that what the tool's own
// wait costs can be told from what the system charges for the look.
//   wakeprobe [--no-look]
//     --no-look   the wait bounded always, without the look: what the bound
//                 alone costs
// The window is titled kTitle, its client area kClientSize square at
// kCorner; closing it ends the program. Exit status 0; 1 when the window
// cannot be opened; 2 for usage.
#include <windows.h>

#include <windowsx.h>

#include <cwchar>

namespace {

constexpr const wchar_t* kTitle = L"Ringblocker wake probe";
constexpr const wchar_t* kClassName = L"RingblockerWakeProbe";
constexpr int kClientSize = 512;
constexpr int kCorner = 100;
// The bound the desktop tool's wait has while the pointer was last seen in
// its client area.
constexpr DWORD kWaitMilliseconds = 1000;

// Whether the pointer was last seen in the client area, and where that
// area's corner is on the screen (the window tells when it moves; its size
// is fixed), so that a look costs only the question where the pointer is.
bool pointer_inside = false;
POINT client_corner{};

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_MOUSEMOVE) {
        pointer_inside = true;
    } else if (message == WM_MOVE) {
        client_corner = POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    } else if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND open_window(HINSTANCE instance) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = &window_proc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kClassName;
    if (!RegisterClassW(&window_class)) {
        return nullptr;
    }
    constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT outer{0, 0, kClientSize, kClientSize};
    AdjustWindowRect(&outer, kStyle, FALSE);
    return CreateWindowExW(0, kClassName, kTitle, kStyle | WS_VISIBLE, kCorner, kCorner,
                           outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                           instance, nullptr);
}

// Every message waiting, handled; false once the window has gone.
bool handle_pending() {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    bool look = true;
    for (int i = 1; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--no-look") == 0) {
            look = false;
        } else {
            return 2;
        }
    }
    if (!open_window(GetModuleHandleW(nullptr))) {
        return 1;
    }
    while (handle_pending()) {
        // Wakes for a message, or after the bound to look.
        while (MsgWaitForMultipleObjectsEx(0, nullptr,
                                           pointer_inside || !look ? kWaitMilliseconds : INFINITE,
                                           QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_TIMEOUT) {
            POINT at{};
            if (look && GetCursorPos(&at)) {
                pointer_inside = at.x >= client_corner.x && at.y >= client_corner.y &&
                                 at.x < client_corner.x + kClientSize &&
                                 at.y < client_corner.y + kClientSize;
            }
        }
    }
    return 0;
}
