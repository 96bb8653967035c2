#include "qtshellplatform.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QPointer>
#include <QWindow>
#include <chrono>
#include <optional>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "platform/captiontext.h"
#include "platform/nativefiles.h"
#include "platform/posix/currentfolder.h"
#include "qtdensity.h"
#include "qteventpointer.h"
#include "qtmainwindow.h"
#include "qtpathchooser.h"
#include "qtquestionbox.h"
#include "shell/arrivalorder.h"
#include "shell/eventqueue.h"
#include "shell/steppacing.h"

namespace rb::platform::qt {

namespace {

[[maybe_unused]] constexpr unsigned long kTimerSlackNanoseconds = 1;
// What a poll reports for input that gave no event (a motion, a key the
// shell does not take): a number no event has, as the Win32 poll's.
constexpr int kInputTraffic = 0x8000;

// What the pacer keeps in order: the pointer and the keys (the shell's
// keys and the shortcuts among them), and the close request, which the
// window system may deliver in the same read as the click before it.
bool is_input(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

// A window's input event kept for a later poll.
class HeldQtEvent final : public shell::HeldInput {
public:
    HeldQtEvent(QObject* target, QEvent& event, bool& resending)
        : target_(target), event_(event.clone()), resending_(resending) {}
    bool deliver() override {
        if (!target_) {
            return false;
        }
        resending_ = true;
        QCoreApplication::sendEvent(target_, event_.get());
        resending_ = false;
        return true;
    }

private:
    QPointer<QObject> target_;
    std::unique_ptr<QEvent> event_;
    bool& resending_;
};

// Hands the window system's input to the windows one event per poll, as a
// Win32 poll takes one message, in the order the shell's arrival rule
// says: Qt would deliver every pending X event in one go, so a press
// could be handled before the tracking step had seen the motion in front
// of it, or a close request before the click that came first. A motion
// is an event of its own. Everything else is delivered at once.
class InputPacer final : public QObject {
public:
    explicit InputPacer(shell::ArrivalOrder& order) : order_(order) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputPacer() override {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->removeEventFilter(this);
        }
    }
    InputPacer(const InputPacer&) = delete;
    InputPacer& operator=(const InputPacer&) = delete;

    // True when the poll (or the wait before it) let an input through: an
    // input the wait let through is this poll's one.
    bool poll() {
        if (!let_through_while_waiting_) {
            order_.begin_poll();
        }
        let_through_while_waiting_ = false;
        polling_ = true;
        order_.let_next_through();
        // Never waits: only what is already pending is processed.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        polling_ = false;
        return order_.let_through();
    }
    // Sleeps in Qt's event dispatcher until the window system or another
    // thread has something for the program, and lets it through as a poll
    // would: at most one input, the rest held for the polls. Returns at
    // once when held input is waiting.
    void wait() {
        if (order_.waiting() || let_through_while_waiting_) {
            return;
        }
        order_.begin_poll();
        polling_ = true;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        polling_ = false;
        let_through_while_waiting_ = order_.let_through();
    }
    void forget() {
        order_.clear();
        let_through_while_waiting_ = false;
    }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!polling_ || resending_ || !target->isWindowType() || !is_input(event->type())) {
            return false;
        }
        if (order_.admit()) {
            return false;
        }
        order_.hold(std::make_unique<HeldQtEvent>(target, *event, resending_));
        // A close request held is not one the window took: accepted, Qt
        // would take the window for closed.
        if (event->type() == QEvent::Close) {
            event->ignore();
        }
        return true;
    }

private:
    shell::ArrivalOrder& order_;
    bool polling_ = false;
    bool resending_ = false;
    bool let_through_while_waiting_ = false;
};

}  // namespace

struct QtShellPlatform::Impl {
    shell::EventQueue events;
    shell::ArrivalOrder order{events};
    std::unique_ptr<MainWindow> window;
    // Made with the window's native window; gone before the window goes.
    std::unique_ptr<EventPointer> pointer;
    QtPathChooser chooser;
    std::unique_ptr<FileAccess> files = make_native_files();
    InputPacer input{order};
    // When the loop's last step ended; none after a wait.
    std::optional<shell::StepClock::time_point> step_end;
};

QtShellPlatform::QtShellPlatform() : impl_(std::make_unique<Impl>()) {
#ifdef __linux__
    // The loop sleeps 5 ms some 200 times a second; Linux lets a sleep run
    // up to 50 us long by default, which the loop would lose every time.
    prctl(PR_SET_TIMERSLACK, kTimerSlackNanoseconds);
#endif
}

