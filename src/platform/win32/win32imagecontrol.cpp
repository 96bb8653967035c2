/*
 * Shows an image in a child window and passes the mouse messages it gets to input_. At the layout
 * DPI the image itself is painted; at any other, a scaled copy kept in grown_. The control holds
 * only a pointer to the image, so the image must live as long as it is shown. show_image sets
 * image and copy and fits the window to them, show_change refreshes a part, and WM_PAINT draws
 * what is there. Window and object find each other through GWLP_USERDATA and window_.
 */
#include "win32imagecontrol.h"

#include <windowsx.h>

#include <algorithm>

#include "shell/dpiscale.h"

namespace rb::platform::win32 {

namespace {

constexpr WORD kBitsPerPixel = 32;

// Our pixels as a DIB: 32 bits, BI_RGB (the top byte is not read), rows
// top-down (a negative height).
BITMAPINFO describe(const preview::Image& image) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width();
    info.bmiHeader.biHeight = -image.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = kBitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

bool ImageControl::register_class(HINSTANCE instance) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A later control finds the class registered already; registering the same name again would
    // fail.
    if (GetClassInfoExW(instance, kClassName, &existing)) {
        return true;
    }
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    // Double clicks arrive as their own messages only with CS_DBLCLKS.
    type.style = CS_DBLCLKS;
    type.lpfnWndProc = &ImageControl::window_proc;
    type.hInstance = instance;
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // With no image the control shows the window's own background.
    type.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    type.lpszClassName = kClassName;
    return RegisterClassExW(&type) != 0;
}

ImageControl::ImageControl(HWND parent, int number, const shell::Rect& layout_rect,
                           EventQueue& events, int dpi, shell::PressPairing* pairing,
                           EventPointer* pointer)
    : input_(number, events, pairing), dpi_(dpi), pointer_(pointer) {
    const shell::Rect rect = shell::scaled_rect(layout_rect, dpi_);
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    // No window is made then; show_image, show_change, set_dpi and the destructor test window_
    // before they use it.
    if (!register_class(instance)) {
        return;
    }
    // WM_NCCREATE stores this object in the window, so window_ is set
    // there already.
    CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, rect.x, rect.y, rect.width,
                    rect.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(number)),
                    instance, this);
}

