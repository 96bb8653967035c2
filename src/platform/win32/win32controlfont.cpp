#include "win32controlfont.h"

#include "shell/dpiscale.h"

namespace rb::platform::win32 {

namespace {

constexpr int kSmallestLineHeight = 6;

}  // namespace

int ControlFont::line_height(HFONT font) {
    HDC screen = GetDC(nullptr);
    if (!screen) {
        return 0;
    }
    const HGDIOBJ before = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    const bool measured = GetTextMetricsW(screen, &metrics) != FALSE;
    SelectObject(screen, before);
    ReleaseDC(nullptr, screen);
    // A static control draws its lines tmHeight apart.
    return measured ? static_cast<int>(metrics.tmHeight) : 0;
}

int ControlFont::max_line_height(int dpi) {
    return shell::scaled_length(kMaxLineHeight, dpi);
}

ControlFont::ControlFont(int dpi) : font_(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))) {
    LOGFONTW face{};
    const int limit = max_line_height(dpi);
    // The stock font is made for the system's density, not the window's:
    // at 96 dpi it stays where it fits, at any other the font is made anew.
    const bool stock_fits = dpi == shell::kLayoutDpi && line_height(font_) <= limit;
    if (!font_ || stock_fits || GetObjectW(font_, sizeof face, &face) != sizeof face) {
        return;
    }
    // A positive height asks for the cell height, which is the line height.
    for (int cell = limit; cell >= kSmallestLineHeight; --cell) {
        face.lfHeight = cell;
        face.lfWidth = 0;
        HFONT smaller = CreateFontIndirectW(&face);
        if (!smaller) {
            return;  // the stock font stays
        }
        if (line_height(smaller) <= limit || cell == kSmallestLineHeight) {
            font_ = smaller;
            owned_ = true;
            return;
        }
        DeleteObject(smaller);
    }
}

ControlFont::~ControlFont() {
    if (owned_) {
        DeleteObject(font_);
    }
}

}  // namespace rb::platform::win32
