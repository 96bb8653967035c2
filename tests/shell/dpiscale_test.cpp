// The window's lengths, the grown preview and the pointer at densities
// other than 96 dpi.
#include "shell/dpiscale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rb::shell {
namespace {

// Checks the arithmetic that takes the window from 96 dpi to other densities, and back again for
// the pointer. Lengths and rectangles grow with rounding, whereas screen offsets go back to image
// pixels by flooring, and the tests pin both down at the edges where they differ. The last test
// grows an image in whole and in part and needs the two results to be identical.
TEST(DpiScale, LengthsGrowByTheDensityRoundedHalvesUp) {
    struct Case {
        int length, dpi, scaled;
    };
    // Halves go up: 550 at 120 dpi is 687.5 and gives 688, and 13 at 144 is 19.5 and gives 20. A
    // density of 0 leaves the length as it is.
    const std::vector<Case> cases = {
        {550, 96, 550},   {720, 96, 720},   {550, 120, 688},  {720, 120, 900}, {550, 144, 825},
        {720, 144, 1080}, {550, 192, 1100}, {720, 192, 1440}, {10, 120, 13},   {13, 144, 20},
        {512, 120, 640},  {560, 144, 840},  {0, 144, 0},      {550, 0, 550},   {24, 168, 42},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scaled_length(c.length, c.dpi), c.scaled) << c.length << " at " << c.dpi;
    }
    EXPECT_EQ(scaled_rect({10, 610, 400, 80}, 144), (Rect{15, 915, 600, 120}));
}

TEST(DpiScale, EveryScreenOffsetShowsTheFloorOfItsImagePixel) {
    for (const int dpi : {96, 100, 120, 144, 168, 192, 240}) {
        const int width = scaled_length(512, dpi);
        // Starts left of the image because truncation and floor part ways there: at 144 dpi offset
        // -1 is -0.67, which must give pixel -1, not 0.
        for (int s = -5; s < width; ++s) {
            const int expected = static_cast<int>(std::floor(s * 96.0 / dpi));
            ASSERT_EQ(image_pixel(s, dpi), expected) << s << " at " << dpi;
            ASSERT_LE(image_pixel(s, dpi), 511);
        }
        for (int i = 0; i < 512; ++i) {
            const int first = first_screen_offset(i, dpi);
            ASSERT_EQ(image_pixel(first, dpi), i) << i << " at " << dpi;
            // Together with the line above this makes first the smallest offset that shows pixel
            // i. At 144 dpi pixel 1 starts at offset 2, as offset 1 still shows pixel 0.
            ASSERT_LT(image_pixel(first - 1, dpi), i) << i << " at " << dpi;
        }
    }
}

TEST(DpiScale, ClientPointsMapToTheLayoutAroundThePreviewsCorner) {
    struct Case {
        ClientPoint client;
        int dpi;
        ClientPoint layout;
    };
    // At 144 dpi the corner at 10 lies at 15 on the screen, so 15 gives 10 and 14 gives 9. At 120
    // it is 12.5, rounded to 13, so 13 gives 10 and 12 gives 9. The point 50,-1 becomes -1,-1 as a
    // whole; its x is not scaled.
    const std::vector<Case> cases = {
        {{-1, -1}, 144, {-1, -1}}, {{50, -1}, 144, {-1, -1}}, {{0, 0}, 144, {0, 0}},
        {{15, 15}, 144, {10, 10}}, {{16, 17}, 144, {10, 11}}, {{14, 14}, 144, {9, 9}},
        {{17, 17}, 96, {17, 17}},  {{13, 13}, 120, {10, 10}}, {{12, 12}, 120, {9, 9}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layout_point(c.client, c.dpi), c.layout) << c.client.x << " at " << c.dpi;
    }
}

TEST(DpiScale, AGrownPartEqualsTheWholeImageGrownThere) {
    preview::Image image(512, 560);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Gives each pixel its own value, so a pixel taken from the wrong place shows up: y
            // stays below 560 and fits under the 12-bit shift, and x stays clear of the top byte.
            image.pixels()[static_cast<std::size_t>(y * 512 + x)] =
                0xFF000000u | static_cast<std::uint32_t>(x << 12 | y);
        }
    }
    for (const int dpi : {120, 144, 192}) {
        preview::Image whole = scaled_image_size(image, dpi);
        ASSERT_EQ(whole.width(), scaled_length(512, dpi));
        ASSERT_EQ(whole.height(), scaled_length(560, dpi));
        // The rectangle's right and bottom are inclusive, hence the - 1.
        scale_into(image, whole, {0, 0, whole.width() - 1, whole.height() - 1}, dpi);
        for (int sy = 0; sy < whole.height(); sy += 7) {
            for (int sx = 0; sx < whole.width(); sx += 3) {
                ASSERT_EQ(whole.pixel(sx, sy), image.pixel(sx * 96 / dpi, sy * 96 / dpi))
                    << sx << ", " << sy << " at " << dpi;
            }
        }
        // A change of the image grown only over its screen part: the
        // pixels grown from it, nothing around it.
        preview::Image changed = image;
        const preview::PixelRect part{100, 200, 140, 233};
        for (int y = part.top; y <= part.bottom; ++y) {
            for (int x = part.left; x <= part.right; ++x) {
                changed.pixels()[static_cast<std::size_t>(y * 512 + x)] = 0xFFFF0000u;
            }
        }
        // Starts from the old image already grown, so whatever the partial call leaves untouched
        // keeps its earlier pixels.
        preview::Image partial = whole;
        // The screen part must cover each screen pixel that shows a changed one, or old colour
        // remains at its edge. At 120 dpi image columns 100 to 140 appear in screen columns 125 to
        // 176.
        scale_into(changed, partial, screen_part(part, changed, dpi), dpi);
        preview::Image expected = scaled_image_size(changed, dpi);
        scale_into(changed, expected, {0, 0, expected.width() - 1, expected.height() - 1}, dpi);
        EXPECT_EQ(partial, expected) << dpi;
    }
}

}  // namespace
}  // namespace rb::shell
