// The Qt window system under the offscreen platform: the main window and
// its controls, keyboard focus, the event queue, the pointer answered from
// the window's events or asked for, and what the controls paint by the
// next poll.
#include "platform/qt/qtshellplatform.h"
#include "polledevents.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <vector>

#include "platform/qt/qtstatictext.h"
#include "preview/image.h"
#include "shell/shellevents.h"
#include "shell/windowlayout.h"

namespace rb::platform::qt {
namespace {

using shell::PolledEvent;

// A screen position right of and below the main window.
constexpr QPoint kOutside(1270, 1010);

// Runs the platform as the shell does: SetUp opens the main window and creates the controls, a
// test sends input through Qt, and the results are read by polling. Each test gets a new platform
// with its events drained, so what a test drains comes from its own actions.
class QtPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform.open_main_window(shell::kMainWindow));
        for (const shell::ControlSpec& spec : shell::kControls) {
            platform.create_control(spec);
        }
        // The platform hands out no widget, so the main window is reached through one of its
        // controls. The pointer is not owned here and is of no use after TearDown has destroyed
        // the window.
        window = control<QWidget>(shell::kLogDisplay)->window();
        // Every test starts with the pointer outside the window: the
        // offscreen cursor reports crossings only when it moves.
        QCursor::setPos(kOutside);
        QCoreApplication::processEvents();
        drain();
    }
    void TearDown() override { platform.destroy_main_window(); }

    // Finds a control by its object name and by its type. The result is null when no control has
    // that number or when it is not a T, so asking for StaticText also checks what kind of control
    // it is.
    template <typename T>
    T* control(int number) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (T* found = top->findChild<T*>(QStringLiteral("control-%1").arg(number))) {
                return found;
            }
        }
        return nullptr;
    }
    std::vector<PolledEvent> drain() { return drain_events(platform); }
    // Goes to the preview control only. `button` is the one that caused the event and `held` the
    // buttons down after it: a press has its own button in both, a release has it only in
    // `button`, and a move has no `button` at all.
    void send_mouse(QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::MouseButtons held) {
        // As Qt delivers it: the position in the control, in the window and
        // on the screen.
        QWidget* image = control<QWidget>(shell::kPreviewControl);
        QMouseEvent event(type, QPointF(at), QPointF(image->mapTo(window, at)),
                          QPointF(image->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(image, &event);
    }
    // With no control focused, the key goes to the window itself. That is how the first Tab of a
    // test arrives.
    void press_key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }
    // The preview control's area of the window as the screen holds it.
    QImage on_screen(int width = preview::kPreviewWidth, int height = preview::kPreviewHeight) {
        // Reads back what has already been painted and does not make the widgets paint, so a test
        // can see that a repaint is still waiting. The offset (10, 10) is the control's place in
        // the window. The fixed format lets pixels be compared whatever format the screen uses.
        return window->screen()
            ->grabWindow(window->winId(), 10, 10, width, height)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    QtShellPlatform platform;
    QWidget* window = nullptr;
};

// x and y: where the press went down, for the image control's left button.
constexpr PolledEvent control_event(int control, int type, int x = -1, int y = -1) {
    // The -1, -1 that x and y default to is also what the buttons and the right mouse button are
    // expected to report: no position.
    return {shell::kEventControl, control, type, x, y};
}

TEST_F(QtPlatformTest, TheMainWindowHasItsTitleFixedClientSizePositionAndStyle) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kestrova Ringblocker"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(550, 720));
    EXPECT_EQ(window->minimumSize(), QSize(550, 720)) << "not resizable";
    EXPECT_EQ(window->maximumSize(), QSize(550, 720));
    // The frame geometry includes any frame around the client area, so (10, 10) is the outer
    // corner of the window.
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(10, 10));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(window->windowIcon().isNull());
    // An image that fails to load has the size (0, 0), so this also checks that the resource is
    // built into the program under that path.
    EXPECT_EQ(QImage(QStringLiteral(":/ringblocker/ringblocker.png")).size(), QSize(128, 128));
    EXPECT_EQ(window->backgroundRole(), QPalette::Window);
}

