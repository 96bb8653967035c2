// The events one poll of the window system yields: the event numbers and
// the event types of a control event, as the shell's dispatch reads them.
#pragma once

namespace rb::shell {

// Event numbers.
inline constexpr int kEventNone = 0;
inline constexpr int kEventCloseRequest = 16;
inline constexpr int kEventControl = 13100;
// Ctrl+Z; Ctrl+Y or Ctrl+Shift+Z: whatever has the focus in the main window.
inline constexpr int kEventUndo = 13101;
inline constexpr int kEventRedo = 13102;

// Event types of a control event.
inline constexpr int kTypeClick = 0;        // a push button pressed, or a left click on the image
inline constexpr int kTypeRightClick = 1;   // reported when the right button is released
inline constexpr int kTypeDoubleClick = 2;  // the second press of a left double click
inline constexpr int kTypeRightDoubleClick = 3;  // the second press of a right double click
inline constexpr int kTypeDrag = 14002;  // left button held and moved past the drag distance

struct PolledEvent {
    int number = kEventNone;
    // Meaningful for kEventControl only.
    int control = 0;
    int type = 0;
    // Where the press that made a click, double click or drag went down,
    // in the control's own pixels; -1 where no press made the event.
    int x = -1;
    int y = -1;

    bool operator==(const PolledEvent&) const = default;
};

}  // namespace rb::shell
