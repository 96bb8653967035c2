// Lines: the Bresenham form drawn from the first end point to the second,
// both end pixels set, clipped to the image.
#include <gtest/gtest.h>

#include <random>

#include "imagecompare.h"
#include "preview/image.h"
#include "slowforms.h"

namespace rb::preview {
namespace {

constexpr Colour kInk{9, 99, 199};

struct LineCase {
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> pixels;
};

TEST(Line, PixelsOfTheGivenFormInBothDirections) {
    // Traced by hand. (0,0)-(4,1): dx 4, dy -1, err 3. Plot (0,0); e2 6
    // steps x (err 2); plot (1,0); e2 4 steps x (err 1) and y (err 5); plot
    // (2,1); e2 10 steps x (err 4); plot (3,1); e2 8 steps x; plot (4,1).
    // Drawn from (4,1) the same trace steps y after x = 3, so the middle
    // pixel lies in the other row: the direction matters.
    const LineCase cases[] = {
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {3, 3, 3, 3, {{3, 3}}},
        {1, 4, 1, 1, {{1, 4}, {1, 3}, {1, 2}, {1, 1}}},
        {0, 5, 3, 2, {{0, 5}, {1, 4}, {2, 3}, {3, 2}}},
        {2, 0, 3, 4, {{2, 0}, {2, 1}, {3, 2}, {3, 3}, {3, 4}}},
    };
    for (const LineCase& c : cases) {
        Image image(8, 8);
        image.line(c.x1, c.y1, c.x2, c.y2, kInk);
        Image expected(8, 8);
        for (const auto& [x, y] : c.pixels) {
            expected.plot(x, y, kInk);
        }
        EXPECT_TRUE(testing::same_pixels(image, expected, "line"))
            << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
    }
}

TEST(Line, ClippedLinesMatchTheLiteralFormOnRandomEnds) {
    // End points far outside the image too, where whole lines miss it.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coordinate(-1500, 2000);
    Image fast;
    Image slow;
    for (int i = 0; i < 3000; ++i) {
        const int x1 = coordinate(rng), y1 = coordinate(rng), x2 = coordinate(rng),
                  y2 = coordinate(rng);
        const Colour c{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 5};
        fast.line(x1, y1, x2, y2, c);
        slow::line(slow, x1, y1, x2, y2, c);
    }
    EXPECT_TRUE(testing::same_pixels(fast, slow, "line-random"));
}

}  // namespace
}  // namespace rb::preview
