// The question before unsaved blocks are dropped, as a task dialog with the
// shell's title, text and three buttons of our own (so their texts are ours
// whatever the system's language), modal over the main window.
#pragma once

#include <windows.h>

#include "shell/shellplatform.h"

namespace rb::platform::win32 {

// The button chosen; Escape and the box's close are the cancel button.
// kCancel when no box can be shown.
shell::UnsavedAnswer ask_unsaved(HWND owner, const shell::UnsavedQuestion& question);

}  // namespace rb::platform::win32
