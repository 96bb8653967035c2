// The font of the five controls: the system's default GUI font
// (DEFAULT_GUI_FONT), made smaller, where the system's density makes it
// large, until its lines are no higher than the control layout was made
// for: six lines fill the 80-pixel log display. At another density than
// 96 dpi its lines are as high as that line height grown by dpi / 96, so
// the controls' texts grow with the controls. Owns the font it makes; a
// stock font is never deleted.
#pragma once

#include <windows.h>

namespace rb::platform::win32 {

class ControlFont {
public:
    // The line spacing, in pixels, the layout was made for.
    static constexpr int kMaxLineHeight = 13;

    explicit ControlFont(int dpi = 96);
    ~ControlFont();
    ControlFont(const ControlFont&) = delete;
    ControlFont& operator=(const ControlFont&) = delete;

    HFONT handle() const { return font_; }
    // The height of a line of the font (its cell height), in pixels.
    static int line_height(HFONT font);
    // The highest line the layout takes at this density.
    static int max_line_height(int dpi);

private:
    HFONT font_ = nullptr;
    bool owned_ = false;
};

}  // namespace rb::platform::win32
