#include "qtmainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>
#include <optional>

#include "qtimagecontrol.h"
#include "qtstatictext.h"
#include "qttext.h"
#include "shell/focuscycle.h"
#include "shell/shellevents.h"

namespace rb::platform::qt {

namespace {

constexpr int kSmallestPixelSize = 6;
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
    while (QFontMetrics(font).lineSpacing() > MainWindow::kMaxLineSpacing &&
           pixels > kSmallestPixelSize) {
        --pixels;
        font.setPixelSize(pixels);
    }
    return font;
}

// One press, one click: Qt's push button takes the second press of a double
// click for a press of its own and would click twice.
class SecondPressIgnored final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::MouseButtonDblClick;
    }
};

QRect to_qrect(const shell::Rect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

}  // namespace

MainWindow::MainWindow(const shell::WindowSpec& spec, shell::EventQueue& events)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      events_(events) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    // Where a window manager takes Alt+F4 itself it arrives as a close
    // event; without one the window still honours it.
    auto* close_shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    QObject::connect(close_shortcut, &QShortcut::activated, this,
                     [this] { events_.push({shell::kEventCloseRequest}); });
    // Undo and redo, whatever has the focus in the window.
    const auto key_event = [this](QKeySequence keys, int number) {
        auto* shortcut = new QShortcut(keys, this);
        QObject::connect(shortcut, &QShortcut::activated, this,
                         [this, number] { events_.push({number}); });
    };
    key_event(QKeySequence(Qt::CTRL | Qt::Key_Z), shell::kEventUndo);
    key_event(QKeySequence(Qt::CTRL | Qt::Key_Y), shell::kEventRedo);
    key_event(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), shell::kEventRedo);
    setWindowTitle(from_utf8(spec.title));
    setWindowIcon(QIcon(QString::fromLatin1(kIconResource)));
    setFont(control_font());
    // A fixed size: the window can be moved and closed, not resized.
    setFixedSize(spec.client_width, spec.client_height);
    // A window's position is that of its frame's outer corner.
    move(spec.screen_x, spec.screen_y);
    show();
}

void MainWindow::create_control(const shell::ControlSpec& spec) {
    QWidget* control = nullptr;
    switch (spec.kind) {
        case shell::ControlKind::kStaticText: {
            auto* text = new StaticText(this);
            text->set_text(label_text(spec.text));
            texts_[spec.number] = text;
            control = text;
            break;
        }
        case shell::ControlKind::kImage: {
            auto* image = new ImageControl(spec.number, events_, this);
            images_[spec.number] = image;
            control = image;
            break;
        }
        case shell::ControlKind::kPushButton: {
            auto* button = new QPushButton(from_utf8(spec.text), this);
            button->setAutoDefault(false);
            const int number = spec.number;
            QObject::connect(button, &QPushButton::clicked, button,
                             [this, number] { events_.push_control(number, shell::kTypeClick); });
            // Click focus only: Qt gives a window's first tab-focus widget
            // the focus when the window is activated, and no control may
            // have it then.
            button->setFocusPolicy(Qt::ClickFocus);
            button->installEventFilter(new SecondPressIgnored(button));
            buttons_.push_back(button);
            control = button;
            break;
        }
    }
    control->setObjectName(QStringLiteral("control-%1").arg(spec.number));
    control->setGeometry(to_qrect(spec.rect));
    // Children made after the window is shown stay hidden until shown.
    control->show();
}

void MainWindow::set_text(int control, std::string_view utf8) {
    const auto it = texts_.find(control);
    if (it != texts_.end()) {
        it->second->set_text(label_text(utf8));
    }
}

int MainWindow::text_width(int control, std::string_view utf8) const {
    const auto it = texts_.find(control);
    return it == texts_.end() ? 0 : it->second->fontMetrics().horizontalAdvance(from_utf8(utf8));
}

int MainWindow::line_height(int control) const {
    const auto it = texts_.find(control);
    return it == texts_.end() ? 1 : std::max(1, it->second->fontMetrics().lineSpacing());
}

ImageControl* MainWindow::image_control(int control) const {
    const auto it = images_.find(control);
    return it == images_.end() ? nullptr : it->second;
}

void MainWindow::show_image(int control, const preview::Image* image) {
    if (ImageControl* target = image_control(control)) {
        target->show_image(image);
    }
}

void MainWindow::show_image_change(int control, const preview::Image& image,
                                   const preview::PixelRect& changed) {
    if (ImageControl* target = image_control(control)) {
        target->show_change(image, changed);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    events_.push({shell::kEventCloseRequest});
}

bool MainWindow::focusNextPrevChild(bool next) {
    const auto at = std::find(buttons_.begin(), buttons_.end(), focusWidget());
    std::optional<std::size_t> focused;
    if (at != buttons_.end()) {
        focused = static_cast<std::size_t>(at - buttons_.begin());
    }
    const auto target = shell::next_focus(focused, buttons_.size(), next);
    if (!target) {
        return false;
    }
    buttons_[*target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace rb::platform::qt
