#include "qtshellplatform.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QWindow>
#include <chrono>
#include <optional>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "platform/nativefiles.h"
#include "platform/posix/currentfolder.h"
#include "qteventpointer.h"
#include "qtmainwindow.h"
#include "qtpathchooser.h"
#include "qttextdrawer.h"
#include "shell/eventqueue.h"

namespace rb::platform::qt {

namespace {

[[maybe_unused]] constexpr unsigned long kTimerSlackNanoseconds = 1;

}  // namespace

struct QtShellPlatform::Impl {
    shell::EventQueue events;
    std::unique_ptr<MainWindow> window;
    // Made with the window's native window; gone before the window goes.
    std::unique_ptr<EventPointer> pointer;
    QtPathChooser chooser;
    std::unique_ptr<FileAccess> files = make_native_files();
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
    return std::make_unique<QtTextDrawer>(kCaptionDpi);
}

bool QtShellPlatform::open_main_window(const shell::WindowSpec& spec) {
    impl_->window = std::make_unique<MainWindow>(spec, impl_->events);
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
    // Never waits: only what is already pending is processed and queued.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return impl_->events.pop().value_or(shell::PolledEvent{});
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
    const QPoint client = window->mapFromGlobal(QCursor::pos());
    if (!window->rect().contains(client)) {
        return {};
    }
    return {client.x(), client.y()};
}

void QtShellPlatform::sleep_milliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

PathChooser& QtShellPlatform::path_chooser() {
    return impl_->chooser;
}

FileAccess& QtShellPlatform::files() {
    return *impl_->files;
}

void QtShellPlatform::destroy_main_window() {
    impl_->chooser.set_owner(nullptr);
    impl_->pointer.reset();
    impl_->window.reset();
    impl_->events.clear();
}

}  // namespace rb::platform::qt
