// How a control's native pointer input becomes the shell's control events:
// one table of input sequences and the events each must give, and the drag
// distance in both shapes the window systems use.
#include "shell/controlinput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/shellevents.h"

namespace rb::shell {
namespace {

// Replays scripted pointer input through a ControlInput and compares what its EventQueue then
// holds with the expected events, by type and order and, in one test, by position. Steps are built
// by small helpers and played one at a time; the queue is drained only after the last one, so a
// surplus event fails a case just as a missing one does. Two tests work closer to the parts:
// DragDistance::passed_by is given bare offsets, and PressPairing is tried alone before it is
// attached to an input. Table cases build their own stateful objects, so no held button or
// remembered press reaches the next case.
constexpr int kControl = 1;
// SM_CXDRAG 4, SM_CYDRAG 3, as a Win32 system might say.
constexpr DragDistance kRectangle{DragDistance::Shape::kRectangle, 4, 3};
// Qt's start drag distance of 10, counted as |dx| + |dy|.
constexpr DragDistance kDiamond{DragDistance::Shape::kDiamond, 10, 10};

// One native input. The fields after kind have defaults, so a helper fills in just what its kind
// uses; the replay ignores the rest.
struct Step {
    // kMove and kMoveNoButton both end in ControlInput::move and differ only in the flag that says
    // whether the system reports the button as down.
    enum Kind { kPress, kDouble, kRelease, kMove, kMoveNoButton, kCaptureLost } kind;
    PointerButton button = PointerButton::kLeft;
    int x = 0;
    int y = 0;
};

Step press(PointerButton b, int x = 0, int y = 0) {
    return {Step::kPress, b, x, y};
}
// Stands for the press a system reports as a double one. It replaces the second plain press, so a
// whole double click is press, release, twice, release.
Step twice(PointerButton b, int x = 0, int y = 0) {
    return {Step::kDouble, b, x, y};
}
Step release(PointerButton b) {
    return {Step::kRelease, b};
}
// The button is only a filler to reach x and y in the initializer; the replay does not pass it to
// move.
Step move(int x, int y) {
    return {Step::kMove, PointerButton::kLeft, x, y};
}
Step move_no_button(int x, int y) {
    return {Step::kMoveNoButton, PointerButton::kLeft, x, y};
}
Step lost() {
    return {Step::kCaptureLost};
}

constexpr PointerButton kLeft = PointerButton::kLeft;
constexpr PointerButton kRight = PointerButton::kRight;
// The catch-all value kOther, used here as the button that must give no events.
constexpr PointerButton kMiddle = PointerButton::kOther;

TEST(ControlInput, NativeInputBecomesTheShellsEvents) {
    struct Case {
        const char* name;
        // Handed to each move rather than to the input's constructor, so the limit in force is the
        // one given with that move.
        DragDistance distance;
        std::vector<Step> steps;
        std::vector<int> types;  // the event types queued, in order
        // What holds_pointer() must say after the last step. With both buttons pressed and only
        // the left released it stays true, because the right press is still open.
        bool holds_after;
    };
    // The drag cases sit on the limit and one pixel past it. From 10,10 the moves to 14,13 and 6,7
    // are offsets of 4,3 and -4,-3, still inside the rectangle, while 15,10 is 5 across and 10,14
    // is 4 down, both outside. For the diamond, 15,15 gives 5 + 5 = 10 and stays inside; 16,15
    // gives 11 and drags.
    const std::vector<Case> cases = {
        {"a left press is a click at once", kRectangle, {press(kLeft, 5, 5)}, {kTypeClick}, true},
        {"a press and release is one click",
         kRectangle,
         {press(kLeft, 5, 5), release(kLeft)},
         {kTypeClick},
         false},
        {"moving within the rectangle is no drag",
         kRectangle,
         {press(kLeft, 10, 10), move(14, 13), move(6, 7), release(kLeft)},
         {kTypeClick},
         false},
        {"past the rectangle sideways: one drag per press",
         kRectangle,
         {press(kLeft, 10, 10), move(15, 10), move(40, 40), release(kLeft)},
         {kTypeClick, kTypeDrag},
         false},
        {"past the rectangle downwards",
         kRectangle,
         {press(kLeft, 10, 10), move(10, 14)},
         {kTypeClick, kTypeDrag},
         true},
        {"within the diamond is no drag",
         kDiamond,
         {press(kLeft, 10, 10), move(15, 15)},
         {kTypeClick},
         true},
        {"past the diamond",
         kDiamond,
         {press(kLeft, 10, 10), move(16, 15)},
         {kTypeClick, kTypeDrag},
         true},
        {"each press may drag again",
         kRectangle,
         {press(kLeft), move(9, 0), release(kLeft), press(kLeft), move(0, 9)},
         {kTypeClick, kTypeDrag, kTypeClick, kTypeDrag},
         true},
        {"a move after the release is no drag",
         kRectangle,
         {press(kLeft), release(kLeft), move(50, 50)},
         {kTypeClick},
         false},
        {"a move the system reports without the button is no drag",
         kRectangle,
         {press(kLeft), move_no_button(50, 50)},
         {kTypeClick},
         true},
        {"a left double click: click, then double, never a second click",
         kRectangle,
         {press(kLeft), release(kLeft), twice(kLeft), release(kLeft)},
         {kTypeClick, kTypeDoubleClick},
         false},
        {"the second press of a double click may drag",
         kRectangle,
         {press(kLeft), release(kLeft), twice(kLeft, 0, 0), move(20, 0)},
         {kTypeClick, kTypeDoubleClick, kTypeDrag},
         true},
        {"a right press alone is nothing yet", kRectangle, {press(kRight, 3, 3)}, {}, true},
        {"right press and release",
         kRectangle,
         {press(kRight, 3, 3), release(kRight)},
         {kTypeRightClick},
         false},
        {"a right double click: its second release is no click",
         kRectangle,
         {press(kRight), release(kRight), twice(kRight), release(kRight)},
         {kTypeRightClick, kTypeRightDoubleClick},
         false},
        {"a right release without its press is nothing", kRectangle, {release(kRight)}, {}, false},
        {"the right button never drags", kRectangle, {press(kRight), move(50, 50)}, {}, true},
        {"other buttons are nothing",
         kRectangle,
         {press(kMiddle), twice(kMiddle), release(kMiddle)},
         {},
         false},
        {"a lost capture ends the left press: no drag",
         kRectangle,
         {press(kLeft), lost(), move(50, 50)},
         {kTypeClick},
         false},
        {"a lost capture ends the right press: no click",
         kRectangle,
         {press(kRight), lost(), release(kRight)},
         {},
         false},
        {"both held, then one released",
         kRectangle,
         {press(kLeft), press(kRight), release(kLeft)},
         {kTypeClick},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new queue and input for each case: a press left open by one case, as several do, would
        // otherwise change what the next one gives.
        EventQueue events;
        ControlInput input(kControl, events);
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case Step::kPress:
                    input.press(s.button, s.x, s.y);
                    break;
                case Step::kDouble:
                    input.double_press(s.button, s.x, s.y);
                    break;
                case Step::kRelease:
                    input.release(s.button);
                    break;
                case Step::kMove:
                    input.move(s.x, s.y, true, c.distance);
                    break;
                case Step::kMoveNoButton:
                    input.move(s.x, s.y, false, c.distance);
                    break;
                case Step::kCaptureLost:
                    input.capture_lost();
                    break;
            }
        }
        std::vector<int> types;
        // pop() gives an empty optional once the queue has run out, which ends the loop.
        while (const auto event = events.pop()) {
            EXPECT_EQ(event->number, kEventControl);
            EXPECT_EQ(event->control, kControl);
            types.push_back(event->type);
        }
        // Comparing whole vectors catches a missing, an extra and a misplaced event alike.
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(input.holds_pointer(), c.holds_after);
    }
}

// The shell places where the button went down, so each left event says
// where that was, whatever the pointer did after; right clicks say nothing.
TEST(ControlInput, TheLeftButtonsEventsCarryWhereItWentDown) {
    EventQueue events;
    ControlInput input(kControl, events);
    input.press(kLeft, 30, 40);
    // One pixel across is within the rectangle's 4, so this move queues nothing and the press
    // stays able to drag.
    input.move(31, 40, true, kRectangle);
    // 60 across and 55 down is past the limit. The drag must still report 30,40, not this
    // position.
    input.move(90, 95, true, kRectangle);
    input.release(kLeft);
    // A double press sets a new origin: its event carries 7,8, not the 30,40 of the press before.
    // This input was given no PressPairing, so the system's double press is taken at its word.
    input.double_press(kLeft, 7, 8);
    input.release(kLeft);
    input.press(kRight, 50, 60);
    input.release(kRight);
    std::vector<PolledEvent> got;
    while (const auto event = events.pop()) {
        got.push_back(*event);
    }
    // The right click carries -1,-1 although its press was at 50,60.
    const std::vector<PolledEvent> expected = {
        {kEventControl, kControl, kTypeClick, 30, 40},
        {kEventControl, kControl, kTypeDrag, 30, 40},
        {kEventControl, kControl, kTypeDoubleClick, 7, 8},
        {kEventControl, kControl, kTypeRightClick, -1, -1},
    };
    EXPECT_EQ(got, expected);
}

TEST(ControlInput, ADragBeginsWhenThePointerLeavesTheDragArea) {
    struct Case {
        DragDistance distance;
        int dx;
        int dy;
        bool drag;
    };
    // The rectangle: that far to either side is no drag yet.
    // The diamond: |dx| + |dy| up to the distance is no drag yet.
    const std::vector<Case> cases = {
        {kRectangle, 0, 0, false}, {kRectangle, 4, 0, false},  {kRectangle, -4, 0, false},
        {kRectangle, 0, 3, false}, {kRectangle, 0, -3, false}, {kRectangle, 4, 3, false},
        {kRectangle, 5, 0, true},  {kRectangle, -5, 0, true},  {kRectangle, 0, 4, true},
        {kRectangle, 0, -4, true}, {kRectangle, 5, 4, true},   {kRectangle, -40, 1, true},
        {kDiamond, 10, 0, false},  {kDiamond, -5, 5, false},   {kDiamond, 0, -10, false},
        {kDiamond, 11, 0, true},   {kDiamond, 6, -5, true},    {kDiamond, 0, 11, true},
    };
    for (const Case& c : cases) {
        // For the rectangle one axis past its limit is enough: -40,1 drags by its width alone,
        // while 4,3 has both axes on the limit and does not. For the diamond the signs drop out:
        // 6,-5 counts as 11 and drags, -5,5 as 10 and does not.
        EXPECT_EQ(c.distance.passed_by(c.dx, c.dy), c.drag)
            << (c.distance.shape == DragDistance::Shape::kDiamond ? "diamond " : "rectangle ")
            << c.dx << ", " << c.dy;
    }
}

// A double press is one only after a first press on the same control with
// no dialog since.
TEST(PressPairing, ASecondPressNeedsTheSameControlAndNoDialogBetween) {
    enum Before { kFirstOn1, kFirstOn2, kDialog };
    struct Case {
        const char* name;
        std::vector<Before> before;
        bool paired;  // a second press on control 1 after them
    };
    const std::vector<Case> cases = {
        {"nothing before", {}, false},
        {"a press on the same control", {kFirstOn1}, true},
        {"a press on another control", {kFirstOn2}, false},
        {"a dialog after the press", {kFirstOn1, kDialog}, false},
        {"a press after the dialog", {kFirstOn1, kDialog, kFirstOn1}, true},
        {"another control's press last", {kFirstOn1, kFirstOn2}, false},
    };
    for (const Case& c : cases) {
        // A pairing remembers the last press, so each case starts with an empty one.
        PressPairing pairing;
        for (const Before step : c.before) {
            if (step == kDialog) {
                pairing.dialog_shown();
            } else {
                pairing.first_press(step == kFirstOn1 ? 1 : 2);
            }
        }
        // Asked just once per case, because second_press also changes the pairing: after a false
        // answer the press counts as a first one.
        EXPECT_EQ(pairing.second_press(1), c.paired) << c.name;
    }
    // Through a control's input: after a dialog the system's double press
    // is a click at its place; without one, a double click.
    for (const bool dialog : {true, false}) {
        EventQueue events;
        PressPairing window_pairing;
        // The input works on this very object, so the dialog_shown() call below reaches it. The
        // pairing is declared first and therefore outlives the input.
        ControlInput input(kControl, events, &window_pairing);
        input.press(kLeft, 5, 6);
        input.release(kLeft);
        // Throws away the first press's click, so the next pop() returns what the double press
        // queued.
        events.pop();
        if (dialog) {
            window_pairing.dialog_shown();
        }
        input.double_press(kLeft, 7, 8);
        const std::optional<PolledEvent> got = events.pop();
        // An assertion that ends the test, since the lines below dereference the optional.
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->type, dialog ? kTypeClick : kTypeDoubleClick);
        EXPECT_EQ(got->x, 7);
        EXPECT_EQ(got->y, 8);
    }
    // A press the system called a second press but that was taken as a
    // first one pairs with the next.
    PressPairing pairing;
    // The order of these two calls matters: the first finds nothing to pair with but leaves
    // control 1 remembered, which is what makes the second true.
    EXPECT_FALSE(pairing.second_press(1));
    EXPECT_TRUE(pairing.second_press(1));
}

}  // namespace
}  // namespace rb::shell
