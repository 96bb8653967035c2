/*
 * Turns a control's presses, releases and moves into queued control events. A press records which
 * button is held and, for the left one, where it went down; later moves and releases read that
 * state to decide whether a drag or a right click is due.
 */
#include "controlinput.h"

#include <cstdlib>

#include "shellevents.h"

namespace rb::shell {

bool DragDistance::passed_by(int dx, int dy) const {
    if (shape == Shape::kDiamond) {
        // Strictly greater: with x = 4, a move of (2, 2) sums to 4 and is no drag yet, while (3,
        // 2) sums to 5 and is.
        return std::abs(dx) + std::abs(dy) > x;
    }
    return std::abs(dx) > x || std::abs(dy) > y;
}

void ControlInput::press(PointerButton button, int x, int y) {
    if (pairing_) {
        pairing_->first_press(control_);
    }
    if (button == PointerButton::kLeft) {
        press_left(x, y, kTypeClick);
    } else if (button == PointerButton::kRight) {
        press_right(false);
    }
}

void ControlInput::double_press(PointerButton button, int x, int y) {
    // Without a pairing, the window system's double press is taken at its word.
    if (pairing_ && !pairing_->second_press(control_)) {
        press(button, x, y);
        return;
    }
    if (button == PointerButton::kLeft) {
        press_left(x, y, kTypeDoubleClick);
    } else if (button == PointerButton::kRight) {
        press_right(true);
        events_.push_control(control_, kTypeRightDoubleClick);
    }
}

void ControlInput::release(PointerButton button) {
    if (button == PointerButton::kLeft) {
        left_held_ = false;
    } else if (button == PointerButton::kRight) {
        if (right_held_ && !right_double_pressed_) {
            events_.push_control(control_, kTypeRightClick);
        }
        right_held_ = false;
        right_double_pressed_ = false;
    }
}

void ControlInput::move(int x, int y, bool left_down, const DragDistance& distance) {
    if (!left_held_ || drag_reported_ || !left_down) {
        return;
    }
    if (distance.passed_by(x - press_x_, y - press_y_)) {
        drag_reported_ = true;
        events_.push_control(control_, kTypeDrag, press_x_, press_y_);
    }
}

// Queues nothing: a right release that still arrives afterwards finds right_held_ false and makes
// no click, and moves report no drag until the next left press.
void ControlInput::capture_lost() {
    left_held_ = false;
    right_held_ = false;
}

void ControlInput::press_left(int x, int y, int type) {
    left_held_ = true;
    drag_reported_ = false;
    press_x_ = x;
    press_y_ = y;
    events_.push_control(control_, type, x, y);
}

void ControlInput::press_right(bool second) {
    right_held_ = true;
    right_double_pressed_ = second;
}

}  // namespace rb::shell