TEST_F(QtPlatformTest, ControlsSitAtTheirPlacesInCreationOrderInOneFont) {
    // children() lists the children in the order they were added, which is what lets the list be
    // compared with kControls index by index. Widgets without an object name are not controls and
    // are left out.
    std::vector<QWidget*> in_order;
    for (QObject* child : window->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child);
            widget && !widget->objectName().isEmpty()) {
            in_order.push_back(widget);
        }
    }
    ASSERT_EQ(in_order.size(), shell::kControls.size());
    for (std::size_t i = 0; i < shell::kControls.size(); ++i) {
        const shell::ControlSpec& spec = shell::kControls[i];
        EXPECT_EQ(in_order[i]->objectName(), QStringLiteral("control-%1").arg(spec.number));
        EXPECT_EQ(in_order[i]->geometry(),
                  QRect(spec.rect.x, spec.rect.y, spec.rect.width, spec.rect.height));
        EXPECT_TRUE(in_order[i]->isVisible());
        // QFontInfo tells the size of the font really in use, not the one asked for, so the
        // comparison holds even where the system replaces a font.
        EXPECT_EQ(QFontInfo(in_order[i]->font()).pixelSize(),
                  QFontInfo(window->font()).pixelSize());
    }
    EXPECT_EQ(control<QPushButton>(shell::kLoadButton)->text(), QStringLiteral("load"));
    EXPECT_EQ(control<QPushButton>(shell::kSaveButton)->text(), QStringLiteral("save"));
    auto* log = control<StaticText>(shell::kLogDisplay);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->text().isEmpty());
    EXPECT_EQ(log->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(control<StaticText>(shell::kCoordinateDisplay), nullptr);
}

TEST_F(QtPlatformTest, StaticTextsBreakLinesAtCrLfAndSixLogLinesFitTheLogDisplay) {
    auto* log = control<StaticText>(shell::kLogDisplay);
    const int one_line = QFontMetrics(log->font()).lineSpacing();
    platform.set_text(shell::kLogDisplay, "> \r\n> \r\n> \r\n> \r\n> \r\nready...\r\n");
    EXPECT_EQ(log->text(), QStringLiteral("> \n> \n> \n> \n> \nready...\n"));
    // The CR LF after the sixth line opens an empty seventh; the six with
    // text must fit.
    const QString six_lines = log->text().chopped(1);
    // Measures with the flags the control itself uses. The height of 1000 is only room to measure
    // in, so the result is what the six lines need and is not limited by the control.
    const int six_high =
        QFontMetrics(log->font())
            .boundingRect(QRect(0, 0, log->width(), 1000), StaticText::kFlags, six_lines)
            .height();
    // The lower bound shows that six lines really were measured; text whose lines did not break
    // would pass the upper bound for the wrong reason.
    EXPECT_GE(six_high, 6 * one_line);
    EXPECT_LE(six_high, log->height()) << "all six lines fit";
    // Long lines wrap at word boundaries at the right edge.
    platform.set_text(shell::kLogDisplay,
                      "alpha beta gamma delta epsilon zeta eta theta iota "
                      "kappa lambda mu nu xi omicron pi rho sigma tau");
    // This text has no line break of its own, so a second line can only come from wrapping.
    EXPECT_GE(log->needed_height(), 2 * one_line);
    platform.set_text(shell::kCoordinateDisplay, "120 , 37");
    EXPECT_EQ(control<StaticText>(shell::kCoordinateDisplay)->text(), QStringLiteral("120 , 37"));
    platform.set_text(shell::kLoadButton, "changed");  // not a static text: ignored
    platform.set_text(42, "nothing");
    EXPECT_EQ(control<QPushButton>(shell::kLoadButton)->text(), QStringLiteral("load"));
    // The bytes C3 A4 are one letter in UTF-8. They must arrive as that letter and not as two
    // characters.
    platform.set_text(shell::kLogDisplay, "Datei w\xC3\xA4hlen");
    EXPECT_EQ(log->text(), QString::fromUtf8("Datei wählen"));
}

