// The pointer position a window's own events report: enter, motion and
// button events give it, a leave, a modal block or hiding forgets it, and
// a position outside the client area is no answer.
#include "platform/qt/qteventpointer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QWindow>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rb::platform::qt {
namespace {

// The client area used by the tests that need a fixed size: positions from (0, 0) to (549, 719)
// lie inside it, so x = 550 or y = 720 is already outside.
constexpr QSize kClient(550, 720);

// The first five kinds become events that carry a position. The last three become plain events
// without one, so what the pointer reports after them depends on the event type alone.
enum class Kind { kEnter, kMove, kPress, kRelease, kDoubleClick, kLeave, kBlocked, kUnblocked };

// One event to deliver. Leave, block and unblock steps give an empty position, and send() ignores
// it for them.
struct Step {
    Kind kind;
    QPoint at;  // for the kinds that carry a position
};

// Builds the Qt event for a step and hands it to the window with sendEvent, which delivers before
// it returns. The event can therefore live on the stack, and the position can be checked right
// after the call without running an event loop.
void send(QWindow& window, const Step& step) {
    const QPointF local(step.at);
    // Set far from the local position on purpose: a step at (30, 40) is (1030, 1040) globally,
    // outside kClient, so taking the global position by mistake fails the check.
    const QPointF global(step.at + QPoint(1000, 1000));
    // `button` is the one that caused the event and `held` the state after it, as Qt defines them:
    // a press lists the left button as held, its release no longer does.
    const auto mouse = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, local, local, global, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    };
    switch (step.kind) {
        case Kind::kEnter: {
            QEnterEvent event(local, local, global);
            QCoreApplication::sendEvent(&window, &event);
            break;
        }
        case Kind::kMove:
            mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
            break;
        case Kind::kPress:
            mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
            break;
        case Kind::kRelease:
            mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
            break;
        case Kind::kDoubleClick:
            mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
            break;
        case Kind::kLeave: {
            QEvent event(QEvent::Leave);
            QCoreApplication::sendEvent(&window, &event);
            break;
        }
        case Kind::kBlocked: {
            QEvent event(QEvent::WindowBlocked);
            QCoreApplication::sendEvent(&window, &event);
            break;
        }
        case Kind::kUnblocked: {
            QEvent event(QEvent::WindowUnblocked);
            QCoreApplication::sendEvent(&window, &event);
            break;
        }
    }
}

TEST(EventPointer, TheLastEventInTheWindowGivesThePositionUntilItIsForgotten) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::optional<QPoint> expected;
    };
    // Unblocking alone must not bring the old position back; only a later event with a position
    // does. Likewise a move to (600, 100) gives no answer, as 600 is past the last column, 549,
    // until a move lands inside again.
    const std::vector<Case> cases = {
        {"no event yet", {}, std::nullopt},
        {"entered", {{Kind::kEnter, {30, 40}}}, QPoint(30, 40)},
        {"entered and moved",
         {{Kind::kEnter, {30, 40}}, {Kind::kMove, {100, 200}}},
         QPoint(100, 200)},
        {"motion alone: the window under the pointer gets it",
         {{Kind::kMove, {5, 6}}},
         QPoint(5, 6)},
        {"a press", {{Kind::kMove, {5, 6}}, {Kind::kPress, {7, 8}}}, QPoint(7, 8)},
        {"a release", {{Kind::kPress, {7, 8}}, {Kind::kRelease, {9, 10}}}, QPoint(9, 10)},
        {"a double click", {{Kind::kDoubleClick, {11, 12}}}, QPoint(11, 12)},
        {"left",
         {{Kind::kEnter, {30, 40}}, {Kind::kMove, {100, 200}}, {Kind::kLeave, {}}},
         std::nullopt},
        {"left and came back",
         {{Kind::kMove, {100, 200}}, {Kind::kLeave, {}}, {Kind::kEnter, {0, 7}}},
         QPoint(0, 7)},
        {"held button dragged out of the client area",
         {{Kind::kPress, {100, 200}}, {Kind::kMove, {600, 100}}},
         std::nullopt},
        {"dragged out and back",
         {{Kind::kMove, {600, 100}}, {Kind::kMove, {10, 10}}},
         QPoint(10, 10)},
        {"the top-left client pixel", {{Kind::kMove, {0, 0}}}, QPoint(0, 0)},
        {"the bottom-right client pixel", {{Kind::kMove, {549, 719}}}, QPoint(549, 719)},
        {"just right of the client area", {{Kind::kMove, {550, 0}}}, std::nullopt},
        {"just below the client area", {{Kind::kMove, {0, 720}}}, std::nullopt},
        {"left of the client area", {{Kind::kMove, {-1, 5}}}, std::nullopt},
        {"above the client area", {{Kind::kMove, {5, -1}}}, std::nullopt},
        {"a modal dialog blocks the window",
         {{Kind::kMove, {100, 200}}, {Kind::kBlocked, {}}},
         std::nullopt},
        {"unblocked, no motion since",
         {{Kind::kMove, {100, 200}}, {Kind::kBlocked, {}}, {Kind::kUnblocked, {}}},
         std::nullopt},
        {"unblocked and moved",
         {{Kind::kBlocked, {}}, {Kind::kUnblocked, {}}, {Kind::kMove, {40, 50}}},
         QPoint(40, 50)},
    };
    for (const Case& c : cases) {
        QWindow window;
        window.resize(kClient);
        // A new window and pointer for each case keep a position from reaching the next one. The
        // pointer has to exist before the steps are sent, since it learns the position from them.
        const EventPointer pointer(window);
        for (const Step& step : c.steps) {
            send(window, step);
        }
        EXPECT_EQ(pointer.position(kClient), c.expected) << c.name;
    }
}