ImageControl::~ImageControl() {
    if (window_) {
        // Unlinked first, so that the messages DestroyWindow sends go to DefWindowProcW and not
        // into an object that is going away.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

// Makes grown_ match the whole of image_, or drops it where the image can be painted as it is. The
// copy is allocated anew only when its size changes, and its pixels are filled in every time.
void ImageControl::grow_whole() {
    if (!image_ || dpi_ == shell::kLayoutDpi) {
        grown_.reset();
        return;
    }
    const int width = shell::scaled_length(image_->width(), dpi_);
    const int height = shell::scaled_length(image_->height(), dpi_);
    if (!grown_ || grown_->width() != width || grown_->height() != height) {
        grown_ = shell::scaled_image_size(*image_, dpi_);
    }
    // The rectangle names the last column and row inside it, hence the - 1: a width of 300 means
    // columns 0 to 299.
    shell::scale_into(*image_, *grown_, {0, 0, width - 1, height - 1}, dpi_);
}

void ImageControl::show_image(const preview::Image* image) {
    if (!window_) {
        return;
    }
    image_ = image;
    if (!image_) {
        grown_.reset();
        // TRUE asks for the background, which WM_ERASEBKGND paints again now that image_ is null.
        InvalidateRect(window_, nullptr, TRUE);
        UpdateWindow(window_);
        return;
    }
    grow_whole();
    if (!has_size_of(*image_)) {
        SetWindowPos(window_, nullptr, 0, 0, shell::scaled_length(image_->width(), dpi_),
                     shell::scaled_length(image_->height(), dpi_),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // No erasing, as the image covers the control; UpdateWindow then paints at once instead of
    // when the queue runs empty.
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
}

// Takes the changed part in image pixels. The short way works only for the very image object on
// show, in a window that already has its size; anything else is shown as a whole.
void ImageControl::show_change(const preview::Image& image, const preview::PixelRect& changed) {
    if (!window_) {
        return;
    }
    if (&image != image_ || !has_size_of(image)) {
        show_image(&image);
        return;
    }
    preview::PixelRect part = changed;
    if (grown_) {
        // From here on part counts in pixels of the grown copy, the ones the window shows.
        part = shell::screen_part(changed, image, dpi_);
        shell::scale_into(image, *grown_, part, dpi_);
    }
    const int width = grown_ ? grown_->width() : image.width();
    const int height = grown_ ? grown_->height() : image.height();
    // What lies outside the change is on screen already.
    const RECT area{std::max(0, part.left), std::max(0, part.top), std::min(width, part.right + 1),
                    std::min(height, part.bottom + 1)};
    // A RECT stops before its right and bottom, so 1 was added to part's. In an image 15 wide, a
    // change over columns 10 to 19 gives 10 to 15; one over 20 to 29 gives left 20 and right 15,
    // and nothing is painted.
    if (area.left >= area.right || area.top >= area.bottom) {
        return;
    }
    InvalidateRect(window_, &area, FALSE);
    UpdateWindow(window_);
}

void ImageControl::set_dpi(int dpi, const shell::Rect& layout_rect) {
    if (!window_) {
        return;
    }
    dpi_ = dpi;
    const shell::Rect rect = shell::scaled_rect(layout_rect, dpi_);
    SetWindowPos(window_, nullptr, rect.x, rect.y, rect.width, rect.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // show_image scales the image for the new DPI and corrects the window's size if the scaled
    // layout_rect differs from the image's.
    if (image_) {
        show_image(image_);
    } else {
        InvalidateRect(window_, nullptr, TRUE);
    }
}

bool ImageControl::has_size_of(const preview::Image& image) const {
    RECT now{};
    GetClientRect(window_, &now);
    return now.right == shell::scaled_length(image.width(), dpi_) &&
           now.bottom == shell::scaled_length(image.height(), dpi_);
}

// Links object and window at WM_NCCREATE, then hands messages to handle. WM_NCCREATE goes there
// too, and DefWindowProcW's answer to it lets the creation go on. A window with no object linked
// gets the default treatment.
LRESULT CALLBACK ImageControl::window_proc(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        auto* self = static_cast<ImageControl*>(create->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<ImageControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    return self->handle(message, wparam, lparam);
}

LRESULT ImageControl::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            if (image_) {
                return 1;  // the image covers the whole control
            }
            break;
        case WM_LBUTTONDOWN:
            input_.press(shell::PointerButton::kLeft, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
            follow_holding();
            return 0;
        case WM_LBUTTONDBLCLK:
            // The second press of a double click comes here instead of as
            // WM_LBUTTONDOWN.
            input_.double_press(shell::PointerButton::kLeft, GET_X_LPARAM(lparam),
                                GET_Y_LPARAM(lparam));
            follow_holding();
            return 0;
        case WM_LBUTTONUP:
            input_.release(shell::PointerButton::kLeft);
            follow_holding();
            return 0;
        case WM_RBUTTONDOWN:
            input_.press(shell::PointerButton::kRight, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
            follow_holding();
            return 0;
        case WM_RBUTTONDBLCLK:
            input_.double_press(shell::PointerButton::kRight, GET_X_LPARAM(lparam),
                                GET_Y_LPARAM(lparam));
            follow_holding();
            return 0;
        case WM_RBUTTONUP:
            input_.release(shell::PointerButton::kRight);
            follow_holding();
            return 0;
        case WM_MOUSEMOVE:
            // The drag distances are read at each move, so a changed system setting counts at
            // once.
            input_.move(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam), (wparam & MK_LBUTTON) != 0,
                        {shell::DragDistance::Shape::kRectangle, GetSystemMetrics(SM_CXDRAG),
                         GetSystemMetrics(SM_CYDRAG)});
            return 0;
        case WM_CAPTURECHANGED:
            // Someone else took the pointer: the presses end here.
            if (reinterpret_cast<HWND>(lparam) != window_) {
                // The ReleaseCapture in follow_holding also leads here, but by then input_ holds
                // nothing.
                input_.capture_lost();
                if (pointer_) {
                    pointer_->forget();
                }
            }
            return 0;
        case WM_NCDESTROY:
            window_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

void ImageControl::paint() {
    // BeginPaint and EndPaint run even with nothing to draw: they mark the area as painted, and
    // without them WM_PAINT would keep coming.
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window_, &paint);
    if (dc && image_) {
        const preview::Image& shown = grown_ ? *grown_ : *image_;
        const BITMAPINFO info = describe(shown);
        // The whole image, clipped by the system to the part that needs
        // painting.
        SetDIBitsToDevice(
            dc, 0, 0, static_cast<DWORD>(shown.width()), static_cast<DWORD>(shown.height()), 0, 0,
            0, static_cast<UINT>(shown.height()), shown.pixels().data(), &info, DIB_RGB_COLORS);
    }
    EndPaint(window_, &paint);
}

// Brings the mouse capture in line with input_, so it has to run after input_ has taken the button
// message. It acts only on a difference: if input_ still holds the pointer after one of two
// buttons is up, the capture stays.
void ImageControl::follow_holding() {
    // Moves and the release reach the control also outside it while a
    // button is held, as they would for a drag.
    const bool holding = GetCapture() == window_;
    if (input_.holds_pointer() && !holding) {
        SetCapture(window_);
    } else if (!input_.holds_pointer() && holding) {
        ReleaseCapture();
    }
}

}  // namespace rb::platform::win32