TEST_F(QtPlatformTest, AStaticTextIsPaintedByTheNextPollAndCutAtTheBottom) {
    auto* coordinates = control<StaticText>(shell::kCoordinateDisplay);
    // Grabs the strip of the window where the coordinates are shown, as last painted. The test
    // compares such grabs before and after a poll, and as grabbing paints nothing, a difference
    // can only come from the poll.
    const auto text_area = [&] {
        return window->screen()
            ->grabWindow(window->winId(), 10, 580, 150, 24)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage empty = text_area();
    platform.set_text(shell::kCoordinateDisplay, "120 , 37");
    EXPECT_EQ(text_area(), empty) << "set_text queues the paint and does not wait for it";
    drain();
    const QImage first = text_area();
    EXPECT_NE(first, empty) << "painted by the poll";
    platform.set_text(shell::kCoordinateDisplay, "7 , 8");
    drain();
    EXPECT_NE(text_area(), first);
    // Ten lines in a 24-pixel control: what does not fit is cut off.
    platform.set_text(shell::kCoordinateDisplay, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10");
    // The text needs more room than the control has, and the control must not grow to fit it: its
    // height stays at 24.
    EXPECT_GT(coordinates->needed_height(), coordinates->height());
    EXPECT_EQ(coordinates->height(), 24);
}

TEST_F(QtPlatformTest, NoControlHasFocusUntilTabAndTabCyclesTheButtonsOnly) {
    // focusWidget() is also null while the application has no active window. Only after the window
    // is activated does the null below mean that no control has the focus.
    window->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    QWidget* load = control<QWidget>(shell::kLoadButton);
    QWidget* save = control<QWidget>(shell::kSaveButton);
    // The presses build on each other. Tab goes to load, to save and round to load again; from
    // there Shift+Tab wraps back to save, then goes to load and to save. The image and the text
    // displays never come up.
    const std::vector<std::pair<Qt::KeyboardModifiers, QWidget*>> presses = {
        {Qt::NoModifier, load},    {Qt::NoModifier, save},    {Qt::NoModifier, load},
        {Qt::ShiftModifier, save}, {Qt::ShiftModifier, load}, {Qt::ShiftModifier, save},
    };
    for (const auto& [modifiers, expected] : presses) {
        press_key(Qt::Key_Tab, modifiers);
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
    EXPECT_TRUE(drain().empty()) << "moving the focus is no event";
}

TEST_F(QtPlatformTest, ShiftTabFromNoFocusGoesToSaveAndSpacePressesTheFocusedButton) {
    window->activateWindow();
    QCoreApplication::processEvents();
    press_key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>(shell::kSaveButton));
    // A push button clicks on the release of the space bar, and keyClick sends press and release,
    // so one call gives one event. The type is 0, as for a mouse click.
    press_key(Qt::Key_Space);
    EXPECT_EQ(drain(), std::vector<PolledEvent>{control_event(shell::kSaveButton, 0)});
    // The focus is still on save, so this Tab wraps round to load.
    press_key(Qt::Key_Tab);
    press_key(Qt::Key_Space);
    EXPECT_EQ(drain(), std::vector<PolledEvent>{control_event(shell::kLoadButton, 0)});
}

// Undo, redo and the editor keys, each with exactly its modifiers.
TEST_F(QtPlatformTest, ControlKeysAreEventsWhereverTheFocusIs) {
    window->activateWindow();
    QCoreApplication::processEvents();
    // The six keys in the order they are pressed below. Redo is there twice because Ctrl+Y and
    // Ctrl+Shift+Z both stand for it.
    const std::vector<PolledEvent> expected = {
        {shell::kEventUndo},    {shell::kEventRedo},    {shell::kEventRedo},
        {shell::kEventOpenKey}, {shell::kEventSaveKey}, {shell::kEventSaveAsKey},
    };
    // The null entry has to come first: it leaves the focus as it is, and once a button has been
    // given the focus nothing here takes it away again.
    for (QWidget* focus : {static_cast<QWidget*>(nullptr), control<QWidget>(shell::kLoadButton),
                           control<QWidget>(shell::kSaveButton)}) {
        if (focus) {
            focus->setFocus();
        }
        press_key(Qt::Key_Z, Qt::ControlModifier);
        press_key(Qt::Key_Y, Qt::ControlModifier);
        press_key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        press_key(Qt::Key_O, Qt::ControlModifier);
        press_key(Qt::Key_S, Qt::ControlModifier);
        press_key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        std::vector<PolledEvent> got = drain();
        // Events with the number 0x8000 may come in between and are not what is tested, so they
        // are taken out before the order is compared.
        std::erase_if(got, [](const PolledEvent& e) { return e.number == 0x8000; });
        EXPECT_EQ(got, expected);
    }
    // The focus is on save at this point, so the plain keys go to a button, and that must not
    // press it either.
    for (const int alone : {Qt::Key_Z, Qt::Key_O, Qt::Key_S}) {
        press_key(alone);
    }
    std::vector<PolledEvent> got = drain();
    std::erase_if(got, [](const PolledEvent& e) { return e.number == 0x8000; });
    EXPECT_EQ(got, std::vector<PolledEvent>{}) << "Z, O and S alone are no events";
}

TEST_F(QtPlatformTest, ADoubleClickOnAButtonPressesItOnce) {
    // As Qt delivers a double click: press, release, the second press as a
    // double press, release.
    QWidget* save = control<QWidget>(shell::kSaveButton);
    const QPointF at(25, 12);
    QTest::mouseClick(save, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, save->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(save, &twice);
    QMouseEvent up(QEvent::MouseButtonRelease, at, save->mapToGlobal(at), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(save, &up);
    // The one event expected belongs to the first click; the double press and its release must add
    // none.
    std::vector<PolledEvent> got = drain();
    std::erase_if(got, [](const PolledEvent& e) { return e.number == 0x8000; });
    EXPECT_EQ(got, std::vector<PolledEvent>{control_event(shell::kSaveButton, 0)});
}

// Qt pairs presses by time and place alone: the press after a modal dialog
// that the press before opened comes as a double press. It is a first
// press: the button is pressed, the image clicked. Without the dialog the
// same double press stays a double press.
TEST_F(QtPlatformTest, APressAfterAModalDialogIsAFirstPress) {
    struct Case {
        int control;
        bool dialog_between;
        PolledEvent second;  // what the double press gives; kEventNone: nothing
    };
    const QPoint at(25, 12);
    // The two rows for each control differ only in the dialog. On the button, the double press
    // gives a click after a dialog and nothing without one. On the image, it gives a click or a
    // double click, both at (25, 12).
    const Case cases[] = {
        {shell::kLoadButton, true, control_event(shell::kLoadButton, shell::kTypeClick)},
        {shell::kLoadButton, false, PolledEvent{}},
        {shell::kPreviewControl, true,
         control_event(shell::kPreviewControl, shell::kTypeClick, at.x(), at.y())},
        {shell::kPreviewControl, false,
         control_event(shell::kPreviewControl, shell::kTypeDoubleClick, at.x(), at.y())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.control) + (c.dialog_between ? " after a dialog" : ""));
        QWidget* target = control<QWidget>(c.control);
        // Does what send_mouse() does, but for whichever control the case names, as the button
        // rows need.
        const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(at), QPointF(target->mapTo(window, at)),
                              QPointF(target->mapToGlobal(at)), Qt::LeftButton, held,
                              Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        // Takes out the events of the first press, so that what is compared later belongs to the
        // second press alone.
        drain();
        if (c.dialog_between) {
            // Showing an application-modal window makes Qt send WindowBlocked to the main window,
            // and hiding it lifts the block. Events are processed after each step, so the main
            // window has been through both before the next press arrives.
            QWidget dialog(nullptr, Qt::Dialog);
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            QCoreApplication::processEvents();
            dialog.hide();
            QCoreApplication::processEvents();
        }
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        std::vector<PolledEvent> got = drain();
        std::erase_if(got, [](const PolledEvent& e) { return e.number == 0x8000; });
        const std::vector<PolledEvent> expected = c.second.number == shell::kEventNone
                                                      ? std::vector<PolledEvent>{}
                                                      : std::vector<PolledEvent>{c.second};
        EXPECT_EQ(got, expected);
    }
}

// SetUp has drained everything, so the first poll finds nothing and must return an empty event at
// once. The two clicks are both made before the next poll, yet each poll hands out only one, the
// older first.
TEST_F(QtPlatformTest, ThePollNeverWaitsAndHandsOutOneEventPerCall) {
    EXPECT_EQ(platform.poll_event(), PolledEvent{});
    QTest::mouseClick(control<QWidget>(shell::kLoadButton), Qt::LeftButton);
    QTest::mouseClick(control<QWidget>(shell::kSaveButton), Qt::LeftButton);
    EXPECT_EQ(platform.poll_event(), control_event(shell::kLoadButton, 0));
    EXPECT_EQ(platform.poll_event(), control_event(shell::kSaveButton, 0));
    EXPECT_EQ(platform.poll_event(), PolledEvent{});
}

TEST_F(QtPlatformTest, ACloseRequestIsAnEventAndLeavesTheWindowOpen) {
    // QWidget::close() returns false when the window does not accept the close event. The request
    // is kept as an event, so the two requests of this test, this one and Alt+F4, come out as two
    // events.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    window->activateWindow();
    QCoreApplication::processEvents();
    QTest::keyClick(window, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(drain(),
              std::vector<PolledEvent>({{shell::kEventCloseRequest}, {shell::kEventCloseRequest}}));
    EXPECT_TRUE(window->isVisible());
}

// What a stalled tool finds waiting when it runs again: a click on the
// map, a key burst with undo and a close request, all pending at once.
// Each comes out in the order it arrived, one input per poll, the close
// last, as the shell must see them to ask before the new block is lost.
TEST_F(QtPlatformTest, InputPendingAtOnceComesOutInArrivalOrderWithTheCloseLast) {
    window->activateWindow();
    QCoreApplication::processEvents();
    drain();
    // The events are posted to the native window and not sent to a widget, so they wait in Qt's
    // queue and take the usual way from the window to the control once a poll handles them.
    QWindow* native = window->windowHandle();
    ASSERT_NE(native, nullptr);
    const QPointF at(110, 120);  // window coordinates over the map
    // postEvent() takes ownership of the event and deletes it after delivery, so it has to come
    // from new. With sendEvent() each one would be handled at once and nothing would be pending.
    const auto post_mouse = [&](QEvent::Type type, Qt::MouseButtons held) {
        QCoreApplication::postEvent(native, new QMouseEvent(type, at, at, native->mapToGlobal(at),
                                                            Qt::LeftButton, held, Qt::NoModifier));
    };
    const auto post_key = [&](int key, Qt::KeyboardModifiers modifiers) {
        QCoreApplication::postEvent(native, new QKeyEvent(QEvent::KeyPress, key, modifiers));
        QCoreApplication::postEvent(native, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
    };
    post_mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    post_mouse(QEvent::MouseButtonRelease, Qt::NoButton);
    post_key(Qt::Key_Right, Qt::NoModifier);
    post_key(Qt::Key_Return, Qt::NoModifier);
    post_key(Qt::Key_Z, Qt::ControlModifier);
    post_key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::postEvent(native, new QCloseEvent);
    std::vector<PolledEvent> got = drain();
    std::erase_if(got, [](const PolledEvent& e) { return e.number == 0x8000; });
    // A key event has control 0 and carries the key in the field that holds the type for a
    // control.
    const PolledEvent right{shell::kEventKey, 0, shell::kKeyRight};
    const PolledEvent enter{shell::kEventKey, 0, shell::kKeyReturn};
    // The click at (110, 120) in the window is reported as (100, 110), since the preview control
    // starts at (10, 10) and reports in its own coordinates.
    EXPECT_EQ(got, (std::vector<PolledEvent>{
                       control_event(shell::kPreviewControl, shell::kTypeClick, 100, 110), right,
                       enter, PolledEvent{shell::kEventUndo}, PolledEvent{shell::kEventRedo},
                       PolledEvent{shell::kEventCloseRequest}}));
    EXPECT_TRUE(window->isVisible()) << "a held close request closes nothing";
}

TEST_F(QtPlatformTest, ImageControlMouseEventsCarryTheirTypes) {
    using shell::kPreviewControl;
    const QPoint at(100, 100);
    struct Step {
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons held;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<PolledEvent> expected;
    };
    const auto press = QEvent::MouseButtonPress;
    const auto release = QEvent::MouseButtonRelease;
    const auto twice = QEvent::MouseButtonDblClick;
    // The left button reports at the press, with the place of the press. The right button reports
    // at the release and without a place, so a right press alone gives nothing. A second press
    // within a double click gives the double type, for the right button again at its release.
    const std::vector<Case> cases = {
        {"left click, reported at the press",
         {{press, Qt::LeftButton, Qt::LeftButton}},
         {control_event(kPreviewControl, shell::kTypeClick, 100, 100)}},
        {"left double click",
         {{press, Qt::LeftButton, Qt::LeftButton},
          {release, Qt::LeftButton, Qt::NoButton},
          {twice, Qt::LeftButton, Qt::LeftButton},
          {release, Qt::LeftButton, Qt::NoButton}},
         {control_event(kPreviewControl, shell::kTypeClick, 100, 100),
          control_event(kPreviewControl, shell::kTypeDoubleClick, 100, 100)}},
        {"right click, reported at the release", {{press, Qt::RightButton, Qt::RightButton}}, {}},
        {"right click released",
         {{press, Qt::RightButton, Qt::RightButton}, {release, Qt::RightButton, Qt::NoButton}},
         {control_event(kPreviewControl, shell::kTypeRightClick)}},
        {"right double click",
         {{press, Qt::RightButton, Qt::RightButton},
          {release, Qt::RightButton, Qt::NoButton},
          {twice, Qt::RightButton, Qt::RightButton},
          {release, Qt::RightButton, Qt::NoButton}},
         {control_event(kPreviewControl, shell::kTypeRightClick),
          control_event(kPreviewControl, shell::kTypeRightDoubleClick)}},
    };
    for (const Case& c : cases) {
        for (const Step& s : c.steps) {
            send_mouse(s.type, s.button, at, s.held);
        }
        EXPECT_EQ(drain(), c.expected) << c.name;
        // Some cases end with a button still down. Releasing both and draining what that gives
        // keeps the state and events of one case out of the next; after the lone right press, for
        // example, the release may report a right click that belongs to no case.
        send_mouse(release, Qt::LeftButton, at, Qt::NoButton);
        send_mouse(release, Qt::RightButton, at, Qt::NoButton);
        drain();
    }
}

TEST_F(QtPlatformTest, ADragIsReportedOnceWhenThePointerMovesPastTheDragDistance) {
    // The limit itself does not count as a drag. With a distance of 10, the offset (10, 0) is
    // exactly 10 long and gives nothing, while (10, 1) is past it.
    const int distance = QApplication::startDragDistance();
    const QPoint start(200, 200);
    send_mouse(QEvent::MouseButtonPress, Qt::LeftButton, start, Qt::LeftButton);
    EXPECT_EQ(drain(),
              std::vector<PolledEvent>{control_event(shell::kPreviewControl, 0, 200, 200)});
    send_mouse(QEvent::MouseMove, Qt::NoButton, start + QPoint(distance, 0), Qt::LeftButton);
    EXPECT_TRUE(drain().empty()) << "not farther than the drag distance yet";
    send_mouse(QEvent::MouseMove, Qt::NoButton, start + QPoint(distance, 1), Qt::LeftButton);
    send_mouse(QEvent::MouseMove, Qt::NoButton, start + QPoint(50, 50), Qt::LeftButton);
    // Two moves went past the distance but one drag comes out, and it carries (200, 200), where
    // the press went down, not where the pointer is now.
    EXPECT_EQ(drain(), std::vector<PolledEvent>{
                           control_event(shell::kPreviewControl, shell::kTypeDrag, 200, 200)});
    send_mouse(QEvent::MouseButtonRelease, Qt::LeftButton, start, Qt::NoButton);
    send_mouse(QEvent::MouseMove, Qt::NoButton, start + QPoint(90, 90), Qt::NoButton);
    EXPECT_TRUE(drain().empty()) << "no drag without the button held";
}

TEST_F(QtPlatformTest, ThePointerIsInClientCoordinatesAndMinusOneOutside) {
    struct Case {
        QPoint client;
        shell::ClientPoint expected;
    };
    // The client area is 550 by 720, so (549, 719) is the last point inside, while x = 550 or y =
    // 720 is already outside, as are negative values. The last case comes back in from outside, so
    // the answer must not stay at -1, -1.
    const std::vector<Case> cases = {
        {{0, 0}, {0, 0}},       {{100, 200}, {100, 200}}, {{549, 719}, {549, 719}},
        {{550, 100}, {-1, -1}}, {{100, 720}, {-1, -1}},   {{-1, 5}, {-1, -1}},
        {{5, -1}, {-1, -1}},    {{300, 400}, {300, 400}},
    };
    // As the loop asks: the poll handles the window's events first. The
    // pointer comes into, moves in and leaves the window as the cases go.
    for (const Case& c : cases) {
        QCursor::setPos(window->mapToGlobal(c.client));
        drain();
        EXPECT_EQ(platform.pointer_position(), c.expected) << c.client.x() << ", " << c.client.y();
    }
}

TEST_F(QtPlatformTest, InTheWindowThePointerIsWhereItsLastEventPutIt) {
    QWindow* native = window->windowHandle();
    ASSERT_NE(native, nullptr);
    QCursor::setPos(window->mapToGlobal(QPoint(100, 200)));
    drain();
    ASSERT_EQ(platform.pointer_position(), (shell::ClientPoint{100, 200}));
    // Motion the window system reports, with the cursor left where it was:
    // the answer follows the events, not a fresh question.
    QTest::mouseMove(native, QPoint(300, 400));
    drain();
    // Makes sure of what the test rests on: the cursor is still at (100, 200), so the answer (300,
    // 400) below can only come from the event.
    ASSERT_EQ(window->mapFromGlobal(QCursor::pos()), QPoint(100, 200));
    EXPECT_EQ(platform.pointer_position(), (shell::ClientPoint{300, 400}));
    QTest::mouseMove(native, QPoint(12, 34));
    drain();
    EXPECT_EQ(platform.pointer_position(), (shell::ClientPoint{12, 34}));
}

TEST_F(QtPlatformTest, WhenTheEventsCannotTellThePointerIsAskedFor) {
    QWindow* native = window->windowHandle();
    ASSERT_NE(native, nullptr);
    QCursor::setPos(window->mapToGlobal(QPoint(100, 200)));
    drain();
    QTest::mouseMove(native, QPoint(300, 400));
    drain();
    ASSERT_EQ(platform.pointer_position(), (shell::ClientPoint{300, 400}));
    // x = 600 is beyond the 550 pixels of the client area. Once the poll has handled the leaving,
    // the last position from an event, (300, 400), must no longer be given.
    QCursor::setPos(window->mapToGlobal(QPoint(600, 100)));
    drain();
    ASSERT_EQ(platform.pointer_position(), (shell::ClientPoint{-1, -1})) << "left the window";
    // Over a window that covers ours the pointer is in our client area but
    // our window hears nothing of it: only asking finds it.
    QCursor::setPos(window->mapToGlobal(QPoint(70, 80)));
    // Nothing is polled between moving the cursor and this question, so no event can have told the
    // platform about (70, 80).
    EXPECT_EQ(platform.pointer_position(), (shell::ClientPoint{70, 80}));
    // A modal dialog takes the events: the window asks until it hears again.
    drain();
    // Sent by hand, this is the event Qt gives a window when a modal dialog blocks it. After it,
    // the position known from events must not be used, and the move that follows is again not
    // polled, so (90, 95) has to be asked for.
    QEvent blocked(QEvent::WindowBlocked);
    QCoreApplication::sendEvent(native, &blocked);
    QCursor::setPos(window->mapToGlobal(QPoint(90, 95)));
    EXPECT_EQ(platform.pointer_position(), (shell::ClientPoint{90, 95}));
}

TEST_F(QtPlatformTest, TheImageControlShowsTheCurrentPixelsByTheNextPoll) {
    preview::Image image;
    // Gives neighbouring pixels different colours, so an image painted shifted or with its axes
    // swapped would be noticed. The values wrap at 256: x = 300 gives red 44.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.plot(x, y,
                       {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                        static_cast<std::uint8_t>(x ^ y)});
        }
    }
    // Polls once, then compares each pixel of the control with `image` as it is at that moment.
    // The mismatches are counted and checked once at the end, so a wrong picture gives one failure
    // and not one per pixel.
    const auto expect_on_screen = [&](const char* when) {
        drain();
        const QImage shown = on_screen();
        ASSERT_EQ(shown.size(), QSize(image.width(), image.height()));
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The top byte of an RGB32 pixel carries no colour. It is set to FF so that only
                // red, green and blue decide the comparison.
                wrong += (shown.pixel(x, y) | 0xFF000000u) != image.pixel(x, y);
            }
        }
        EXPECT_EQ(wrong, 0) << when;
    };
    platform.show_image(shell::kPreviewControl, &image);
    expect_on_screen("first show");
    // The control paints what the image holds now: change a disk and a
    // far corner, show the same image again.
    image.disk(300, 100, 17, {255, 0, 0});
    image.plot(511, 559, {1, 2, 3});
    platform.show_image(shell::kPreviewControl, &image);
    expect_on_screen("after the change");
    // Showing an image with no change since the last poll must leave the picture as it is.
    platform.show_image(shell::kPreviewControl, &image);
    expect_on_screen("unchanged");
    // Several shows before one poll, each after a change somewhere else:
    // the poll paints every change, not only the last one's.
    image.disk(60, 60, 30, {0, 0, 255});
    platform.show_image(shell::kPreviewControl, &image);
    image.box(400, 450, 20, 90, {9, 9, 9});
    platform.show_image(shell::kPreviewControl, &image);
    image.plot(0, 0, {200, 100, 50});
    platform.show_image(shell::kPreviewControl, &image);
    expect_on_screen("three shows, one poll");

    preview::Image other;
    other.box(0, 0, other.width(), other.height(), {0, 100, 150});
    platform.show_image(shell::kPreviewControl, &other);
    // The helper compares with `image`, so it is given the pixels of the other image. The control
    // itself was told to show `other`.
    image = other;
    expect_on_screen("another image");
}

