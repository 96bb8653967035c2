// What the shell needs of the window system: the main window and its
// controls, the event poll, the pointer, sleeping, the caption font, the
// file dialogs and files. Each backend implements it (src/platform/qt over
// Qt Widgets, src/platform/win32 over the Win32 API; see
// src/platform/README.md); tests replay a script. No operation throws; a
// control number that was never created is ignored.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pathchooser.h"
#include "preview/image.h"
#include "preview/pixelrect.h"
#include "preview/textdrawer.h"
#include "shellevents.h"
#include "track/fileaccess.h"
#include "windowlayout.h"

namespace rb::shell {

// A pointer position in the main window's client area; -1 for a
// coordinate outside it.
struct ClientPoint {
    int x = -1;
    int y = -1;
    bool operator==(const ClientPoint&) const = default;
};

// The question before unsaved blocks are dropped, as the shell words it:
// a modal box with this title, the text and three buttons; Escape and the
// box's close are the cancel button.
struct UnsavedQuestion {
    std::string_view title;
    std::string text;
    std::string_view save;
    std::string_view discard;
    std::string_view cancel;
};
enum class UnsavedAnswer { kSave, kDiscard, kCancel };

class ShellPlatform {
public:
    virtual ~ShellPlatform() = default;

    // The process's current directory and the separator the platform's
    // paths use.
    virtual std::string current_directory() = 0;
    virtual char path_separator() const = 0;
    // A path from outside the dialogs (the command line, a drop) as the
    // open dialog would give the same file: on Windows absolute and with
    // backslashes. As it is where the system's paths need no such care.
    virtual std::string dialog_spelling(const std::string& path) { return path; }

    // The caption font as a text drawer; null when it cannot be made.
    virtual std::unique_ptr<preview::TextDrawer> create_caption_font() = 0;

    // Opens the main window, visible, before any control exists. False
    // when the window system cannot show it.
    virtual bool open_main_window(const WindowSpec& spec) = 0;
    virtual void create_control(const ControlSpec& spec) = 0;
    // Replaces a static text's whole text (UTF-8; CR LF starts a new line)
    // and shows it at once.
    virtual void set_text(int control, std::string_view text) = 0;
    // A static text's font: the width of a one-line text (UTF-8) and the
    // height of a line, in pixels (at least 1).
    virtual int text_width(int control, std::string_view text) = 0;
    virtual int line_height(int control) = 0;
    // The image control paints this image's current pixels from now on,
    // repainted before the call returns or at the latest by the next
    // poll_event (a platform may queue the paint to send it together with
    // the texts'); null shows nothing. The image must outlive its showing:
    // show null before releasing it.
    virtual void show_image(int control, const preview::Image* image) = 0;
    // The image the control shows has changed only inside changed since
    // it was last shown: only that part is painted again, as show_image
    // paints, without comparing the rest. Any other image is shown whole.
    virtual void show_image_change(int control, const preview::Image& image,
                                   const preview::PixelRect& changed) = 0;

    // Never waits; one event per call, kEventNone when nothing is pending.
    virtual PolledEvent poll_event() = 0;
    virtual ClientPoint pointer_position() = 0;
    // The main window's screen density, in dots per inch: its client area,
    // controls and pointer positions are the layout's grown by dpi / 96
    // (dpiscale.h). 96 where the window system scales by itself.
    virtual int window_dpi() { return 96; }
    // Sleeps until the loop's step of this length ends: step_milliseconds
    // after the previous step ended, so that the loop's work counts into
    // the step (steppacing.h); a whole step after a wait or at the start.
    virtual void sleep_step(int step_milliseconds) = 0;
    // Blocks until the window system has something for this program (input,
    // a close request, a repaint, a message from elsewhere); returns at once
    // when something is already pending. Whatever arrived is polled as
    // usual, one event per poll. The loop calls it when nothing can change
    // without an event, so that an idle program does not wake the CPU.
    virtual void wait_for_event() = 0;

    // Shows the question modally over the main window and returns the
    // button chosen; kCancel when the box cannot be shown.
    virtual UnsavedAnswer ask_unsaved(const UnsavedQuestion& question) = 0;

    // Whether the shell holds blocks not yet saved, told after every step:
    // a page asks the browser's own question before it is left with them.
    virtual void set_unsaved_changes(bool) {}

    virtual PathChooser& path_chooser() = 0;
    virtual FileAccess& files() = 0;

    // Destroys the main window with its controls.
    virtual void destroy_main_window() = 0;
};

}  // namespace rb::shell
