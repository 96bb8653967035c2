#include "win32shellplatform.h"

#include <mmsystem.h>

#include "platform/captiontext.h"
#include "platform/nativefiles.h"
#include "win32currentdirectory.h"
#include "win32path.h"
#include "win32questionbox.h"
#include "win32text.h"

namespace rb::platform::win32 {

namespace {

// Input the system posts rather than queues as input: a window manager's
// close box (under Wine a posted SC_CLOSE), a close request, a drop.
bool is_posted_input(const MSG& msg) {
    return (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE) ||
           msg.message == WM_CLOSE || msg.message == WM_DROPFILES;
}

// Whether input that arrived no later than time still waits in the queue.
bool input_older_than(DWORD time) {
    MSG input{};
    return PeekMessageW(&input, nullptr, 0, 0, PM_NOREMOVE | PM_QS_INPUT) &&
           static_cast<LONG>(input.time - time) <= 0;
}

}  // namespace

Win32ShellPlatform::Win32ShellPlatform(FileDialogCalls& dialogs)
    : chooser_(dialogs), files_(make_native_files()) {}

Win32ShellPlatform::~Win32ShellPlatform() {
    destroy_main_window();
    release_timer_period();
}

void Win32ShellPlatform::hold_timer_period() {
    if (!timer_period_set_) {
        timer_period_set_ = timeBeginPeriod(kTimerPeriodMilliseconds) == TIMERR_NOERROR;
    }
}

void Win32ShellPlatform::release_timer_period() {
    if (timer_period_set_) {
        timeEndPeriod(kTimerPeriodMilliseconds);
        timer_period_set_ = false;
    }
}

std::string Win32ShellPlatform::dialog_spelling(const std::string& path) {
    return full_path_text(path);
}

std::string Win32ShellPlatform::current_directory() {
    return to_utf8(win32::current_directory());
}

std::unique_ptr<preview::TextDrawer> Win32ShellPlatform::create_caption_font() {
    return open_caption_text();
}

bool Win32ShellPlatform::open_main_window(const shell::WindowSpec& spec) {
    destroy_main_window();
    window_ = std::make_unique<MainWindow>(spec, events_);
    if (!window_->window()) {
        window_.reset();
        return false;
    }
    chooser_.set_owner(window_->window());
    return IsWindowVisible(window_->window()) != FALSE;
}

void Win32ShellPlatform::create_control(const shell::ControlSpec& spec) {
    if (window_) {
        window_->create_control(spec);
    }
}

void Win32ShellPlatform::set_text(int control, std::string_view text) {
    if (window_) {
        window_->set_text(control, text);
    }
}

void Win32ShellPlatform::show_image(int control, const preview::Image* image) {
    if (window_) {
        window_->show_image(control, image);
    }
}

void Win32ShellPlatform::show_image_change(int control, const preview::Image& image,
                                           const preview::PixelRect& changed) {
    if (window_) {
        window_->show_image_change(control, image, changed);
    }
}

int Win32ShellPlatform::text_width(int control, std::string_view text) {
    return window_ ? window_->text_width(control, text) : 0;
}

int Win32ShellPlatform::line_height(int control) {
    return window_ ? window_->line_height(control) : 1;
}

shell::PolledEvent Win32ShellPlatform::poll_event() {
    if (const auto queued = events_.pop()) {
        return *queued;
    }
    MSG msg{};
    if (!held_posted_.empty() && !input_older_than(held_posted_.front().time)) {
        msg = held_posted_.front();
        held_posted_.pop_front();
    } else if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Messages sent from elsewhere were handled inside the peek and
        // may have queued an event.
        return events_.pop().value_or(shell::PolledEvent{});
    } else if (is_posted_input(msg) && (!held_posted_.empty() || input_older_than(msg.time))) {
        // The arrival order: the clicks and keys before it go first.
        held_posted_.push_back(msg);
        return {traffic_event_number(msg.message)};
    }
    if (window_) {
        window_->pointer().take(msg, window_->window());
    }
    if (!window_ || !window_->translate_accelerator(msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (const auto produced = events_.pop()) {
        return *produced;
    }
    return {traffic_event_number(msg.message)};
}

shell::ClientPoint Win32ShellPlatform::pointer_position() {
    pointer_seen_inside_ = false;
    const HWND window = main_window();
    if (!window) {
        return {};
    }
    // The poll has just taken the window's messages: a motion or press
    // since the last answer says where the pointer is, and spares asking
    // the system (under Wine a round trip to its server and to X). With
    // none, the pointer may have left or lie under another window that
    // covers ours: ask.
    POINT at{};
    if (const std::optional<POINT> said = window_->pointer().answer()) {
        at = *said;
    } else if (!GetCursorPos(&at)) {
        return {};
    }
    RECT client{};
    const POINT on_screen = at;
    if (!ScreenToClient(window, &at) || !GetClientRect(window, &client)) {
        return {};
    }
    if (at.x < 0 || at.y < 0 || at.x >= client.right || at.y >= client.bottom) {
        return {};
    }
    pointer_seen_inside_ = true;
    pointer_seen_at_ = on_screen;
    return {static_cast<int>(at.x), static_cast<int>(at.y)};
}

bool Win32ShellPlatform::pointer_rests_where_seen() const {
    POINT at{};
    return GetCursorPos(&at) && at.x == pointer_seen_at_.x && at.y == pointer_seen_at_.y;
}

int Win32ShellPlatform::window_dpi() {
    return window_ ? window_->dpi() : 96;
}

void Win32ShellPlatform::sleep_step(int step_milliseconds) {
    // A look at the queue that takes nothing from it: where the system
    // composes windows lazily (Wine hands a window's drawing to X when a
    // peek finds the queue empty), this step's paint reaches the screen now
    // rather than after the sleep. Messages sent from elsewhere are handled
    // inside it, as in the poll.
    MSG pending{};
    PeekMessageW(&pending, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD);
    // The system's timer runs at 1 ms only while the loop takes 5 ms
    // steps, so that they are 5 ms, not the default tick's 15.6.
    hold_timer_period();
    const shell::StepClock::time_point now = shell::StepClock::now();
    const shell::StepClock::time_point end =
        shell::next_step_end(step_end_, now, std::chrono::milliseconds(step_milliseconds));
    step_end_ = end;
    // Sleep takes whole milliseconds and wakes at the timer's next tick
    // after them: the nearest whole number, so that the steps keep to
    // their grid on average.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - now).count();
    Sleep(static_cast<DWORD>((left + 500) / 1000));
}

void Win32ShellPlatform::wait_for_event() {
    step_end_.reset();
    if (!held_posted_.empty()) {
        return;  // held input is pending, out of the system's queue
    }
    // Nothing to time while waiting: the whole system may tick slowly again.
    release_timer_period();
    // Input already in the queue but seen by an earlier peek counts too.
    if (!pointer_seen_inside_) {
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        return;
    }
    // A pointer that jumps out of the client area tells the window nothing
    // (a leave message would: TrackMouseEvent's, which under Wine wakes the
    // program 25 times a second through a timer). While it was last seen
    // inside, the wait looks where it is every kPointerInsideWaitMilliseconds
    // and lets the loop run only once it has moved: one question to the
    // system rather than a whole iteration with its peeks.
    while (MsgWaitForMultipleObjectsEx(0, nullptr, kPointerInsideWaitMilliseconds, QS_ALLINPUT,
                                       MWMO_INPUTAVAILABLE) == WAIT_TIMEOUT &&
           pointer_rests_where_seen()) {
    }
}

shell::UnsavedAnswer Win32ShellPlatform::ask_unsaved(const shell::UnsavedQuestion& question) {
    return win32::ask_unsaved(main_window(), question);
}

void Win32ShellPlatform::destroy_main_window() {
    chooser_.set_owner(nullptr);
    window_.reset();
    events_.clear();
    held_posted_.clear();
}

HWND Win32ShellPlatform::main_window() const {
    return window_ ? window_->window() : nullptr;
}

HWND Win32ShellPlatform::control(int number) const {
    return window_ ? window_->control(number) : nullptr;
}

}  // namespace rb::platform::win32
