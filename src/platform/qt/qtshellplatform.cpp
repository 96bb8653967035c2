#include "qtshellplatform.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QPushButton>
#include <QWindow>
#include <chrono>
#include <map>
#include <optional>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "platform/nativefiles.h"
#include "platform/posix/currentfolder.h"
#include "qteventpointer.h"
#include "qtimagecontrol.h"
#include "qtmainwindow.h"
#include "qtpathchooser.h"
#include "qtstatictext.h"
#include "qttext.h"
#include "qttextdrawer.h"
#include "shell/eventqueue.h"

namespace rb::platform::qt {

namespace {

constexpr int kSmallestPixelSize = 6;
[[maybe_unused]] constexpr unsigned long kTimerSlackNanoseconds = 1;
// Our own icon (a red ring on a blue-green map tile), built into the program.
constexpr const char* kIconResource = ":/ringblocker/ringblocker.png";

// The shell ends lines with CR LF; Qt breaks lines at LF alone.
QString label_text(std::string_view text) {
    QString shown = from_utf8(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

// The platform's default UI font, made smaller until its lines are no
// higher than the layout allows.
QFont control_font() {
    QFont font = QApplication::font();
    int pixels = QFontInfo(font).pixelSize();
    while (QFontMetrics(font).lineSpacing() > QtShellPlatform::kMaxLineSpacing &&
           pixels > kSmallestPixelSize) {
        --pixels;
        font.setPixelSize(pixels);
    }
    return font;
}

QRect to_qrect(const shell::Rect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

}  // namespace

struct QtShellPlatform::Impl {
    shell::EventQueue events;
    std::unique_ptr<MainWindow> window;
    // Made with the window's native window; gone before the window goes.
    std::unique_ptr<EventPointer> pointer;
    std::map<int, StaticText*> texts;
    std::map<int, ImageControl*> images;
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
    return std::make_unique<QtTextDrawer>(QtTextDrawer::primary_screen_dpi());
}

bool QtShellPlatform::open_main_window(const shell::WindowSpec& spec) {
    impl_->window = std::make_unique<MainWindow>(impl_->events);
    MainWindow& window = *impl_->window;
    window.setWindowTitle(from_utf8(spec.title));
    window.setWindowIcon(QIcon(QString::fromLatin1(kIconResource)));
    window.setFont(control_font());
    // A fixed size: the window can be moved and closed, not resized.
    window.setFixedSize(spec.client_width, spec.client_height);
    // A window's position is that of its frame's outer corner.
    window.move(spec.screen_x, spec.screen_y);
    window.show();
    impl_->chooser.set_owner(&window);
    if (QWindow* native = window.windowHandle()) {
        impl_->pointer = std::make_unique<EventPointer>(*native);
    }
    return window.isVisible() && window.windowHandle() != nullptr;
}

void QtShellPlatform::create_control(const shell::ControlSpec& spec) {
    MainWindow* window = impl_->window.get();
    if (!window) {
        return;
    }
    QWidget* control = nullptr;
    switch (spec.kind) {
        case shell::ControlKind::kStaticText: {
            auto* text = new StaticText(window);
            text->set_text(label_text(spec.text));
            impl_->texts[spec.number] = text;
            control = text;
            break;
        }
        case shell::ControlKind::kImage: {
            auto* image = new ImageControl(spec.number, impl_->events, window);
            impl_->images[spec.number] = image;
            control = image;
            break;
        }
        case shell::ControlKind::kPushButton: {
            auto* button = new QPushButton(from_utf8(spec.text), window);
            button->setAutoDefault(false);
            const int number = spec.number;
            QObject::connect(button, &QPushButton::clicked, button,
                             [this, number] { impl_->events.push_control(number, 0); });
            window->add_focus_button(button);
            control = button;
            break;
        }
    }
    control->setObjectName(QStringLiteral("control-%1").arg(spec.number));
    control->setGeometry(to_qrect(spec.rect));
    // Children made after the window is shown stay hidden until shown.
    control->show();
}

void QtShellPlatform::set_text(int control, std::string_view text) {
    const auto it = impl_->texts.find(control);
    if (it == impl_->texts.end()) {
        return;
    }
    it->second->set_text(label_text(text));
}

void QtShellPlatform::show_image(int control, const preview::Image* image) {
    const auto it = impl_->images.find(control);
    if (it != impl_->images.end()) {
        it->second->show_image(image);
    }
}

void QtShellPlatform::show_image_change(int control, const preview::Image& image,
                                        const preview::PixelRect& changed) {
    const auto it = impl_->images.find(control);
    if (it != impl_->images.end()) {
        it->second->show_change(image, changed);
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
    impl_->texts.clear();
    impl_->images.clear();
    impl_->pointer.reset();
    impl_->window.reset();
    impl_->events.clear();
}

}  // namespace rb::platform::qt
