#include "qteventpointer.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QRect>
#include <QWindow>

#include "qtdensity.h"

namespace rb::platform::qt {

EventPointer::EventPointer(QWindow& window) : window_(&window) {
    window.installEventFilter(this);
}

EventPointer::~EventPointer() {
    if (window_) {
        window_->removeEventFilter(this);
    }
}

std::optional<QPoint> EventPointer::position(QSize client) const {
    if (!window_ || !position_ || !QRect(QPoint(0, 0), client).contains(*position_)) {
        return std::nullopt;
    }
    return position_;
}

namespace {

// Where Qt scales the window (QT_SCALE_FACTOR), a position is the screen
// pixel's divided by the ratio; the layout point is the one that screen
// pixel shows, as the preview control grows its image.
QPoint layout_pixel(const QWindow& window, const QPointF& position) {
    const shell::ClientPoint point =
        layout_point(position.x(), position.y(), window.devicePixelRatio());
    return QPoint(point.x, point.y);
}

}  // namespace

bool EventPointer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::Enter:
            position_ = layout_pixel(*window_, static_cast<QEnterEvent*>(event)->position());
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // The window system reports motion to the window under the
            // pointer, or, while a button is held, to the window that had
            // the press, at a position that may lie outside it.
            position_ = layout_pixel(*window_, static_cast<QMouseEvent*>(event)->position());
            break;
        case QEvent::Leave:
        // A modal dialog takes the pointer events, the leave among them,
        // until it closes; the next event in the window tells again.
        case QEvent::WindowBlocked:
        case QEvent::Hide:
            position_.reset();
            break;
        default:
            break;
    }
    return false;  // the window handles every event as before
}

}  // namespace rb::platform::qt
