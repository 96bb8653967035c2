// The main window and its controls. The window: a caption with the system
// menu and the close box only (no minimise or maximise box, no sizing
// border), the client area of the given size with the frame outside it
// (AdjustWindowRect), the outer corner at the given screen position, the
// dialog-face background, the arrow pointer and our icon; shown as soon
// as it exists. A close request (close box, Close in the system menu,
// Alt+F4) is queued as an event and does not close the window. Controls
// are children numbered by their control number, all in the control font:
// static texts (left-aligned, wrapped at words, '&' shown as it is), push
// buttons (a press is queued as event type 0) and image controls. Tab and
// Shift+Tab go through an accelerator table and cycle the keyboard focus
// between the push buttons in creation order, also from no focus; Space
// presses the focused button (the button's own handling). A button that has
// the focus has it again when the window is active again after a dialog or
// another window; with no button focused, no control has it. Everything runs
// on the thread that made the window. The arrow keys and Return, with or
// without Shift, go through the same table and are queued as key events,
// whatever has the focus. Files dropped onto the window (DragAcceptFiles)
// are queued as a drop event with the first one's path. At a density other
// than 96 dpi (the window's own, per monitor) the client area, the
// controls and their font are the layout's grown by dpi / 96; when the
// window moves to another density (WM_DPICHANGED) it is laid out anew and
// takes the rectangle the system suggests.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "preview/image.h"
#include "shell/controlinput.h"
#include "shell/windowlayout.h"
#include "win32controlfont.h"
#include "win32eventpointer.h"
#include "win32eventqueue.h"
#include "win32imagecontrol.h"

namespace rb::platform::win32 {

class MainWindow {
public:
    static constexpr const wchar_t* kClassName = L"RingblockerMainWindow";
    static constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    // Commands of the accelerator table; far from every control number.
    static constexpr WORD kCommandNextButton = 0x7F01;
    static constexpr WORD kCommandPreviousButton = 0x7F02;
    // Key k of the shell's keys (shellevents.h): kCommandKeys + 2 k, and
    // one more with Shift.
    static constexpr WORD kCommandKeys = 0x7F10;
    // Shortcut i of the shell's table (shortcutkeys.h): kCommandShortcuts + i.
    static constexpr WORD kCommandShortcuts = 0x7F40;

    // Opens the window; check window().
    MainWindow(const shell::WindowSpec& spec, EventQueue& events);
    // Destroys the controls, then the window.
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND window() const { return window_; }
    // The child with this control number; null when none was made.
    HWND control(int number) const;
    HFONT control_font() const { return font_->handle(); }
    // The density the window is laid out for.
    int dpi() const { return dpi_; }
    // Where the window's own mouse messages say the pointer is; forgotten
    // here when the window is disabled or hidden.
    EventPointer& pointer() { return pointer_; }

    void create_control(const shell::ControlSpec& spec);
    // Static texts only; the text is shown before the call returns.
    void set_text(int control, std::string_view utf8);
    // A static text's font: a one-line text's width and a line's height;
    // 0 and 1 for a control never created.
    int text_width(int control, std::string_view utf8) const;
    int line_height(int control) const;
    void show_image(int control, const preview::Image* image);
    void show_image_change(int control, const preview::Image& image,
                           const preview::PixelRect& changed);

    // Tab and Shift+Tab become focus moves here; true when msg was one
    // (it must then not be dispatched).
    bool translate_accelerator(MSG& msg);

private:
    static bool register_class();
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    void command(WPARAM wparam, LPARAM lparam);
    void move_focus(bool forward);
    HWND create_child(const wchar_t* type, DWORD style, const shell::ControlSpec& spec);
    void drop_files(HDROP drop);
    // The client area at dpi_, the window's corner where it is.
    void fit_client();
    bool client_fits() const;
    // The monitor's new density (the window was moved to another, or the
    // setting changed): placed where the system suggests, then fitted.
    void change_dpi(int dpi, const RECT* suggested);
    // The scale and place the fitting rule (shell/windowfit.h) gives on the
    // window's monitor at monitor_dpi, the corner wanted at (x, y); lays
    // the window out anew when the scale changes.
    void fit_to_monitor(int monitor_dpi, int wanted_x, int wanted_y);
    // The work area changed (taskbar moved, display changed): fitted anew
    // where the window is.
    void refit_in_place();
    // Font and controls at dpi_.
    void lay_out_controls();

    EventQueue& events_;
    HWND window_ = nullptr;
    HACCEL accelerators_ = nullptr;
    // The density the window is laid out for: the monitor's, or the one
    // the fitting rule chose below it.
    int dpi_ = 96;
    shell::WindowSpec spec_;
    std::unique_ptr<ControlFont> font_;
    std::map<int, HWND> controls_;
    // The layout's rectangles, to lay the controls out anew.
    std::map<int, shell::Rect> layout_;
    std::map<int, std::wstring> texts_;
    std::map<int, std::unique_ptr<ImageControl>> images_;
    // In creation order, which is the order Tab visits them.
    std::vector<HWND> buttons_;
    // Which of the system's double presses on the controls are one.
    shell::PressPairing pairing_;
    // The button that had the focus when the window went inactive.
    HWND focus_to_restore_ = nullptr;
    EventPointer pointer_;
};

}  // namespace rb::platform::win32
