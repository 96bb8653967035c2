/*
 * Measures and draws text with one GDI font that lives as long as the drawer. Each call that needs
 * the font selects it into a short-lived memory DC of its own, so no DC is kept between calls.
 * Drawing works on a copy of the image's pixels, which goes back only once GDI has drawn the text.
 * A missing font or DC shows as an empty name, a zero size or an unchanged image.
 */
#include "win32textdrawer.h"

#include <windows.h>

#include <cstring>

#include "win32text.h"

namespace rb::platform::win32 {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000U;
constexpr int kBitsPerPixel = 32;
constexpr const wchar_t* kCaptionFace = L"Lucida Console";

COLORREF to_colorref(preview::Colour c) {
    // A COLORREF holds red in its lowest byte, the reverse of the image's words: pure red is
    // 0x000000FF here.
    return RGB(c.red, c.green, c.blue);
}

HFONT as_font(void* font) {
    return static_cast<HFONT>(font);
}

// A memory DC with the font selected, released at the end of the scope.
class FontDc {
public:
    explicit FontDc(void* font) : dc_(CreateCompatibleDC(nullptr)) {
        if (dc_ != nullptr && font != nullptr) {
            old_font_ = SelectObject(dc_, as_font(font));
        }
    }
    ~FontDc() {
        if (dc_ != nullptr) {
            if (old_font_ != nullptr) {
                // The font outlives this DC and must not stay selected in it, since DeleteObject
                // fails on a font that a DC still holds.
                SelectObject(dc_, old_font_);
            }
            DeleteDC(dc_);
        }
    }
    FontDc(const FontDc&) = delete;
    FontDc& operator=(const FontDc&) = delete;
    // Null unless the DC was made and the font went into it, so callers need just this one check.
    HDC get() const { return old_font_ != nullptr ? dc_ : nullptr; }

private:
    HDC dc_;
    HGDIOBJ old_font_ = nullptr;
};

}  // namespace

// If the font cannot be made, font_ stays null; ready() tells, and the later calls find no DC.
Win32TextDrawer::Win32TextDrawer(int vertical_dpi) {
    // A negative height asks for the character height, not the cell height.
    font_ = CreateFontW(-character_height(vertical_dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, kCaptionFace);
}

Win32TextDrawer::~Win32TextDrawer() {
    if (font_ != nullptr) {
        DeleteObject(as_font(font_));
    }
}

std::wstring Win32TextDrawer::resolved_face() const {
    const FontDc dc(font_);
    wchar_t face[LF_FACESIZE] = {};
    if (dc.get() == nullptr || GetTextFaceW(dc.get(), LF_FACESIZE, face) == 0) {
        return {};
    }
    return face;
}

int Win32TextDrawer::cell_height() const {
    const FontDc dc(font_);
    TEXTMETRICW metrics{};
    if (dc.get() == nullptr || !GetTextMetricsW(dc.get(), &metrics)) {
        return 0;
    }
    return static_cast<int>(metrics.tmHeight);
}

int Win32TextDrawer::text_width(std::string_view text) const {
    const FontDc dc(font_);
    // Converted as in draw_text, so a malformed byte is measured as the U+FFFD that would be drawn
    // for it.
    const std::wstring wide = to_utf16_lossy(text);
    SIZE size{};
    if (dc.get() == nullptr ||
        !GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &size)) {
        return 0;
    }
    return static_cast<int>(size.cx);
}

void Win32TextDrawer::draw_text(preview::Image& image, int x, int y, std::string_view text,
                                preview::Colour text_colour, preview::Colour background) {
    if (text.empty() || image.width() <= 0 || image.height() <= 0) {
        return;
    }
    const FontDc dc(font_);
    if (dc.get() == nullptr) {
        return;
    }
    // A top-down 32-bit DIB of the image's size: its words are 0x00RRGGBB,
    // the image's layout but for the top byte, so a copy goes straight in
    // and GDI clips the text to the image.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = image.width();
    // The minus sign puts the top row first in memory.
    info.bmiHeader.biHeight = -image.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = kBitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP dib = CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib == nullptr || bits == nullptr) {
        return;
    }
    const auto pixels = image.pixels();
    // DIB rows are padded to four bytes, which 32-bit pixels fill exactly, so the rows have no
    // gaps and one copy takes them all.
    const std::size_t byte_count = pixels.size() * sizeof(std::uint32_t);
    std::memcpy(bits, pixels.data(), byte_count);
    const HGDIOBJ old_bitmap = SelectObject(dc.get(), dib);
    SetTextColor(dc.get(), to_colorref(text_colour));
    SetBkColor(dc.get(), to_colorref(background));
    SetBkMode(dc.get(), OPAQUE);
    // Makes x and y the top left corner of the text's first cell.
    SetTextAlign(dc.get(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const std::wstring wide = to_utf16_lossy(text);
    const BOOL drawn = TextOutW(dc.get(), x, y, wide.c_str(), static_cast<int>(wide.size()));
    GdiFlush();  // GDI may batch; the bits are read next
    if (drawn) {
        std::memcpy(pixels.data(), bits, byte_count);
        for (std::uint32_t& word : pixels) {
            // GDI does not keep the top byte when it draws, so the whole image, not just the
            // text's cells, is set opaque again.
            word |= kOpaque;
        }
    }
    // The DIB has to leave the DC before it can be deleted; the DC itself goes at the end of the
    // scope.
    SelectObject(dc.get(), old_bitmap);
    DeleteObject(dib);
}

}  // namespace rb::platform::win32
