// The caption font for programs without a window (the CLI's render): the
// same face and size as the desktop tool's, drawn without a display.
#pragma once

#include <memory>

#include "preview/textdrawer.h"

namespace rb::platform {

// Null when no text can be drawn on this system.
std::unique_ptr<preview::TextDrawer> open_caption_text();

}  // namespace rb::platform
