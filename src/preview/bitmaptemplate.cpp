/*
 * Builds a small 8-bit BMP block as a compile-time constant and hands out a reference to it.
 * make_template starts from a zeroed array, writes the header fields, then the palette as colour
 * ramps and single entries, and last the pixel bytes. The put_ helpers do the byte placement, and
 * because all of it is evaluated by the compiler, a write outside the array would stop the build.
 */
#include "bitmaptemplate.h"

#include "bmplayout.h"

namespace rb::preview {

namespace {

using Template = std::array<std::uint8_t, kBitmapTemplateSize>;

struct Rgb {
    int red;
    int green;
    int blue;
};

using namespace bmp;

// A multiple of four, so stored rows need no padding and the stride equals the width.
constexpr std::int32_t kWidth = 512;
constexpr std::int32_t kHeight = 560;  // positive: rows bottom-up
constexpr std::uint16_t kBitsPerPixel = 8;
// The template's own sizes, kept although the preview bitmap is larger:
// converting the bitmap reads neither field.
constexpr std::uint32_t kTemplateImageSize = 256;

// Low byte first, whatever the machine: 560 is 0x0230 and is stored as 0x30, 0x02.
constexpr void put_u16(Template& t, std::size_t at, std::uint32_t v) {
    t[at] = static_cast<std::uint8_t>(v & 0xFFu);
    t[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFFu);
}

constexpr void put_u32(Template& t, std::size_t at, std::uint32_t v) {
    put_u16(t, at, v & 0xFFFFu);
    put_u16(t, at + 2, v >> 16);
}

// The index must stay below 256: entry 255 takes bytes 1074 to 1077, right up against the pixel
// data at 1078. Channels are cut to a byte, so they must lie in 0..255.
constexpr void put_colour(Template& t, std::size_t index, Rgb c) {
    const std::size_t at = kBitmapPaletteOffset + kPaletteEntryBytes * index;
    t[at] = static_cast<std::uint8_t>(c.blue);
    t[at + 1] = static_cast<std::uint8_t>(c.green);
    t[at + 2] = static_cast<std::uint8_t>(c.red);
    t[at + 3] = 0;
}

// Entries first..last run from start to end: start + (end - start) k / (n - 1).
constexpr void put_ramp(Template& t, std::size_t first, std::size_t last, Rgb start, Rgb end) {
    // last must be greater than first, since steps is the divisor. Multiplying before dividing
    // makes the final entry exactly end: from 0 to 200 over 29 steps, k = 1 gives 6 and k = 29
    // gives 200.
    const int steps = static_cast<int>(last - first);
    for (int k = 0; k <= steps; ++k) {
        put_colour(t, first + static_cast<std::size_t>(k),
                   {start.red + (end.red - start.red) * k / steps,
                    start.green + (end.green - start.green) * k / steps,
                    start.blue + (end.blue - start.blue) * k / steps});
    }
}

constexpr Template make_template() {
    // Zeroing also covers what is not written below, such as the file header's reserved bytes.
    Template t{};
    t[kSignatureField] = 'B';
    t[kSignatureField + 1] = 'M';
    put_u32(t, kFileSizeField, static_cast<std::uint32_t>(kBitmapTemplateSize));
    put_u32(t, kPixelOffsetField, static_cast<std::uint32_t>(kBitmapPixelDataOffset));
    put_u32(t, kInfoHeaderSizeField, kInfoHeaderSize);
    put_u32(t, kWidthField, static_cast<std::uint32_t>(kWidth));
    put_u32(t, kHeightField, static_cast<std::uint32_t>(kHeight));
    put_u16(t, kPlanesField, kPlanes);
    put_u16(t, kBitsPerPixelField, kBitsPerPixel);
    put_u32(t, kCompressionField, kNoCompression);
    put_u32(t, kImageSizeField, kTemplateImageSize);
    put_u32(t, kHorizontalResolutionField, 0);
    put_u32(t, kVerticalResolutionField, 0);
    put_u32(t, kColoursUsedField, static_cast<std::uint32_t>(kBitmapPaletteEntries));
    put_u32(t, kImportantColoursField, static_cast<std::uint32_t>(kBitmapPaletteEntries));

    put_ramp(t, 0, 29, {0, 0, 0}, {200, 200, 200});
    put_ramp(t, 30, 44, {60, 100, 40}, {160, 220, 100});
    put_ramp(t, 45, 59, {70, 60, 50}, {160, 135, 110});
    put_ramp(t, 60, 74, {100, 70, 40}, {220, 180, 160});
    put_ramp(t, 75, 89, {160, 110, 90}, {250, 220, 210});
    put_ramp(t, 90, 104, {160, 180, 200}, {245, 250, 255});
    put_ramp(t, 105, 109, {200, 200, 200}, {255, 250, 245});
    put_ramp(t, 110, 114, {200, 200, 0}, {255, 250, 60});
    put_ramp(t, 115, 119, {200, 0, 0}, {255, 60, 60});
    put_ramp(t, 248, 255, {64, 160, 255}, {255, 255, 255});
    // Of the single colours 120 to 247 only these are ever referred to (the
    // rest stay black): terrain code 3 and the background group.
    put_colour(t, 154, {190, 210, 130});
    put_colour(t, 240, {0, 100, 150});
    put_colour(t, 241, {0, 50, 75});
    put_colour(t, 242, {255, 255, 255});
    put_colour(t, 243, {255, 100, 100});
    put_colour(t, 244, {255, 0, 0});
    put_colour(t, 245, {255, 255, 0});

    for (std::size_t i = kBitmapPixelDataOffset; i < kBitmapTemplateSize; ++i) {
        t[i] = kBackgroundIndex;
    }
    return t;
}

constexpr Template kTemplate = make_template();

}  // namespace

// The block holds 256 pixel bytes while its header says 512 x 560, so image_from_bmp rejects it
// until a copy has its pixel array grown.
const std::array<std::uint8_t, kBitmapTemplateSize>& bitmap_template() {
    return kTemplate;
}

}  // namespace rb::preview
