#include "bmpimage.h"

#include <algorithm>
#include <array>

#include "bmplayout.h"
#include "track/bytefields.h"

namespace rb::preview {

namespace {

using namespace bmp;

// Longer info headers carry more fields behind these; they are skipped.
constexpr std::uint32_t kMinInfoHeaderSize = kInfoHeaderSize;
constexpr std::size_t kHeadersSize = kFileHeaderSize + kMinInfoHeaderSize;
constexpr std::uint16_t kBitsPerPixel = 8;
constexpr std::size_t kMaxPaletteEntries = 256;
// Larger than any bitmap the preview makes, small enough that the image
// size cannot overflow.
constexpr std::int64_t kMaxSide = 1 << 15;
constexpr std::uint32_t kBlack = 0xFF000000u;

struct BmpLayout {
    std::array<std::uint32_t, kMaxPaletteEntries> palette;
    std::size_t columns = 0;
    std::size_t rows = 0;
    std::size_t stride = 0;
    std::size_t pixel_at = 0;
    bool bottom_up = true;
};

// The layout of a block that can be converted, or nothing.
std::optional<BmpLayout> read_layout(std::span<const std::uint8_t> block) {
    if (block.size() < kHeadersSize || block[0] != 'B' || block[1] != 'M') {
        return std::nullopt;
    }
    const std::uint32_t info_size = read_u32(block, kInfoHeaderSizeField);
    const std::int64_t width = read_i32(block, kWidthField);
    const std::int64_t height = read_i32(block, kHeightField);
    if (info_size < kMinInfoHeaderSize || read_u16(block, kBitsPerPixelField) != kBitsPerPixel ||
        read_u32(block, kCompressionField) != kNoCompression || width <= 0 || width > kMaxSide ||
        height == 0 || height > kMaxSide || height < -kMaxSide) {
        return std::nullopt;
    }

    // The palette follows the info header; unused palette slots and pixel
    // values beyond the colours used come out black.
    const std::uint32_t colours_used = read_u32(block, kColoursUsedField);
    const std::size_t entries =
        colours_used == 0 || colours_used > kMaxPaletteEntries ? kMaxPaletteEntries : colours_used;
    const std::size_t palette_at = kFileHeaderSize + info_size;
    if (palette_at > block.size() || entries * kPaletteEntryBytes > block.size() - palette_at) {
        return std::nullopt;
    }
    BmpLayout layout;
    layout.palette.fill(kBlack);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = palette_at + kPaletteEntryBytes * i;
        layout.palette[i] = Colour{block[at + 2], block[at + 1], block[at]}.pixel();
    }

    // Rows of one byte a pixel, each padded to a multiple of four bytes.
    layout.columns = static_cast<std::size_t>(width);
    layout.rows = static_cast<std::size_t>(height < 0 ? -height : height);
    layout.stride = (layout.columns + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    layout.pixel_at = read_u32(block, kPixelOffsetField);
    if (layout.pixel_at > block.size() ||
        layout.stride * layout.rows > block.size() - layout.pixel_at) {
        return std::nullopt;
    }
    layout.bottom_up = height > 0;
    return layout;
}

void convert_pixels(std::span<const std::uint8_t> block, const BmpLayout& layout, Image& image) {
    auto out = image.pixels();
    for (std::size_t stored = 0; stored < layout.rows; ++stored) {
        const std::size_t y = layout.bottom_up ? layout.rows - 1 - stored : stored;
        const std::uint8_t* in = block.data() + layout.pixel_at + stored * layout.stride;
        std::uint32_t* line = out.data() + y * layout.columns;
        for (std::size_t x = 0; x < layout.columns; ++x) {
            line[x] = layout.palette[in[x]];
        }
    }
}

}  // namespace

bool is_convertible_bmp(std::span<const std::uint8_t> block) {
    return read_layout(block).has_value();
}

std::optional<Image> image_from_bmp(std::span<const std::uint8_t> block) {
    std::optional<Image> image;
    replace_with_bmp(image, block);
    return image;
}

bool replace_with_bmp(std::optional<Image>& image, std::span<const std::uint8_t> block) {
    const auto layout = read_layout(block);
    if (!layout) {
        image.reset();
        return false;
    }
    const auto columns = static_cast<int>(layout->columns);
    const auto rows = static_cast<int>(layout->rows);
    // Every pixel is overwritten below, so an image of the same size is
    // reused as it is rather than allocated and cleared anew.
    if (!image || image->width() != columns || image->height() != rows) {
        image.emplace(columns, rows);
    }
    convert_pixels(block, *layout, *image);
    return true;
}

}  // namespace rb::preview
