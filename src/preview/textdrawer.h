// Drawing the track caption: the one drawing operation that needs the
// platform's fonts. The platform layer implements it with the caption font;
// tests and the fuzzer use a drawer that draws nothing or a fixed pattern.
#pragma once

#include <string_view>

#include "colour.h"
#include "image.h"

namespace rb::preview {

class TextDrawer {
public:
    virtual ~TextDrawer() = default;
    // Draws text (UTF-8) with the top-left corner of its first character
    // cell at (x, y), the cells behind the glyphs filled with background;
    // clipped to the image; an empty text draws nothing.
    virtual void draw_text(Image& image, int x, int y, std::string_view text, Colour text_colour,
                           Colour background) = 0;
};

class NoTextDrawer final : public TextDrawer {
public:
    void draw_text(Image&, int, int, std::string_view, Colour, Colour) override {}
};

}  // namespace rb::preview
