// The image's plain operations: plot and box clipped to the image, and a
// copy that is a separate image.
#include "preview/image.h"

#include <gtest/gtest.h>

#include <climits>

#include "imagecompare.h"

namespace rb::preview {
namespace {

// Differs from the black an image starts with, so each pixel drawn can be counted.
constexpr Colour kInk{1, 2, 3};

TEST(Image, StartsBlackWithTheGivenSize) {
    const Image image(7, 5);
    EXPECT_EQ(image.width(), 7);
    EXPECT_EQ(image.height(), 5);
    EXPECT_EQ(testing::count_pixels(image, {0, 0, 0}), 35);
    const Image preview;
    EXPECT_EQ(preview.width(), 512);
    EXPECT_EQ(preview.height(), 560);
    // A negative side must give no pixels: -3 * 4 turned into an unsigned size would be enormous.
    EXPECT_EQ(Image(-3, 4).pixels().size(), 0u);
}

TEST(Image, PlotSetsOnlyPixelsInside) {
    struct Case {
        int x;
        int y;
        bool inside;
    };
    // Pixels are stored row by row, so an unchecked x would hit a neighbouring row: (10, 0) is
    // index 10, the pixel (0, 1), and (-1, 3) is index 29, the pixel (9, 2).
    const Case cases[] = {{0, 0, true},   {9, 5, true},   {10, 0, false},           {0, 6, false},
                          {-1, 3, false}, {3, -1, false}, {INT_MIN, INT_MAX, false}};
    for (const Case& c : cases) {
        Image image(10, 6);
        image.plot(c.x, c.y, kInk);
        // Counts over the whole image, so ink that lands on a wrong pixel is found too.
        EXPECT_EQ(testing::count_pixels(image, kInk), c.inside ? 1 : 0) << c.x << ", " << c.y;
        if (c.inside) {
            EXPECT_EQ(image.pixel(c.x, c.y), kInk.pixel());
        }
    }
}

TEST(Image, BoxCoversItsPixelsClippedToTheImage) {
    struct Case {
        int x, y, w, h;
        int left, top, right,
            bottom;  // expected covered pixels, inclusive; empty when left > right
    };
    // The last column is x + w - 1 before clipping: -2 + 5 - 1 = 2 in the second case. INT_MAX - 1
    // + INT_MAX does not fit an int, so that case fails if the right edge is computed in int.
    const Case cases[] = {
        {2, 1, 3, 2, 2, 1, 4, 2},
        {-2, -3, 5, 5, 0, 0, 2, 1},
        {8, 4, 10, 10, 8, 4, 9, 5},
        {0, 0, 0, 4, 1, 0, 0, 0},
        {3, 3, -2, 2, 1, 0, 0, 0},
        {INT_MAX - 1, 0, INT_MAX, 3, 1, 0, 0, 0},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1, 0, 0, 0},  // ends at -2
        {-5, -5, INT_MAX, INT_MAX, 0, 0, 9, 5},
    };
    for (const Case& c : cases) {
        Image image(10, 6);
        image.box(c.x, c.y, c.w, c.h, kInk);
        Image expected(10, 6);
        for (int y = c.top; y <= c.bottom && c.left <= c.right; ++y) {
            for (int x = c.left; x <= c.right; ++x) {
                // The expected image is built with plot, pixel by pixel, so this test relies on
                // plot being right.
                expected.plot(x, y, kInk);
            }
        }
        EXPECT_TRUE(testing::same_pixels(image, expected, "box"))
            << c.x << ", " << c.y << ", " << c.w << ", " << c.h;
    }
}

TEST(Image, CopyIsIndependentOfItsSource) {
    Image source(4, 4);
    source.plot(1, 1, kInk);
    Image copy = source;
    EXPECT_EQ(copy, source);
    // If the two shared their pixels, this would also change the source, and they would still
    // compare equal below.
    copy.plot(2, 2, kInk);
    EXPECT_EQ(source.pixel(2, 2), (Colour{0, 0, 0}).pixel());
    EXPECT_FALSE(copy == source);
}

}  // namespace
}  // namespace rb::preview
