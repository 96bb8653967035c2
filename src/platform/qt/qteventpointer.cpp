#include "qteventpointer.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QRect>
#include <QWindow>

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

bool EventPointer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::Enter:
            position_ = static_cast<QEnterEvent*>(event)->position().toPoint();
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // The window system reports motion to the window under the
            // pointer, or, while a button is held, to the window that had
            // the press, at a position that may lie outside it.
            position_ = static_cast<QMouseEvent*>(event)->position().toPoint();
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