TEST_F(QtPlatformTest, AChangePaintsOnlyThePartSaidToHaveChanged) {
    preview::Image image;
    image.box(0, 0, image.width(), image.height(), {10, 20, 30});
    platform.show_image(shell::kPreviewControl, &image);
    drain();
    // Two changes before one poll, each with its part, and a pixel changed
    // outside both: the parts are painted, the rest is taken as on screen.
    image.box(100, 100, 20, 10, {255, 0, 0});
    // The part is given by its first and last pixel, both included: a box 20 wide and 10 high at
    // (100, 100) ends at 100 + 20 - 1 = 119 and 100 + 10 - 1 = 109. A single pixel has the same
    // corner twice, as in the second call.
    platform.show_image_change(shell::kPreviewControl, image, {100, 100, 119, 109});
    image.plot(400, 500, {0, 255, 0});
    platform.show_image_change(shell::kPreviewControl, image, {400, 500, 400, 500});
    image.plot(5, 5, {0, 0, 255});
    drain();
    const QImage shown = on_screen();
    EXPECT_EQ(shown.pixel(100, 100), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(119, 109), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(400, 500), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(5, 5), qRgb(10, 20, 30)) << "outside every part: not painted";

    // A change of another image shows that image whole.
    preview::Image other;
    other.box(0, 0, other.width(), other.height(), {0, 100, 150});
    // The part named is the single pixel (0, 0), but this image is not the one on display. The
    // check at (300, 300), far from that part, shows that the whole image was painted.
    platform.show_image_change(shell::kPreviewControl, other, {0, 0, 0, 0});
    drain();
    EXPECT_EQ(on_screen().pixel(300, 300), qRgb(0, 100, 150));
    platform.show_image(shell::kPreviewControl, nullptr);
}

