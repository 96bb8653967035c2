#include "pngencoder.h"

#include <zlib.h>

#include <array>
#include <limits>
#include <optional>

#include "quickdeflate.h"

namespace rb::preview {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColourTypeRgb = 2;
constexpr std::uint8_t kColourTypeRgba = 6;
// Each row starts with its filter type. The previews' runs of one colour
// repeat every three bytes, which deflate finds as well unfiltered as
// filtered: no filter (0) gave the smaller files of the two, as fast.
constexpr std::uint8_t kFilterNone = 0;
// zlib's fastest level: a detailed preview in some 5 ms instead of 7 at
// level 2 and 30 at the default, for files about a tenth larger than
// level 2's (under 200 KB).
constexpr int kDeflateLevel = 1;
constexpr int kDeflateWindowBits = 15;
constexpr int kDeflateMemoryLevel = 9;

void put_be32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24U));
    out.push_back(static_cast<std::uint8_t>(value >> 16U));
    out.push_back(static_cast<std::uint8_t>(value >> 8U));
    out.push_back(static_cast<std::uint8_t>(value));
}

// A chunk: its length, type, data and the CRC of type and data.
void put_chunk(std::vector<std::uint8_t>& out, const char (&type)[5],
               std::span<const std::uint8_t> data) {
    put_be32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t type_at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32_z(0L, out.data() + type_at, out.size() - type_at);
    put_be32(out, static_cast<std::uint32_t>(crc));
}

// The rows as the image data stream wants them: each its filter byte and
// then the pixels' bytes, red, green, blue (and alpha).
std::vector<std::uint8_t> scanlines(int width, int height, std::span<const std::uint32_t> pixels,
                                    int bytes_per_pixel, std::size_t row_bytes) {
    std::vector<std::uint8_t> rows(row_bytes * static_cast<std::size_t>(height));
    std::uint8_t* out = rows.data();
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
        *out++ = kFilterNone;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            *out++ = static_cast<std::uint8_t>(p >> 16U);
            *out++ = static_cast<std::uint8_t>(p >> 8U);
            *out++ = static_cast<std::uint8_t>(p);
            if (bytes_per_pixel == 4) {
                *out++ = static_cast<std::uint8_t>(p >> 24U);
            }
        }
    }
    return rows;
}

// The image data stream packed by zlib at its fastest level.
std::optional<std::vector<std::uint8_t>> compact_stream(int width, int height,
                                                        std::span<const std::uint32_t> pixels,
                                                        int bytes_per_pixel,
                                                        std::size_t row_bytes) {
    const std::vector<std::uint8_t> rows =
        scanlines(width, height, pixels, bytes_per_pixel, row_bytes);
    z_stream stream{};
    if (deflateInit2(&stream, kDeflateLevel, Z_DEFLATED, kDeflateWindowBits, kDeflateMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> compressed(deflateBound(&stream, static_cast<uLong>(rows.size())));
    stream.next_in = const_cast<Bytef*>(rows.data());  // zlib's API: never written
    stream.avail_in = static_cast<uInt>(rows.size());
    stream.next_out = compressed.data();
    stream.avail_out = static_cast<uInt>(compressed.size());
    const int finished = deflate(&stream, Z_FINISH);
    compressed.resize(stream.total_out);
    deflateEnd(&stream);
    if (finished != Z_STREAM_END) {
        return std::nullopt;
    }
    return compressed;
}

}  // namespace

PngBytes encode_png_pixels(int width, int height, std::span<const std::uint32_t> pixels,
                           PngChannels channels, PngPacking packing) {
    if (width <= 0 || height <= 0) {
        return {false, {}, "the image is empty"};
    }
    const auto area =
        static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height);
    if (pixels.size() < area) {
        return {false, {}, "fewer pixels than the image's size"};
    }
    const int bytes_per_pixel = channels == PngChannels::rgba ? 4 : 3;
    const auto row_bytes = 1 + static_cast<std::size_t>(width) * bytes_per_pixel;
    if (area > std::numeric_limits<std::uint32_t>::max() / 8U) {
        return {false, {}, "the image is too large for a PNG file here"};
    }
    std::optional<std::vector<std::uint8_t>> packed;
    if (packing == PngPacking::quick) {
        packed = quick_zlib_sub_rows(width, height, pixels, bytes_per_pixel);
    } else {
        packed = compact_stream(width, height, pixels, bytes_per_pixel, row_bytes);
    }
    if (!packed) {
        return {false, {}, "zlib could not compress the image"};
    }
    const std::vector<std::uint8_t>& compressed = *packed;

    PngBytes png{true, {}, {}};
    png.bytes.reserve(compressed.size() + 64);
    png.bytes.assign(kSignature.begin(), kSignature.end());
    std::vector<std::uint8_t> header;
    put_be32(header, static_cast<std::uint32_t>(width));
    put_be32(header, static_cast<std::uint32_t>(height));
    header.push_back(kBitDepth);
    header.push_back(channels == PngChannels::rgba ? kColourTypeRgba : kColourTypeRgb);
    header.push_back(0);  // deflate
    header.push_back(0);  // adaptive filtering, one filter byte a row
    header.push_back(0);  // not interlaced
    put_chunk(png.bytes, "IHDR", header);
    put_chunk(png.bytes, "IDAT", compressed);
    put_chunk(png.bytes, "IEND", {});
    return png;
}

PngBytes encode_png_rgb(const Image& image) {
    return encode_png_pixels(image.width(), image.height(), image.pixels(), PngChannels::rgb);
}

}  // namespace rb::preview
