// The image control: a child window of its own class that paints the
// current pixels of the image it was given at its top-left corner,
// unscaled and unconverted (our 0xFFRRGGBB words are a top-down 32-bit
// DIB as they are), and reports mouse clicks on it as control events:
// left press 0, right release 1, the second press of a left double click 2
// and of a right double click 3 (the class has CS_DBLCLKS), and 14002 once
// per press when the held left button moves past the system's drag
// distance. Showing repaints before it returns: the whole image, or for a
// change only the part that changed. With no image it shows the
// window's face colour. The image is not owned: it must outlive its
// showing. It never takes the keyboard focus.
#pragma once

#include <windows.h>

#include "preview/image.h"
#include "preview/pixelrect.h"
#include "shell/windowlayout.h"
#include "win32eventqueue.h"

namespace rb::platform::win32 {

class ImageControl {
public:
    static constexpr const wchar_t* kClassName = L"RingblockerImageControl";

    // Registers the window class once for the process; false when it
    // cannot be registered.
    static bool register_class(HINSTANCE instance);

    // Creates the control as a child of parent with the control number as
    // its identifier; check created().
    ImageControl(HWND parent, int number, const shell::Rect& rect, EventQueue& events);
    ~ImageControl();
    ImageControl(const ImageControl&) = delete;
    ImageControl& operator=(const ImageControl&) = delete;

    bool created() const { return window_ != nullptr; }
    HWND window() const { return window_; }
    const preview::Image* image() const { return image_; }

    // The control takes the image's size; null shows nothing.
    void show_image(const preview::Image* image);
    // The image shown has changed only inside changed: only that part is
    // painted again, and nothing is compared. Any other image is shown as
    // show_image shows it.
    void show_change(const preview::Image& image, const preview::PixelRect& changed);

    // Whether a pointer dx, dy away from the press has left the drag
    // rectangle: SM_CXDRAG and SM_CYDRAG are the pixels it may move to
    // either side before a drag begins.
    static bool beyond_drag_distance(int dx, int dy, int drag_x, int drag_y);

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    void paint();
    // Whether the client area is the image's size.
    bool has_size_of(const preview::Image& image) const;
    void press_left(LPARAM lparam, int type);
    void pointer_moved(WPARAM wparam, LPARAM lparam);
    void hold_pointer();
    void let_pointer_go();

    HWND window_ = nullptr;
    int number_;
    EventQueue& events_;
    const preview::Image* image_ = nullptr;
    // The left press that may become a drag, and whether it has.
    bool left_held_ = false;
    bool drag_reported_ = false;
    POINT press_{};
    // The right press whose release is a click, and whether it was the
    // second press of a double click (whose release is not another click).
    bool right_held_ = false;
    bool right_double_pressed_ = false;
};

}  // namespace rb::platform::win32
