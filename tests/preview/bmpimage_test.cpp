// Making an image from an 8-bit BMP block: the palette, the row order, the
// padding of rows, and the blocks that give no image.
#include "preview/bmpimage.h"

#include <gtest/gtest.h>

#include "imagecompare.h"
#include "preview/bitmaptemplate.h"
#include "track/bytefields.h"

namespace rb::preview {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An 8-bit bitmap of width x height with the given palette (red, green,
// blue per entry) and pixel rows in stored order, each padded to 4 bytes.
Bytes bitmap(int width, int height, const std::vector<Colour>& palette,
             const std::vector<Bytes>& stored_rows, std::uint32_t colours_used = 0) {
    // 0 stands for all 256 entries, so a shorter palette says its size.
    if (colours_used == 0) {
        // With a palette of four colours the stored count is 4, so a caller cannot ask for a
        // stored 0 here; the test that needs one writes it into the finished block.
        colours_used = static_cast<std::uint32_t>(palette.size());
    }
    // Rounds up to a multiple of 4: widths 2 and 3 both give 4.
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    const std::size_t pixels_at = 54 + 4 * palette.size();
    // The size follows from the rows passed in, not from the height, which may be negative. Four
    // colours and two rows of 4 bytes make 54 + 16 + 8 = 78 bytes. The zero fill also sets the
    // fields not written below, among them the compression at offset 30.
    Bytes b(pixels_at + stride * stored_rows.size(), 0);
    b[0] = 'B';
    b[1] = 'M';
    write_u32(b, 2, 0xDEADBEEF);  // the file size is not read
    write_u32(b, 10, static_cast<std::uint32_t>(pixels_at));
    write_u32(b, 14, 40);
    write_i32(b, 18, width);
    write_i32(b, 22, height);
    write_u16(b, 26, 1);
    write_u16(b, 28, 8);
    write_u32(b, 34, 7);  // nor the image size
    write_u32(b, 46, colours_used);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        b[54 + 4 * i] = palette[i].blue;
        b[55 + 4 * i] = palette[i].green;
        b[56 + 4 * i] = palette[i].red;
    }
    for (std::size_t r = 0; r < stored_rows.size(); ++r) {
        // The copy does not check the length: a row longer than the stride would run into the next
        // row, and the last one past the end of the block.
        std::copy(stored_rows[r].begin(), stored_rows[r].end(),
                  b.begin() + static_cast<std::ptrdiff_t>(pixels_at + r * stride));
    }
    return b;
}

// No entry is black, so a pixel that falls back to black cannot pass for a palette colour, and red
// differs from blue in each entry, so swapped channels show.
const std::vector<Colour> kPalette = {{10, 20, 30}, {200, 0, 1}, {0, 255, 7}, {1, 2, 3}};

TEST(Bmp, PositiveHeightStoresRowsBottomUpThroughThePalette) {
    // Width 3 pads each stored row to 4 bytes; the padding byte 3 is not a
    // pixel.
    const auto image = image_from_bmp(bitmap(3, 2, kPalette, {{0, 1, 2, 3}, {2, 2, 0, 3}}));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width(), 3);
    ASSERT_EQ(image->height(), 2);
    // The second stored row {2, 2, 0} is the top row of the image.
    const Colour expected[2][3] = {{kPalette[2], kPalette[2], kPalette[0]},
                                   {kPalette[0], kPalette[1], kPalette[2]}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(image->pixel(x, y), expected[y][x].pixel()) << x << ", " << y;
        }
    }
}

TEST(Bmp, NegativeHeightStoresRowsTopDown) {
    const auto image = image_from_bmp(bitmap(3, -2, kPalette, {{0, 1, 2, 0}, {3, 3, 3, 0}}));
    ASSERT_TRUE(image);
    // Stored row 0 must be image row 0: read bottom-up, this pixel would have index 3 instead of
    // 1.
    EXPECT_EQ(image->pixel(1, 0), kPalette[1].pixel());
    EXPECT_EQ(image->pixel(2, 1), kPalette[3].pixel());
}

TEST(Bmp, IndicesBeyondTheColoursUsedAreBlack) {
    // The block holds four colours but declares two, so index 3 must give black even though {1, 2,
    // 3} is stored in its place.
    const auto image = image_from_bmp(bitmap(2, 1, kPalette, {{1, 3, 0, 0}}, 2));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(0, 0), kPalette[1].pixel());
    EXPECT_EQ(image->pixel(1, 0), (Colour{0, 0, 0}).pixel());
}

