// The image control: a child window of its own class that paints the
// current pixels of the image it was given at its top-left corner,
// unscaled and unconverted (our 0xFFRRGGBB words are a top-down 32-bit
// DIB as they are), and hands the mouse presses, releases, double presses
// (the class has CS_DBLCLKS) and moves on it to the shell's ControlInput,
// which queues the control events; the system's drag rectangle (SM_CXDRAG,
// SM_CYDRAG) is the drag distance. While a press is held the control keeps
// the pointer (SetCapture). Showing repaints before it returns: the whole image, or for a
// change only the part that changed. With no image it shows the
// window's face colour. At a density other than 96 dpi the control and the
// image it shows are grown by dpi / 96, by nearest neighbour
// (shell/dpiscale.h: the screen pixel at offset s shows image pixel
// floor(s x 96 / dpi)), from a grown copy kept beside the image. The image
// is not owned: it must outlive its showing. It never takes the keyboard
// focus.
#pragma once

#include <windows.h>

#include <optional>

#include "preview/image.h"
#include "preview/pixelrect.h"
#include "shell/controlinput.h"
#include "shell/windowlayout.h"
#include "win32eventpointer.h"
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
    // rect: the layout's, grown here by dpi / 96. pairing: the window's,
    // which says which double presses are one (none: every one is).
    // pointer: the window's, forgotten when the control's hold on the
    // pointer ends (the messages that said where it is came only because
    // of the hold).
    ImageControl(HWND parent, int number, const shell::Rect& rect, EventQueue& events, int dpi = 96,
                 shell::PressPairing* pairing = nullptr, EventPointer* pointer = nullptr);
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
    // The window moved to another density: the control is laid out and
    // painted anew at it.
    void set_dpi(int dpi, const shell::Rect& rect);
    int dpi() const { return dpi_; }

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    void paint();
    // Whether the client area is the image's size, grown.
    bool has_size_of(const preview::Image& image) const;
    // The grown copy made anew from the whole image.
    void grow_whole();
    // Keeps the pointer while the input holds a press, lets it go after.
    void follow_holding();

    HWND window_ = nullptr;
    // What the presses mean is the shell's rule; the messages only feed it.
    shell::ControlInput input_;
    const preview::Image* image_ = nullptr;
    int dpi_ = 96;
    EventPointer* pointer_ = nullptr;
    // The image grown, while the density is not 96 dpi.
    std::optional<preview::Image> grown_;
};

}  // namespace rb::platform::win32