TEST_F(QtPlatformTest, ShowingQueuesTheRepaintForTheNextPoll) {
    preview::Image image;
    image.box(0, 0, image.width(), image.height(), {10, 20, 30});
    platform.show_image(shell::kPreviewControl, &image);
    drain();
    // The disk covers the pixel that is checked. Before the poll the screen must still show the
    // old colour there, and after it the red.
    image.disk(256, 256, 40, {255, 0, 0});
    platform.show_image(shell::kPreviewControl, &image);
    EXPECT_EQ(on_screen().pixel(256, 256), qRgb(10, 20, 30)) << "showing does not wait";
    drain();
    EXPECT_EQ(on_screen().pixel(256, 256), qRgb(255, 0, 0));
}

TEST_F(QtPlatformTest, WithNoImageTheControlShowsTheWindowBackground) {
    preview::Image image;
    image.box(0, 0, image.width(), image.height(), {255, 0, 0});
    platform.show_image(shell::kPreviewControl, &image);
    drain();
    // Null takes the image off the control. The red image was painted first, so the background
    // seen below must have been painted over it and is not just an area that was never drawn on.
    platform.show_image(shell::kPreviewControl, nullptr);
    drain();
    const QImage shown = on_screen();
    const QRgb background = window->palette().color(QPalette::Window).rgb();
    // The two corners and the middle are checked, so an area cleared only in part would be found.
    EXPECT_EQ(shown.pixel(0, 0), background);
    EXPECT_EQ(shown.pixel(511, 559), background);
    EXPECT_EQ(shown.pixel(256, 280), background);
}

}  // namespace
}  // namespace rb::platform::qt
