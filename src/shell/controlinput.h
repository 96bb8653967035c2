// What a control's pointer input means to the shell: the one place that
// turns the native presses, releases, double presses and moves a backend
// sees on a control into the shell's control events. A left press is a
// click (event type 0) at once; the second press of a left double click is
// a double click (2) instead, never a click of its own; the right button's
// click (1) comes with its release, and the release that ends a right
// double click (3) is not another click; the held left button moving past
// the drag distance reports a drag (14002) once per press. The left
// button's events carry where it went down. A push button's second press
// of a double click presses nothing: one press, one click. A press is the
// second press of a double click only when the press before it went to the
// same control with no modal dialog or box in between (PressPairing); any
// other is a first press, whatever the window system calls it. A backend
// only translates its messages into these calls. No failure.
#pragma once

#include "eventqueue.h"

namespace rb::shell {

// Which presses the window system calls the second press of a double click
// are one, for all controls of a window: the press before it went to the
// same control, and no modal dialog or box was shown since. (Qt, and Win32
// under Wine, pair presses by time and place alone, also across a dialog
// that the first press opened.)
class PressPairing {
public:
    // A first press on control.
    void first_press(int control) { last_press_ = control; }
    // A press on control that the system calls a second press: true when
    // it is one; false when it is to be taken as a first press.
    bool second_press(int control) {
        const bool paired = last_press_ == control;
        last_press_ = control;
        return paired;
    }
    // A modal dialog or box came up: the next press is a first press.
    void dialog_shown() { last_press_ = kNoPress; }

private:
    static constexpr int kNoPress = -1;  // no control has this number
    int last_press_ = kNoPress;
};

enum class PointerButton { kLeft, kRight, kOther };

// How far the pointer may move from the press before a drag begins, in the
// window system's own measure: a diamond counts |dx| + |dy| against x (y is
// not used), a rectangle |dx| against x and |dy| against y.
struct DragDistance {
    enum class Shape { kDiamond, kRectangle };
    Shape shape = Shape::kRectangle;
    int x = 0;
    int y = 0;

    bool passed_by(int dx, int dy) const;
};

class ControlInput {
public:
    // pairing: the window's, when the window system's double presses need
    // it (a double press it does not pair is taken as a first press).
    ControlInput(int control, EventQueue& events, PressPairing* pairing = nullptr)
        : control_(control), events_(events), pairing_(pairing) {}

    // A button went down at (x, y) in the control: a first press, or what
    // the window system calls the second press of a double click.
    void press(PointerButton button, int x, int y);
    void double_press(PointerButton button, int x, int y);
    void release(PointerButton button);
    // The pointer is at (x, y); left_down: the system still reports the
    // left button held.
    void move(int x, int y, bool left_down, const DragDistance& distance);
    // Something else took the pointer: the presses end without a release.
    void capture_lost();

    // Whether a press is held, so the control should keep the pointer's
    // moves and releases also outside it.
    bool holds_pointer() const { return left_held_ || right_held_; }

private:
    void press_left(int x, int y, int type);
    void press_right(bool second);

    int control_;
    EventQueue& events_;
    PressPairing* pairing_;
    // The left press that may become a drag, and whether it has.
    bool left_held_ = false;
    bool drag_reported_ = false;
    int press_x_ = 0;
    int press_y_ = 0;
    // The right press whose release is a click, and whether it was the
    // second press of a double click.
    bool right_held_ = false;
    bool right_double_pressed_ = false;
};

}  // namespace rb::shell
