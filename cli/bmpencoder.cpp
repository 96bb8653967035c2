#include "bmpencoder.h"

#include "track/bytefields.h"

namespace rb::cli {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kPixelDataOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr std::size_t kBytesPerPixel = 3;
constexpr std::size_t kRowAlignment = 4;
constexpr std::uint16_t kBitsPerPixel = 24;
constexpr std::uint16_t kPlanes = 1;
constexpr std::uint32_t kNoCompression = 0;
// 96 dots per inch, in dots per metre.
constexpr std::uint32_t kPixelsPerMetre = 3'780;

}  // namespace

std::vector<std::uint8_t> encode_bmp24(const preview::Image& image) {
    const auto width = static_cast<std::size_t>(image.width());
    const auto height = static_cast<std::size_t>(image.height());
    const std::size_t stride =
        (width * kBytesPerPixel + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    const std::size_t pixel_bytes = stride * height;
    std::vector<std::uint8_t> bmp(kPixelDataOffset + pixel_bytes, 0);

    bmp[0] = 'B';
    bmp[1] = 'M';
    write_u32(bmp, 2, static_cast<std::uint32_t>(bmp.size()));
    write_u32(bmp, 10, static_cast<std::uint32_t>(kPixelDataOffset));
    write_u32(bmp, 14, static_cast<std::uint32_t>(kInfoHeaderSize));
    // A positive height: rows are stored bottom-up.
    write_i32(bmp, 18, image.width());
    write_i32(bmp, 22, image.height());
    write_u16(bmp, 26, kPlanes);
    write_u16(bmp, 28, kBitsPerPixel);
    write_u32(bmp, 30, kNoCompression);
    write_u32(bmp, 34, static_cast<std::uint32_t>(pixel_bytes));
    write_u32(bmp, 38, kPixelsPerMetre);
    write_u32(bmp, 42, kPixelsPerMetre);
    // Colours used and important colours stay 0: no palette.

    for (std::size_t y = 0; y < height; ++y) {
        const std::size_t row = kPixelDataOffset + (height - 1 - y) * stride;
        for (std::size_t x = 0; x < width; ++x) {
            const preview::Colour c =
                preview::Colour::from_pixel(image.pixel(static_cast<int>(x), static_cast<int>(y)));
            const std::size_t at = row + x * kBytesPerPixel;
            bmp[at] = c.blue;
            bmp[at + 1] = c.green;
            bmp[at + 2] = c.red;
        }
    }
    return bmp;
}

}  // namespace rb::cli
