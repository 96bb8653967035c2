// The editor's shortcuts: a letter with Ctrl (and Shift) and the event it
// stands for, whatever has the focus in the main window. Both backends
// read this one table (Qt in its key handling, Win32 into its accelerator
// table), so a shortcut reaches the shell as the key input it is, in the
// order of the keys and clicks around it. No failure.
#pragma once

#include <optional>

#include "shellevents.h"

namespace rb::shell {

struct Shortcut {
    char letter;  // 'A' to 'Z'
    bool shift;   // Ctrl is always held
    int event;    // the event number it queues
};

inline constexpr Shortcut kShortcuts[] = {
    {'Z', false, kEventUndo},      // Ctrl+Z
    {'Y', false, kEventRedo},      // Ctrl+Y
    {'Z', true, kEventRedo},       // Ctrl+Shift+Z
    {'O', false, kEventOpenKey},   // Ctrl+O: as the load button
    {'S', false, kEventSaveKey},   // Ctrl+S: again to the last-saved path
    {'S', true, kEventSaveAsKey},  // Ctrl+Shift+S: as the save button
};

// The event of Ctrl+letter (with Shift), or none for a letter no shortcut
// takes.
constexpr std::optional<int> shortcut_event(char letter, bool shift) {
    for (const Shortcut& shortcut : kShortcuts) {
        if (shortcut.letter == letter && shortcut.shift == shift) {
            return shortcut.event;
        }
    }
    return std::nullopt;
}

}  // namespace rb::shell
