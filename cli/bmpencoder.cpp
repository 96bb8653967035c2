/*
 * Turns a preview image into the bytes of a BMP file in one buffer. The sizes are computed first,
 * the header fields are then written at their offsets, and the pixels are copied row by row, the
 * image's top row going to the end of the buffer.
 */
#include "bmpencoder.h"

#include "preview/bmplayout.h"
#include "track/bytefields.h"

namespace rb::cli {

namespace {

using namespace preview::bmp;

// No palette: the pixels follow the two headers.
constexpr std::size_t kPixelDataOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr std::size_t kBytesPerPixel = 3;
constexpr std::uint16_t kBitsPerPixel = 24;
// 96 dots per inch, in dots per metre.
constexpr std::uint32_t kPixelsPerMetre = 3'780;

}  // namespace

std::vector<std::uint8_t> encode_bmp24(const preview::Image& image) {
    const auto width = static_cast<std::size_t>(image.width());
    const auto height = static_cast<std::size_t>(image.height());
    // Rounds up to the alignment by integer division: at 4 bytes, a width of 5 gives 15 pixel
    // bytes and (15 + 3) / 4 * 4 = 16.
    const std::size_t stride =
        (width * kBytesPerPixel + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    const std::size_t pixel_bytes = stride * height;
    // The zero fill also supplies the row padding and each header field not set below.
    std::vector<std::uint8_t> bmp(kPixelDataOffset + pixel_bytes, 0);

    bmp[kSignatureField] = 'B';
    bmp[kSignatureField + 1] = 'M';
    write_u32(bmp, kFileSizeField, static_cast<std::uint32_t>(bmp.size()));
    write_u32(bmp, kPixelOffsetField, static_cast<std::uint32_t>(kPixelDataOffset));
    write_u32(bmp, kInfoHeaderSizeField, kInfoHeaderSize);
    // A positive height: rows are stored bottom-up.
    write_i32(bmp, kWidthField, image.width());
    write_i32(bmp, kHeightField, image.height());
    write_u16(bmp, kPlanesField, kPlanes);
    write_u16(bmp, kBitsPerPixelField, kBitsPerPixel);
    write_u32(bmp, kCompressionField, kNoCompression);
    write_u32(bmp, kImageSizeField, static_cast<std::uint32_t>(pixel_bytes));
    write_u32(bmp, kHorizontalResolutionField, kPixelsPerMetre);
    write_u32(bmp, kVerticalResolutionField, kPixelsPerMetre);
    // Colours used and important colours stay 0: no palette.

    for (std::size_t y = 0; y < height; ++y) {
        // For height 560, y = 0 lands in stored row 559 and y = 559 directly behind the headers.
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
