#include "win32eventpointer.h"

#include <windowsx.h>

namespace rb::platform::win32 {

namespace {

// The mouse messages whose position is the client point under the pointer
// (the wheel's are screen points, and say nothing new of where it is).
bool has_client_position(UINT message) {
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
        case WM_XBUTTONDBLCLK:
            return true;
        default:
            return false;
    }
}

}  // namespace

void EventPointer::take(const MSG& msg, HWND main) {
    if (!main || !has_client_position(msg.message) ||
        (msg.hwnd != main && !IsChild(main, msg.hwnd))) {
        return;
    }
    // Signed: while a control holds the pointer, a point left of or above
    // it is negative.
    POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (ClientToScreen(msg.hwnd, &at)) {
        fresh_ = at;
    }
}

std::optional<POINT> EventPointer::answer() {
    const std::optional<POINT> at = fresh_;
    fresh_.reset();
    return at;
}

}  // namespace rb::platform::win32
