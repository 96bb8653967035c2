// The caption drawn from one font file, the same pixels on every machine:
// DejaVu Sans Mono, carried inside the program (captionfontfile.h), with
// no font looked up on the system. Glyph outlines become grey coverage at
// the character height given (the em height); every character takes one
// cell of the face's advance rounded to whole pixels, one cell height (the
// face's ascent and descent, each rounded), and the text's colour is blended
// over the cells' background in integers. Never throws, never touches
// memory outside the image; an unusable font file draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "textdrawer.h"

namespace rb::preview {

class CaptionRasteriser final : public TextDrawer {
public:
    explicit CaptionRasteriser(int character_height);
    ~CaptionRasteriser() override;
    CaptionRasteriser(const CaptionRasteriser&) = delete;
    CaptionRasteriser& operator=(const CaptionRasteriser&) = delete;

    // False when the font file could not be read (then nothing is drawn).
    bool usable() const;
    // The cells' size in pixels: every character advances by cell_width.
    int cell_width() const { return cell_width_; }
    int cell_height() const { return ascent_ + descent_; }
    // Width in pixels of the cells of text, as draw_text fills them.
    int text_width(std::string_view text) const;

    void draw_text(Image& image, int x, int y, std::string_view text, Colour text_colour,
                   Colour background) override;

private:
    struct Face;
    struct Glyph {
        int left = 0;  // from the cell's left edge
        int top = 0;   // from the baseline, negative above it
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> coverage;  // 0..255, rows top-down
    };
    const Glyph& glyph_for(char32_t code_point);

    std::unique_ptr<Face> face_;
    int cell_width_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
};

}  // namespace rb::preview
