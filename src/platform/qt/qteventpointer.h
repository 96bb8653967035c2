// Where the pointer is in the main window's client area, as the window's
// own pointer events last reported it: motion, button and enter events
// give the position while the pointer is in the window, a leave or a
// modal dialog blocking the window forgets it. Answering from these
// spares the loop a round trip to the window system per poll. Reports
// nothing when the events cannot tell (before the first event, after a
// leave, while blocked or hidden, at a position outside the client area
// during a grab, or once the window is gone); the caller then asks the
// window system. Never fails.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <optional>

class QWindow;

namespace rb::platform::qt {

class EventPointer final : public QObject {
public:
    // Watches the window's events from now on; the window may go first.
    explicit EventPointer(QWindow& window);
    ~EventPointer() override;
    EventPointer(const EventPointer&) = delete;
    EventPointer& operator=(const EventPointer&) = delete;

    // The client position the last event reported, when it lies inside a
    // client area of the given size and the pointer is known to be in the
    // window.
    std::optional<QPoint> position(QSize client) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWindow> window_;
    std::optional<QPoint> position_;
};

}  // namespace rb::platform::qt
