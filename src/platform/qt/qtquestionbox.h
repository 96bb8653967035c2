// The question before unsaved blocks are dropped, as a Qt message box with
// the shell's title, text and three buttons, modal over the main window.
#pragma once

#include <QWidget>

#include "shell/shellplatform.h"

namespace rb::platform::qt {

// The button chosen; Escape and the box's close are the cancel button.
shell::UnsavedAnswer ask_unsaved(QWidget* owner, const shell::UnsavedQuestion& question);

}  // namespace rb::platform::qt
