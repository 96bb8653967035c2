#include "qtmainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <optional>

#include "qtimagecontrol.h"
#include "qtstatictext.h"
#include "qttext.h"
#include "shell/dpiscale.h"
#include "shell/focuscycle.h"
#include "shell/shellevents.h"
#include "shell/windowfit.h"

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

// The bytes of the first local file a drop names, from the URI list's own
// percent-encoded bytes: a name that is not UTF-8 stays its own name.
// Nothing for a drop without a local file.
std::optional<std::string> dropped_path(const QMimeData& mime) {
    static const QByteArray kUriList = QByteArrayLiteral("text/uri-list");
    static const QByteArray kFileScheme = QByteArrayLiteral("file://");
    const QList<QByteArray> lines = mime.data(QString::fromLatin1(kUriList)).split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (!line.startsWith(kFileScheme)) {
            return std::nullopt;
        }
        // file://HOST/path: the path begins at the first slash after the host.
        const qsizetype slash = line.indexOf('/', kFileScheme.size());
        if (slash < 0) {
            return std::nullopt;
        }
        const QByteArray bytes = QByteArray::fromPercentEncoding(line.mid(slash));
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return std::nullopt;
}

// One press, one click: Qt's push button takes the second press of a double
// click for a press of its own and would click twice, so a second press
// presses nothing. What Qt calls a second press but the pairing rule does
// not (the press before it went elsewhere, or a dialog came in between)
// is handed to the button as the first press it is.
class SecondPressIgnored final : public QObject {
public:
    SecondPressIgnored(int control, shell::PressPairing& pairing, QObject* parent)
        : QObject(parent), control_(control), pairing_(pairing) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            pairing_.first_press(control_);
            return false;
        }
        if (event->type() != QEvent::MouseButtonDblClick) {
            return false;
        }
        if (!pairing_.second_press(control_)) {
            const auto* second = static_cast<QMouseEvent*>(event);
            QMouseEvent first(QEvent::MouseButtonPress, second->position(),
                              second->globalPosition(), second->button(), second->buttons(),
                              second->modifiers());
            QCoreApplication::sendEvent(watched, &first);
        }
        return true;
    }

private:
    int control_;
    shell::PressPairing& pairing_;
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
    setAcceptDrops(true);
    setCursor(Qt::ArrowCursor);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    // Where a window manager takes Alt+F4 itself it arrives as a close
    // event; without one the window still honours it.
    auto* close_shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    QObject::connect(close_shortcut, &QShortcut::activated, this,
                     [this] { events_.push({shell::kEventCloseRequest}); });
    // Undo, redo and the editor keys, whatever has the focus in the window.
    const auto key_event = [this](QKeySequence keys, int number) {
        auto* shortcut = new QShortcut(keys, this);
        QObject::connect(shortcut, &QShortcut::activated, this,
                         [this, number] { events_.push({number}); });
    };
    key_event(QKeySequence(Qt::CTRL | Qt::Key_Z), shell::kEventUndo);
    key_event(QKeySequence(Qt::CTRL | Qt::Key_Y), shell::kEventRedo);
    key_event(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), shell::kEventRedo);
    key_event(QKeySequence(Qt::CTRL | Qt::Key_O), shell::kEventOpenKey);
    key_event(QKeySequence(Qt::CTRL | Qt::Key_S), shell::kEventSaveKey);
    key_event(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), shell::kEventSaveAsKey);
    setWindowTitle(from_utf8(spec.title));
    setWindowIcon(QIcon(QString::fromLatin1(kIconResource)));
    setFont(control_font());
    // A fixed size: the window can be moved and closed, not resized.
    setFixedSize(spec.client_width, spec.client_height);
    // A window's position is that of its frame's outer corner: at (10, 10)
    // of the screen's work area, moved up and left as far as the window
    // needs. Qt chooses the scale itself (its device pixel ratio, from the
    // screen or QT_SCALE_FACTOR), so only the place follows the fitting
    // rule, in Qt's device-independent pixels; the frame a window manager
    // adds is not known before the window is shown.
    place_on_work_area(std::nullopt);
    show();
    if (QScreen* shown_on = screen()) {
        QObject::connect(shown_on, &QScreen::availableGeometryChanged, this,
                         [this] { place_on_work_area(pos()); });
    }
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
            auto* image = new ImageControl(spec.number, events_, pairing_, this);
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
            // A focused button would take the arrows as focus moves.
            button->installEventFilter(this);
            button->installEventFilter(new SecondPressIgnored(number, pairing_, button));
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

bool MainWindow::queue_key(const QKeyEvent& event) {
    const bool shift = (event.modifiers() & Qt::ShiftModifier) != 0;
    const Qt::KeyboardModifiers others =
        event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (others != Qt::NoModifier) {
        return false;
    }
    int key = 0;
    switch (event.key()) {
        case Qt::Key_Left:
            key = shell::kKeyLeft;
            break;
        case Qt::Key_Right:
            key = shell::kKeyRight;
            break;
        case Qt::Key_Up:
            key = shell::kKeyUp;
            break;
        case Qt::Key_Down:
            key = shell::kKeyDown;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key = shell::kKeyReturn;
            break;
        default:
            return false;
    }
    events_.push_key(key, shift);
    return true;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // With no button focused, the keys come to the window itself.
    if (queue_key(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::place_on_work_area(std::optional<QPoint> wanted) {
    const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!on) {
        move(shell::kMainWindow.screen_x, shell::kMainWindow.screen_y);
        return;
    }
    const QRect work = on->availableGeometry();
    const shell::Rect area{work.x(), work.y(), work.width(), work.height()};
    const shell::FrameSize frame{frameGeometry().width() - width(),
                                 frameGeometry().height() - height()};
    const shell::WindowFit fit =
        wanted ? shell::fit_window(width(), height(), frame, area, shell::kLayoutDpi, wanted->x(),
                                   wanted->y())
               : shell::fit_opening_window(width(), height(), frame, area, shell::kLayoutDpi);
    move(fit.outer.x, fit.outer.y);
}

bool MainWindow::event(QEvent* event) {
    // A modal dialog or box over the window: the next press is a first
    // press, however soon it follows the one before.
    if (event->type() == QEvent::WindowBlocked) {
        pairing_.dialog_shown();
    }
    return QWidget::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && queue_key(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData() && dropped_path(*event->mimeData())) {
        event->acceptProposedAction();
    }
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData() && dropped_path(*event->mimeData())) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (!mime) {
        return;
    }
    if (std::optional<std::string> path = dropped_path(*mime)) {
        events_.push_drop(std::move(*path));
        event->acceptProposedAction();
    }
}

}  // namespace rb::platform::qt
