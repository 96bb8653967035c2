// What a control's pointer input means to the shell: the one place that
// turns the native presses, releases, double presses and moves a backend
// sees on a control into the shell's control events. A left press is a
// click (event type 0) at once; the second press of a left double click is
// a double click (2) instead, never a click of its own; the right button's
// click (1) comes with its release, and the release that ends a right
// double click (3) is not another click; the held left button moving past
// the drag distance reports a drag (14002) once per press. The left
// button's events carry where it went down. A push button's second press
// of a double click presses nothing: one press, one click. A backend only
// translates its messages into these calls. No failure.
#pragma once

#include "eventqueue.h"

namespace rb::shell {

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
    ControlInput(int control, EventQueue& events) : control_(control), events_(events) {}

    // A button went down at (x, y) in the control: a first press, or the
    // second press of a double click.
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
