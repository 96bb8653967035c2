// PNG bytes without a window system: read back by libpng (an independent
// decoder), every pixel and alpha value is the one given, for RGB and RGBA
// and images of every shape; the same pixels give the same bytes; what
// cannot be encoded says why.
#include "preview/pngencoder.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace rb::preview {
namespace {

// The result of reading a PNG back. ok is set last, so pixels can be relied on only when it is
// true; after a failure error holds libpng's message, and the width and height may already be
// filled in.
struct Decoded {
    bool ok = false;
    std::string error;
    int width = 0;
    int height = 0;
    int colour_type = -1;
    int bit_depth = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB; 0xFF alpha for RGB
};

// Uses libpng's simplified reader in two steps: the first reads the header and reports size and
// format, the second converts the pixels to the format asked for. The structure has to be zeroed
// and given its version beforehand, or the first step refuses it.
Decoded decode(const std::vector<std::uint8_t>& bytes) {
    Decoded d;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        d.error = image.message;
        return d;
    }
    d.width = static_cast<int>(image.width);
    d.height = static_cast<int>(image.height);
    // This has to be read before image.format is overwritten below with the wanted output. 6 and 2
    // are PNG's colour types for RGB with and without alpha. Only the alpha flag is looked at, so
    // the test checks the type byte in the file as well.
    d.colour_type = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0 ? 6 : 2;
    d.bit_depth = 8;
    image.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: 0xAARRGGBB words here
    d.pixels.resize(static_cast<std::size_t>(d.width) * d.height);
    // A row stride of 0 means rows packed without gaps, which fits the buffer of width times
    // height words. For a file without alpha libpng fills in 0xFF.
    if (png_image_finish_read(&image, nullptr, d.pixels.data(), 0, nullptr) == 0) {
        d.error = image.message;
        return d;
    }
    d.ok = true;
    return d;
}

// Every pixel different from its neighbours in each channel, alpha too.
std::vector<std::uint32_t> varied(int width, int height) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixel (1, 2) gets alpha 29, red 1, green 2 and blue 13, the word 0x1D01020D. At (35,
            // 1) the alpha sum is 256 and wraps to 0 while the colour is (35, 1, 110), so colour
            // under zero alpha has to survive as well.
            const auto a = static_cast<std::uint32_t>((x * 7 + y * 11) & 0xFF);
            const auto r = static_cast<std::uint32_t>(x & 0xFF);
            const auto g = static_cast<std::uint32_t>(y & 0xFF);
            const auto b = static_cast<std::uint32_t>((x * 3 + y * 5) & 0xFF);
            pixels.push_back((a << 24U) | (r << 16U) | (g << 8U) | b);
        }
    }
    return pixels;
}