QtShellPlatform::~QtShellPlatform() = default;

std::string QtShellPlatform::current_directory() {
    // Bytes, not QDir's decoded text: a folder name that is not UTF-8 would
    // come back as another folder's name.
    return posix::current_folder();
}

char QtShellPlatform::path_separator() const {
    return QDir::separator().toLatin1();
}

std::unique_ptr<preview::TextDrawer> QtShellPlatform::create_caption_font() {
    return open_caption_text();
}

bool QtShellPlatform::open_main_window(const shell::WindowSpec& spec) {
    impl_->window = std::make_unique<MainWindow>(spec, impl_->events, impl_->order);
    MainWindow& window = *impl_->window;
    impl_->chooser.set_owner(&window);
    if (QWindow* native = window.windowHandle()) {
        impl_->pointer = std::make_unique<EventPointer>(*native);
    }
    return window.isVisible() && window.windowHandle() != nullptr;
}

void QtShellPlatform::create_control(const shell::ControlSpec& spec) {
    if (impl_->window) {
        impl_->window->create_control(spec);
    }
}

void QtShellPlatform::set_text(int control, std::string_view text) {
    if (impl_->window) {
        impl_->window->set_text(control, text);
    }
}

int QtShellPlatform::text_width(int control, std::string_view text) {
    return impl_->window ? impl_->window->text_width(control, text) : 0;
}

int QtShellPlatform::line_height(int control) {
    return impl_->window ? impl_->window->line_height(control) : 1;
}

void QtShellPlatform::show_image(int control, const preview::Image* image) {
    if (impl_->window) {
        impl_->window->show_image(control, image);
    }
}

void QtShellPlatform::show_image_change(int control, const preview::Image& image,
                                        const preview::PixelRect& changed) {
    if (impl_->window) {
        impl_->window->show_image_change(control, image, changed);
    }
}

shell::PolledEvent QtShellPlatform::poll_event() {
    const bool input = impl_->input.poll();
    if (const auto queued = impl_->events.pop()) {
        return *queued;
    }
    return input ? shell::PolledEvent{kInputTraffic} : shell::PolledEvent{};
}

shell::ClientPoint QtShellPlatform::pointer_position() {
    const MainWindow* window = impl_->window.get();
    if (!window) {
        return {};
    }
    // The poll has just handled the window's events: while the pointer is
    // in the window, its last motion is where it is, and asking the window
    // system again would cost a round trip.
    if (impl_->pointer) {
        if (const std::optional<QPoint> known = impl_->pointer->position(window->size())) {
            return {known->x(), known->y()};
        }
    }
    // The pointer may still lie inside the client area over a window that
    // covers ours, where this window gets no motion: ask for it.
    // (Qt gives it in whole window units: at a ratio such as 1.25 it may
    // name the pixel beside the one under the pointer.)
    const QPointF client = window->mapFromGlobal(QPointF(QCursor::pos()));
    const shell::ClientPoint point =
        layout_point(client.x(), client.y(), window->devicePixelRatioF());
    if (!window->rect().contains(QPoint(point.x, point.y))) {
        return {};
    }
    return point;
}

void QtShellPlatform::sleep_step(int step_milliseconds) {
    // The widgets' repaints are queued as update requests; send them now, so
    // that this step's tracking reaches the screen before the sleep and not
    // after it, with the next poll. Input stays where it is, for the polls.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const shell::StepClock::time_point end = shell::next_step_end(
        impl_->step_end, shell::StepClock::now(), std::chrono::milliseconds(step_milliseconds));
    impl_->step_end = end;
    std::this_thread::sleep_until(end);
}

void QtShellPlatform::wait_for_event() {
    impl_->step_end.reset();
    impl_->input.wait();
}

shell::UnsavedAnswer QtShellPlatform::ask_unsaved(const shell::UnsavedQuestion& question) {
    return qt::ask_unsaved(impl_->window.get(), question);
}

PathChooser& QtShellPlatform::path_chooser() {
    return impl_->chooser;
}

FileAccess& QtShellPlatform::files() {
    return *impl_->files;
}

void QtShellPlatform::destroy_main_window() {
    impl_->chooser.set_owner(nullptr);
    impl_->input.forget();
    impl_->pointer.reset();
    impl_->window.reset();
    impl_->events.clear();
}

}  // namespace rb::platform::qt
