// The events one poll of the window system yields: the event numbers and
// the event types of a control event, as the shell's dispatch reads them.
#pragma once

#include <string>

namespace rb::shell {

// Event numbers.
inline constexpr int kEventNone = 0;
inline constexpr int kEventCloseRequest = 16;
inline constexpr int kEventControl = 13100;
// A key the shell's rules read, pressed while the main window is active,
// whichever control has the focus: the key in type, Shift in shift.
inline constexpr int kEventKey = 13200;
// A file dropped onto the main window: its path in path.
inline constexpr int kEventDrop = 13300;
// Ctrl+Z; Ctrl+Y or Ctrl+Shift+Z: whatever has the focus in the main window.
inline constexpr int kEventUndo = 13101;
inline constexpr int kEventRedo = 13102;
// The editor keys, whatever has the focus in the main window: Ctrl+O,
// Ctrl+S and Ctrl+Shift+S. What each does is the shell's rule (Shell::step).
inline constexpr int kEventOpenKey = 13103;
inline constexpr int kEventSaveKey = 13104;
inline constexpr int kEventSaveAsKey = 13105;
// Undo, redo and the editor keys: the events of a key with Ctrl.
inline constexpr bool is_control_key_event(int number) {
    return number >= kEventUndo && number <= kEventSaveAsKey;
}

// Types of a drop event: a local file, its path in path; or a drop that
// names no local file, or names it badly (refused, with a line in the log).
inline constexpr int kDropFile = 0;
inline constexpr int kDropRefused = 1;

// Event types of a control event.
inline constexpr int kTypeClick = 0;        // a push button pressed, or a left click on the image
inline constexpr int kTypeRightClick = 1;   // reported when the right button is released
inline constexpr int kTypeDoubleClick = 2;  // the second press of a left double click
inline constexpr int kTypeRightDoubleClick = 3;  // the second press of a right double click
inline constexpr int kTypeDrag = 14002;  // left button held and moved past the drag distance

// Keys of a key event. Tab, Shift+Tab and Space stay the backends' (the
// focus cycle and the focused button).
inline constexpr int kKeyLeft = 1;
inline constexpr int kKeyRight = 2;
inline constexpr int kKeyUp = 3;
inline constexpr int kKeyDown = 4;
inline constexpr int kKeyReturn = 5;

struct PolledEvent {
    int number = kEventNone;
    // Meaningful for kEventControl only.
    int control = 0;
    // The event type of a control event; the key of a key event; the
    // type of a drop event.
    int type = 0;
    // Where the press that made a click, double click or drag went down,
    // in the control's own pixels; -1 where no press made the event.
    int x = -1;
    int y = -1;
    // kEventKey: whether Shift was held.
    bool shift = false;
    // kEventDrop: the dropped file's path, as the system spells it.
    std::string path{};

    bool operator==(const PolledEvent&) const = default;
};

}  // namespace rb::shell