TEST(PngEncoder, ReadsBackToTheExactPixelsForEveryShapeChannelSetAndPacking) {
    struct Case {
        int width, height;
    };
    // The shapes include a single pixel, a very wide and a tall image, and a width of 3, whose RGB
    // rows of 9 bytes are no multiple of four.
    for (const Case c : {Case{512, 560}, Case{1, 1}, Case{3, 7}, Case{1000, 2}, Case{2, 300}}) {
        const std::vector<std::uint32_t> pixels = varied(c.width, c.height);
        for (const PngChannels channels : {PngChannels::rgb, PngChannels::rgba}) {
            for (const PngPacking packing : {PngPacking::compact, PngPacking::quick}) {
                const bool alpha = channels == PngChannels::rgba;
                const std::string what = std::to_string(c.width) + " x " +
                                         std::to_string(c.height) + (alpha ? " RGBA" : " RGB") +
                                         (packing == PngPacking::quick ? ", quick" : ", compact");
                const PngBytes png =
                    encode_png_pixels(c.width, c.height, pixels, channels, packing);
                ASSERT_TRUE(png.ok) << what << ": " << png.error;
                // The file begins with the signature and the header chunk, and
                // ends with its end chunk.
                ASSERT_GT(png.bytes.size(), 33u) << what;
                EXPECT_EQ(std::vector<std::uint8_t>(png.bytes.begin(), png.bytes.begin() + 8),
                          (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}))
                    << what;
                // The signature takes 8 bytes, the chunk's length and type 4 each, width and
                // height 4 each: bit depth is at offset 24 and colour type at 25.
                EXPECT_EQ(png.bytes[24], 8) << what;
                EXPECT_EQ(png.bytes[25], alpha ? 6 : 2) << what;
                // The end chunk holds no data, so its checksum is the same in every PNG and the
                // last eight bytes can be compared as constants.
                EXPECT_EQ(std::vector<std::uint8_t>(png.bytes.end() - 8, png.bytes.end()),
                          (std::vector<std::uint8_t>{'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}))
                    << what;
                const Decoded d = decode(png.bytes);
                ASSERT_TRUE(d.ok) << what << ": " << d.error;
                EXPECT_EQ(d.width, c.width) << what;
                EXPECT_EQ(d.height, c.height) << what;
                EXPECT_EQ(d.colour_type, alpha ? 6 : 2) << what;
                ASSERT_EQ(d.pixels.size(), pixels.size()) << what;
                for (std::size_t i = 0; i < pixels.size(); ++i) {
                    // RGB output drops the varied alpha and the decoder puts 0xFF in its place, so
                    // the wanted word is made opaque too.
                    const std::uint32_t want = alpha ? pixels[i] : (pixels[i] | 0xFF000000U);
                    ASSERT_EQ(d.pixels[i], want) << what << ", pixel " << i;
                }
            }
        }
    }
}

TEST(PngEncoder, AnImageIsItsExactPixelsAsRgbAndTheSameBytesEveryTime) {
    Image image;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.plot(x, y,
                       {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                        static_cast<std::uint8_t>(x ^ y)});
        }
    }
    const PngBytes first = encode_png_rgb(image);
    ASSERT_TRUE(first.ok) << first.error;
    const Decoded d = decode(first.bytes);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.colour_type, 2);
    // The words can be compared directly only while an Image stores its pixels as 0xFFRRGGBB, the
    // form decode gives for RGB.
    EXPECT_TRUE(std::equal(d.pixels.begin(), d.pixels.end(), image.pixels().begin()));
    EXPECT_EQ(encode_png_rgb(image).bytes, first.bytes);
    // One pixel changed changes the file.
    image.plot(200, 300, {1, 2, 3});
    // The pixel held (200, 44, 228), the low bytes of 200, 300 and 200 ^ 300, so the plot above
    // really changes it.
    EXPECT_NE(encode_png_rgb(image).bytes, first.bytes);
}

TEST(PngEncoder, RefusesWhatItCannotEncodeAndSaysWhy) {
    const std::vector<std::uint32_t> pixels(12, 0xFF102030U);
    struct Case {
        int width, height;
        std::size_t given;
    };
    // Each case passes 12 pixels. For -3 by 4 the product is -12, so a sign has to be refused and
    // not just a wrong count. The last case wants 2^40 pixels: multiplied in 32 bits the product
    // would wrap to 0.
    for (const Case c : {Case{0, 5, 12}, Case{5, 0, 12}, Case{-3, 4, 12}, Case{4, -3, 12},
                         Case{4, 4, 12} /* 16 wanted */, Case{1 << 20, 1 << 20, 12}}) {
        const PngBytes png = encode_png_pixels(
            c.width, c.height, std::span<const std::uint32_t>(pixels).first(c.given),
            PngChannels::rgba);
        EXPECT_FALSE(png.ok) << c.width << " x " << c.height;
        // A refusal leaves no partial file behind: bytes stays empty and the reason is in error.
        EXPECT_TRUE(png.bytes.empty());
        EXPECT_FALSE(png.error.empty());
    }
}

}  // namespace
}  // namespace rb::preview
