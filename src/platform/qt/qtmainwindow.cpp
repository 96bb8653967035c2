#include "qtmainwindow.h"

#include <unistd.h>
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
#include <algorithm>
#include <optional>

#include "qtimagecontrol.h"
#include "qtstatictext.h"
#include "qttext.h"
#include "shell/dpiscale.h"
#include "shell/droppeduri.h"
#include "shell/focuscycle.h"
#include "shell/shellevents.h"
#include "shell/shortcutkeys.h"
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

// What a drop names, from the URI list's own percent-encoded bytes: a
// name that is not UTF-8 stays its own name.
shell::DroppedUri dropped_file(const QMimeData& mime) {
    static const QString kUriList = QStringLiteral("text/uri-list");
    const QByteArray list = mime.data(kUriList);
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) {
        host[0] = '\0';
    }
    return shell::first_dropped_file(std::string_view(list.constData(), list.size()), host);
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

// The event a shortcut key stands for: the shell's Ctrl shortcuts, and
// Alt+F4, which closes where no window manager takes it itself (where one
// does, it arrives as a close event).
std::optional<int> shortcut_event(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held =
        event.modifiers() &
        (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::AltModifier && event.key() == Qt::Key_F4) {
        return shell::kEventCloseRequest;
    }
    const bool shift = (held & Qt::ShiftModifier) != 0;
    if ((held & ~Qt::KeyboardModifiers(Qt::ShiftModifier)) != Qt::ControlModifier ||
        event.key() < Qt::Key_A || event.key() > Qt::Key_Z) {
        return std::nullopt;
    }
    return shell::shortcut_event(static_cast<char>('A' + (event.key() - Qt::Key_A)), shift);
}

QRect to_qrect(const shell::Rect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

}  // namespace

MainWindow::MainWindow(const shell::WindowSpec& spec, shell::EventQueue& events,
                       shell::ArrivalOrder& order)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      events_(events),
      order_(order) {
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
    setCursor(Qt::ArrowCursor);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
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
    // Handled here, as key input, not by Qt's shortcut map: that runs when
    // the window system hands the key over, ahead of the clicks and keys
    // still waiting in front of it.
    if (const std::optional<int> number = shortcut_event(event)) {
        events_.push({*number});
        return true;
    }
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

// A drag of a file: URI is taken, so that its drop can be refused with a
// word in the log where it names no local file.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData() && dropped_file(*event->mimeData()).kind != shell::DropKind::kNoFile) {
        event->acceptProposedAction();
    }
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData() && dropped_file(*event->mimeData()).kind != shell::DropKind::kNoFile) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (!mime) {
        return;
    }
    // Made now, while the drop's data lasts; it takes its turn behind the
    // input that came before it.
    shell::DroppedUri dropped = dropped_file(*mime);
    if (dropped.kind == shell::DropKind::kLocalFile) {
        order_.arrive(
            {shell::kEventDrop, 0, shell::kDropFile, -1, -1, false, std::move(dropped.path)});
        event->acceptProposedAction();
    } else if (dropped.kind == shell::DropKind::kRefused) {
        order_.arrive({shell::kEventDrop, 0, shell::kDropRefused});
        event->ignore();
    }
}

}  // namespace rb::platform::qt
