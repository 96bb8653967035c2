// The caption's font file, DejaVu Sans Mono (resources/fonts/, with its
// licence), built into the program as bytes: no program looks a font up at
// run time, so every system, and the browser, draws the same caption.
#pragma once

#include <span>

namespace rb::preview {

// The whole TrueType file.
std::span<const unsigned char> caption_font_file();

}  // namespace rb::preview