TEST(Bmp, BlocksThatGiveNoImage) {
    const Bytes good = bitmap(3, 2, kPalette, {{0, 1, 2, 3}, {2, 2, 0, 3}});
    // Each block below but the empty one is this one with a single change, so it has to convert
    // for a refusal to be due to that change.
    ASSERT_TRUE(image_from_bmp(good));
    struct Case {
        const char* what;
        Bytes block;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // One byte less than the 54 bytes of the two headers.
    cases.push_back({"headers cut short", Bytes(good.begin(), good.begin() + 53)});
    // The missing byte is padding, not a pixel: the last row must be present to its full stride.
    cases.push_back({"last pixel row cut short", Bytes(good.begin(), good.end() - 1)});
    Bytes not_bm = good;
    not_bm[1] = 'A';
    cases.push_back({"not BM", not_bm});
    Bytes true_colour = good;
    write_u16(true_colour, 28, 24);
    cases.push_back({"24 bits a pixel", true_colour});
    Bytes compressed = good;
    write_u32(compressed, 30, 1);
    cases.push_back({"compressed", compressed});
    Bytes no_width = good;
    write_i32(no_width, 18, 0);
    cases.push_back({"width 0", no_width});
    Bytes huge = good;
    // Rounding this width up to a multiple of 4 in 32-bit signed arithmetic would overflow.
    write_i32(huge, 18, 0x7FFFFFFF);
    cases.push_back({"width far beyond the block", huge});
    Bytes far_pixels = good;
    write_u32(far_pixels, 10, 0xFFFFFFF0u);
    cases.push_back({"pixel offset beyond the block", far_pixels});
    Bytes palette_out = good;
    // The palette follows the info header, whose size is stored at offset 14, so this size puts
    // the palette far past the end.
    write_u32(palette_out, 14, 0xFFFFFF00u);
    cases.push_back({"palette beyond the block", palette_out});
    Bytes all_entries = good;
    // A count of 0 means 256 entries, which would end at 54 + 1024 = 1078 in a block of 78 bytes.
    write_u32(all_entries, 46, 0);
    cases.push_back({"256 entries in a block with room for 4", all_entries});
    for (const Case& c : cases) {
        EXPECT_FALSE(image_from_bmp(c.block)) << c.what;
        EXPECT_FALSE(is_convertible_bmp(c.block)) << c.what;
        // Converting into an existing image leaves no image behind either.
        std::optional<Image> existing = Image(3, 2);
        EXPECT_FALSE(replace_with_bmp(existing, c.block)) << c.what;
        EXPECT_FALSE(existing) << c.what;
    }
}

TEST(Bmp, ConvertingIntoAnExistingImageOverwritesEveryPixel) {
    const Bytes block = bitmap(3, 2, kPalette, {{0, 1, 2, 3}, {2, 2, 0, 3}});
    EXPECT_TRUE(is_convertible_bmp(block));
    struct Case {
        const char* what;
        std::optional<Image> before;
    };
    Image same_size_drawn_on(3, 2);
    same_size_drawn_on.box(0, 0, 3, 2, Colour{9, 9, 9});
    // The three starting states are no image, one of the right size with old pixels to overwrite,
    // and one whose size has to change.
    Case cases[] = {{"none", std::nullopt},
                    {"same size, drawn on", same_size_drawn_on},
                    {"other size", Image(7, 5)}};
    for (Case& c : cases) {
        // The result is checked first, since two empty optionals would also compare equal below.
        EXPECT_TRUE(replace_with_bmp(c.before, block)) << c.what;
        EXPECT_EQ(c.before, image_from_bmp(block)) << c.what;
    }
}

TEST(Bmp, TheTemplateAloneIsTooShortButTheWidenedBitmapIsBackground) {
    const auto& t = bitmap_template();
    EXPECT_FALSE(image_from_bmp(t));

    Bytes widened(t.begin(), t.end());
    // Keeps the template's 256 pixel bytes and appends background indices. The image needs 1078 +
    // 512 * 560 = 287798 bytes; rows of 512 need no padding.
    widened.resize(kPreviewBitmapSize, kBackgroundIndex);
    const auto image = image_from_bmp(widened);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 512);
    EXPECT_EQ(image->height(), 560);
    // Counting the whole image also covers the seam: the template's own pixel bytes and the
    // appended ones must show the same colour.
    EXPECT_EQ(testing::count_pixels(*image, {0, 100, 150}), 512 * 560);
}

}  // namespace
}  // namespace rb::preview