TEST(EventPointer, HidingTheWindowForgetsThePosition) {
    QWindow window;
    window.resize(kClient);
    const EventPointer pointer(window);
    // Shown first so that hide() below is a real change of state.
    window.show();
    send(window, {Kind::kMove, {100, 200}});
    // Without a known position here, the empty answer after hiding would prove nothing.
    ASSERT_EQ(pointer.position(kClient), QPoint(100, 200));
    window.hide();
    EXPECT_EQ(pointer.position(kClient), std::nullopt);
}

// One stored position is checked against three sizes. A width of 300 ends at column 299, so x =
// 300 is inside 301 but outside 300, and the height works the same way. The window itself is never
// resized here.
TEST(EventPointer, TheClientSizeAskedForDecidesWhatIsInside) {
    QWindow window;
    const EventPointer pointer(window);
    send(window, {Kind::kMove, {300, 300}});
    EXPECT_EQ(pointer.position(QSize(301, 301)), QPoint(300, 300));
    EXPECT_EQ(pointer.position(QSize(300, 301)), std::nullopt);
    EXPECT_EQ(pointer.position(QSize(301, 300)), std::nullopt);
}

TEST(EventPointer, AScaledWindowsPositionIsThePixelItFallsIn) {
    // At a scale factor of 2 or 1.5 the screen pixel at offset s reports
    // s / factor: its whole part, never the next pixel.
    QWindow window;
    const EventPointer pointer(window);
    // Values whose fraction is over a half tell truncating from rounding: 13 / 1.5 is about 8.67
    // and must give 8, and 511.99 must give 511, not 512.
    const std::vector<std::pair<QPointF, QPoint>> cases = {
        {{10.5, 20.5}, {10, 20}},
        {{10.0, 0.75}, {10, 0}},
        {{11.0 / 1.5, 13.0 / 1.5}, {7, 8}},
        {{511.99, 559.5}, {511, 559}},
    };
    for (const auto& [at, expected] : cases) {
        // Built here instead of through send(), whose steps hold whole-number points and would
        // lose the fraction.
        QMouseEvent move(QEvent::MouseMove, at, at + QPointF(1000, 1000), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &move);
        EXPECT_EQ(pointer.position(kClient), expected) << at.x() << ", " << at.y();
    }
}

// In the other tests the pointer is declared after the window and so is destroyed first. Holding
// both by unique_ptr allows the opposite order.
TEST(EventPointer, TheWindowMayGoFirst) {
    auto window = std::make_unique<QWindow>();
    auto pointer = std::make_unique<EventPointer>(*window);
    send(*window, {Kind::kMove, {1, 2}});
    ASSERT_EQ(pointer->position(kClient), QPoint(1, 2));
    window.reset();
    EXPECT_EQ(pointer->position(kClient), std::nullopt) << "no window, no pointer in it";
    pointer.reset();  // must not touch the window that is gone
}

}  // namespace
}  // namespace rb::platform::qt
