// The caption text over Qt: "Lucida Console" at a character height of
// round(12 x vertical dpi / 72) pixels, normal weight, falling back to a
// monospace face where that one is missing, drawn with QPainter straight
// into the image's pixels with an opaque background. Needs a
// QGuiApplication to exist while it draws; never throws and never touches
// memory outside the image.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/captionfont.h"
#include "preview/textdrawer.h"

namespace rb::platform::qt {

class QtTextDrawer final : public preview::TextDrawer {
public:
    explicit QtTextDrawer(int vertical_dpi);
    ~QtTextDrawer() override;
    QtTextDrawer(const QtTextDrawer&) = delete;
    QtTextDrawer& operator=(const QtTextDrawer&) = delete;

    // The caption font's rule (captionfont.h).
    static int character_height(int vertical_dpi) { return caption_character_height(vertical_dpi); }

    // The character height this drawer uses (Qt's pixel size, the em height).
    int pixel_size() const;
    // The family Qt resolved the font to on this machine, and whether it
    // is fixed-pitch.
    std::string resolved_family() const;
    bool resolved_fixed_pitch() const;
    // Width and height in pixels of the cells of text, as draw_text fills them.
    int text_width(std::string_view text) const;
    int cell_height() const;

    void draw_text(preview::Image& image, int x, int y, std::string_view text,
                   preview::Colour text_colour, preview::Colour background) override;

private:
    struct Font;
    std::unique_ptr<Font> font_;
};

}  // namespace rb::platform::qt
