// The caption text over GDI: CreateFontW("Lucida Console") at a character
// height of round(12 x dpi / 72) pixels (a negative font height, 16 at 96
// dpi), normal weight, default character set and quality, drawn with
// TextOutW and an opaque background into a 32-bit DIB section that holds a
// copy of the image, then copied back. Where Lucida Console is missing GDI
// takes its own substitute. Never throws and never touches memory outside
// the image; when GDI fails nothing is drawn.
#pragma once

#include <string>
#include <string_view>

#include "platform/captionfont.h"
#include "preview/textdrawer.h"

namespace rb::platform::win32 {

class Win32TextDrawer final : public preview::TextDrawer {
public:
    explicit Win32TextDrawer(int vertical_dpi);
    ~Win32TextDrawer() override;
    Win32TextDrawer(const Win32TextDrawer&) = delete;
    Win32TextDrawer& operator=(const Win32TextDrawer&) = delete;

    // The caption font's rule (captionfont.h).
    static int character_height(int vertical_dpi) { return caption_character_height(vertical_dpi); }

    // Whether the font was made.
    bool ready() const { return font_ != nullptr; }
    // The face GDI chose for the font on this system.
    std::wstring resolved_face() const;
    // The height of a character cell and the width of text's cells, in pixels.
    int cell_height() const;
    int text_width(std::string_view text) const;

    void draw_text(preview::Image& image, int x, int y, std::string_view text,
                   preview::Colour text_colour, preview::Colour background) override;

private:
    void* font_ = nullptr;  // the HFONT
};

}  // namespace rb::platform::win32
