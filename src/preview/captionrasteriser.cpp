#include "captionrasteriser.h"

#include <algorithm>
#include <map>

#include "captionfontfile.h"

// The outline reader and rasteriser, private to this file. Its coverage is
// computed in single-precision floats from integer outlines at a scale that
// is a power of two for this face (16 / 2048), with only additions,
// multiplications, floor, ceil and absolute values: exact IEEE operations,
// the same on every machine and in WebAssembly (the build turns contraction
// into fused multiply-adds off for this file).
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace rb::preview {

namespace {

// Where a malformed UTF-8 sequence stands, one per byte, as a decoder that
// never reads past the text's end does.
constexpr char32_t kReplacement = 0xFFFD;

// The next code point of text from at, advancing at past it.
char32_t next_code_point(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80U) {
        ++at;
        return lead;
    }
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
        value = lead & 0x1FU;
        minimum = 0x80;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        value = lead & 0x0FU;
        minimum = 0x800;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        value = lead & 0x07U;
        minimum = 0x10000;
    } else {
        ++at;
        return kReplacement;
    }
    if (text.size() - at < static_cast<std::size_t>(length)) {
        ++at;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next & 0xC0U) != 0x80U) {
            ++at;
            return kReplacement;
        }
        value = (value << 6U) | (next & 0x3FU);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += static_cast<std::size_t>(length);
    return value;
}

// round(units x pixels / units_per_em), halves away from zero, in integers.
int scaled_round(int units, int pixels, int units_per_em) {
    const long long product = static_cast<long long>(units) * pixels;
    const long long half = units_per_em / 2;
    const long long rounded =
        product >= 0 ? (product + half) / units_per_em : -((-product + half) / units_per_em);
    return static_cast<int>(rounded);
}

// The text's colour over the pixel below it by coverage (0..255), rounded.
std::uint8_t blend(std::uint8_t below, std::uint8_t text, int coverage) {
    const int mixed = below * (255 - coverage) + text * coverage;
    return static_cast<std::uint8_t>((mixed + 127) / 255);
}

}  // namespace

struct CaptionRasteriser::Face {
    stbtt_fontinfo info{};
    float scale = 0.0F;
    std::map<char32_t, Glyph> glyphs;
};

CaptionRasteriser::CaptionRasteriser(int character_height) {
    const std::span<const unsigned char> file = caption_font_file();
    auto face = std::make_unique<Face>();
    // The reader checks each table it finds against nothing but the file's
    // own offsets; the file is ours, built in, and known to be whole.
    if (character_height < 1 || stbtt_GetFontOffsetForIndex(file.data(), 0) != 0 ||
        stbtt_InitFont(&face->info, file.data(), 0) == 0) {
        return;
    }
    const unsigned char* head = file.data() + face->info.head;
    const int units_per_em = (head[18] << 8) | head[19];
    if (units_per_em <= 0) {
        return;
    }
    int ascent = 0;
    int descent = 0;
    int line_gap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &line_gap);
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&face->info, stbtt_FindGlyphIndex(&face->info, 'M'), &advance, &bearing);
    ascent_ = scaled_round(ascent, character_height, units_per_em);
    descent_ = scaled_round(-descent, character_height, units_per_em);
    cell_width_ = std::max(1, scaled_round(advance, character_height, units_per_em));
    face->scale = static_cast<float>(character_height) / static_cast<float>(units_per_em);
    face_ = std::move(face);
}

CaptionRasteriser::~CaptionRasteriser() = default;

bool CaptionRasteriser::usable() const {
    return face_ != nullptr;
}

int CaptionRasteriser::text_width(std::string_view text) const {
    int cells = 0;
    for (std::size_t at = 0; at < text.size();) {
        next_code_point(text, at);
        ++cells;
    }
    return cells * cell_width_;
}

const CaptionRasteriser::Glyph& CaptionRasteriser::glyph_for(char32_t code_point) {
    const auto found = face_->glyphs.find(code_point);
    if (found != face_->glyphs.end()) {
        return found->second;
    }
    Glyph& glyph = face_->glyphs[code_point];
    // A character the face lacks is its missing-glyph box (glyph 0).
    const int index = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(code_point));
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    stbtt_GetGlyphBitmapBox(&face_->info, index, face_->scale, face_->scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) {
        return glyph;  // a space: no ink
    }
    glyph.left = x0;
    glyph.top = y0;
    glyph.width = x1 - x0;
    glyph.height = y1 - y0;
    glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
    stbtt_MakeGlyphBitmap(&face_->info, glyph.coverage.data(), glyph.width, glyph.height,
                          glyph.width, face_->scale, face_->scale, index);
    return glyph;
}

void CaptionRasteriser::draw_text(Image& image, int x, int y, std::string_view text,
                                  Colour text_colour, Colour background) {
    if (!face_ || text.empty()) {
        return;
    }
    const int width = text_width(text);
    // The cells are the whole of what is drawn: glyphs that reach beyond
    // them (above the ascent, left of the first cell) are cut at their edge.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const long long right_edge = static_cast<long long>(x) + width;
    const long long bottom_edge = static_cast<long long>(y) + cell_height();
    const int right = static_cast<int>(std::min<long long>(right_edge, image.width()));
    const int bottom = static_cast<int>(std::min<long long>(bottom_edge, image.height()));
    if (left >= right || top >= bottom) {
        return;
    }
    image.box(left, top, right - left, bottom - top, background);
    const std::span<std::uint32_t> pixels = image.pixels();
    const int baseline = y + ascent_;
    long long cell_x = x;
    for (std::size_t at = 0; at < text.size() && cell_x < right; cell_x += cell_width_) {
        const Glyph& glyph = glyph_for(next_code_point(text, at));
        for (int row = 0; row < glyph.height; ++row) {
            const long long py = static_cast<long long>(baseline) + glyph.top + row;
            if (py < top || py >= bottom) {
                continue;
            }
            for (int column = 0; column < glyph.width; ++column) {
                const long long px = cell_x + glyph.left + column;
                const int coverage =
                    glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column];
                if (px < left || px >= right || coverage == 0) {
                    continue;
                }
                std::uint32_t& pixel =
                    pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(image.width()) +
                           static_cast<std::size_t>(px)];
                const Colour below = Colour::from_pixel(pixel);
                pixel = Colour{blend(below.red, text_colour.red, coverage),
                               blend(below.green, text_colour.green, coverage),
                               blend(below.blue, text_colour.blue, coverage)}
                            .pixel();
            }
        }
    }
}

}  // namespace rb::preview
