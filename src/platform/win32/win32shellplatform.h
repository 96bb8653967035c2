// The shell's window system over Win32: the main window and its controls,
// the event poll, the pointer (where the window's last mouse message said,
// when one came since the last question; else asked of the system),
// sleeping, the caption font, the file dialogs and real files. The poll
// never waits: it hands out an event the window procedures queued earlier,
// or takes one message with PeekMessageW, lets the accelerator table turn
// Tab and Shift+Tab into focus moves or translates and dispatches it, and
// reports what that produced (at most one event per poll). Input keeps its
// order: a peek hands out posted messages before queued input, so what the
// system posts (a close request from a window manager's close box, under
// Wine; a drop) waits until the input that arrived before it has been
// taken. Sleeping asks Windows for a 1 ms timer period while the loop takes
// its steps, so that 5 ms are about 5 ms; the wait gives it back, and while
// the pointer rests in the client area it looks every second whether the
// pointer is still there (nothing tells the window of a pointer that jumps
// out). Every operation runs on the thread that made the platform.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <optional>

#include "shell/shellplatform.h"
#include "shell/steppacing.h"
#include "win32eventqueue.h"
#include "win32mainwindow.h"
#include "win32pathchooser.h"

namespace rb::platform::win32 {

class Win32ShellPlatform final : public shell::ShellPlatform {
public:
    static constexpr UINT kTimerPeriodMilliseconds = 1;

    explicit Win32ShellPlatform(FileDialogCalls& dialogs = system_file_dialog_calls());
    ~Win32ShellPlatform() override;
    Win32ShellPlatform(const Win32ShellPlatform&) = delete;
    Win32ShellPlatform& operator=(const Win32ShellPlatform&) = delete;

    std::string current_directory() override;
    char path_separator() const override { return '\\'; }
    std::string dialog_spelling(const std::string& path) override;
    std::unique_ptr<preview::TextDrawer> create_caption_font() override;
    bool open_main_window(const shell::WindowSpec& spec) override;
    void create_control(const shell::ControlSpec& spec) override;
    void set_text(int control, std::string_view text) override;
    int text_width(int control, std::string_view text) override;
    int line_height(int control) override;
    void show_image(int control, const preview::Image* image) override;
    void show_image_change(int control, const preview::Image& image,
                           const preview::PixelRect& changed) override;
    shell::PolledEvent poll_event() override;
    shell::ClientPoint pointer_position() override;
    int window_dpi() override;
    void sleep_step(int step_milliseconds) override;
    void wait_for_event() override;
    shell::UnsavedAnswer ask_unsaved(const shell::UnsavedQuestion& question) override;
    PathChooser& path_chooser() override { return chooser_; }
    FileAccess& files() override { return *files_; }
    void destroy_main_window() override;

    // The main window and a control by number; null when there is none.
    HWND main_window() const;
    HWND control(int number) const;

private:
    // The system timer's 1 ms period, held while the loop sleeps in steps.
    void hold_timer_period();
    void release_timer_period();
    // Whether the pointer is still on the screen point where it was last
    // seen in the client area.
    bool pointer_rests_where_seen() const;

    EventQueue events_;
    std::unique_ptr<MainWindow> window_;
    Win32PathChooser chooser_;
    std::unique_ptr<FileAccess> files_;
    bool timer_period_set_ = false;
    // When the loop's last step ended; none after a wait.
    std::optional<shell::StepClock::time_point> step_end_;
    // Whether the last pointer position asked for lay in the client area,
    // where it was on the screen then, and how often a wait looks whether
    // it is still there: the longest a pointer that jumped out of the
    // window still shows its disk.
    bool pointer_seen_inside_ = false;
    POINT pointer_seen_at_{};
    static constexpr DWORD kPointerInsideWaitMilliseconds = 1000;
    // Posted input (a close request, a drop) taken out ahead of older
    // input, in the order it was posted.
    std::deque<MSG> held_posted_;
};

}  // namespace rb::platform::win32
