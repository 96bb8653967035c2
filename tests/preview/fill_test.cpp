// The border fill: 4-connected, bounded by the border colour and the image
// edges, the seed on the border filling nothing; the span fill against a
// per-pixel breadth-first fill on random images.
#include "preview/borderfill.h"

#include <gtest/gtest.h>

#include <random>

#include "imagecompare.h"
#include "slowforms.h"

namespace rb::preview {
namespace {

constexpr Colour kBorder{170, 170, 170};
constexpr Colour kFill{180, 180, 180};
constexpr Colour kGround{145, 202, 91};

Image ground(int w, int h) {
    Image image(w, h);
    image.box(0, 0, w, h, kGround);
    return image;
}

TEST(Fill, StaysInsideAClosedOutline) {
    Image image = ground(20, 20);
    image.line(3, 3, 15, 3, kBorder);
    image.line(15, 3, 15, 12, kBorder);
    image.line(15, 12, 3, 12, kBorder);
    image.line(3, 12, 3, 3, kBorder);
    Image expected = image;
    expected.box(4, 4, 11, 8, kFill);
    image.border_fill(9, 7, kBorder, kFill);
    EXPECT_TRUE(testing::same_pixels(image, expected, "fill-box"));
}

TEST(Fill, DiagonalBorderHoldsAFourConnectedFill) {
    // An 8-connected diagonal has no 4-connected gap.
    Image image = ground(12, 12);
    image.line(0, 9, 9, 0, kBorder);
    Image expected = image;
    for (int y = 0; y < 9; ++y) {
        expected.box(0, y, 9 - y, 1, kFill);
    }
    image.border_fill(0, 0, kBorder, kFill);
    EXPECT_TRUE(testing::same_pixels(image, expected, "fill-diagonal"));
}

TEST(Fill, GoesThroughPixelsThatAlreadyHoldTheFillColour) {
    // The only way from the seed to the right half is a strip of the fill
    // colour: it is not a border and the fill goes on behind it.
    Image image = ground(12, 5);
    image.line(6, 0, 6, 4, kBorder);
    image.plot(6, 2, kFill);
    Image expected = image;
    expected.box(0, 0, 6, 5, kFill);
    expected.box(7, 0, 5, 5, kFill);
    image.border_fill(1, 1, kBorder, kFill);
    EXPECT_TRUE(testing::same_pixels(image, expected, "fill-through"));
}

TEST(Fill, SeedOnTheBorderOrOutsideFillsNothing) {
    Image image = ground(10, 10);
    image.line(0, 5, 9, 5, kBorder);
    const Image before = image;
    for (const auto& [x, y] : {std::pair{4, 5}, {-1, 2}, {10, 2}, {3, 10}}) {
        image.border_fill(x, y, kBorder, kFill);
        EXPECT_EQ(image, before) << x << ", " << y;
    }
    // Borders are compared by red, green and blue: the unused top byte of
    // a pixel does not make a border pixel passable.
    image.pixels()[5 * 10 + 4] = kBorder.pixel() & 0x00FFFFFFu;
    image.border_fill(4, 0, kBorder, kFill);
    EXPECT_EQ(testing::count_pixels(image, kFill), 50);
}

TEST(Fill, WholeImageWithoutBorder) {
    Image image;
    image.border_fill(300, 100, kBorder, kFill);
    EXPECT_EQ(testing::count_pixels(image, kFill), 512 * 560);
}

// Random images: noise of border pixels at several densities, and random
// outlines; each seed filled in turn on the same image, once by the span
// fill (one filler for all, as the object overlay uses it) and once by the
// slow fill.
TEST(Fill, SpanFillMatchesBreadthFirstFillOnRandomImages) {
    std::mt19937 rng(3);
    for (int round = 0; round < 24; ++round) {
        const int w = 40 + round * 9;
        const int h = 30 + round * 11;
        Image image = ground(w, h);
        std::bernoulli_distribution noise(0.05 + 0.03 * (round % 12));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (noise(rng)) {
                    image.plot(x, y, kBorder);
                } else if (noise(rng)) {
                    image.plot(x, y, kFill);
                }
            }
        }
        std::uniform_int_distribution<int> px(-10, w + 10);
        std::uniform_int_distribution<int> py(-10, h + 10);
        for (int i = 0; i < 10; ++i) {
            image.line(px(rng), py(rng), px(rng), py(rng), kBorder);
        }
        Image slow = image;
        BorderFiller filler(w, h);
        std::vector<bool> painted(static_cast<std::size_t>(w * h));
        for (int seed = 0; seed < 8; ++seed) {
            const int x = px(rng);
            const int y = py(rng);
            const Colour fill{static_cast<std::uint8_t>(seed), 1, 2};
            filler.fill(image, x, y, kBorder, fill);
            const std::vector<bool> filled = slow::border_fill(slow, x, y, kBorder, fill);
            for (std::size_t p = 0; p < filled.size(); ++p) {
                painted[p] = painted[p] || filled[p];
            }
            ASSERT_TRUE(testing::same_pixels(image, slow, "fill-random"))
                << "round " << round << " seed " << seed;
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(filler.painted(x, y), painted[static_cast<std::size_t>(y * w + x)])
                    << x << ", " << y;
            }
        }
    }
}

TEST(Fill, FillerOfAnotherSizeFillsNothing) {
    Image image = ground(10, 10);
    BorderFiller filler(10, 11);
    filler.fill(image, 2, 2, kBorder, kFill);
    EXPECT_EQ(testing::count_pixels(image, kFill), 0);
    EXPECT_FALSE(filler.painted(2, 2));
    EXPECT_FALSE(filler.painted(-1, 0));
}

}  // namespace
}  // namespace rb::preview
