// The filled disk: pixel (i, j) of the 2r x 2r square is set when
// (i + 0.5 - x)^2 + (j + 0.5 - y)^2 <= r^2, clipped to the image.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <tuple>

#include "imagecompare.h"
#include "preview/image.h"
#include "slowforms.h"

namespace rb::preview {
namespace {

constexpr Colour kRed{255, 0, 0};

// The first and last column set in row y, or {1, 0} when none.
std::pair<int, int> span_of_row(const Image& image, int y) {
    int first = image.width();
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == kRed.pixel()) {
            first = std::min(first, x);
            last = x;
        }
    }
    return last < 0 ? std::pair{1, 0} : std::pair{first, last};
}

TEST(Disk, RowsAndColumnsOfSmallDisks) {
    struct Case {
        int x, y, r;
        int first_row;
        std::vector<std::pair<int, int>> rows;  // spans from first_row on
    };
    // r = 3 at (10, 10): row 7 has v = -2.5, so u^2 <= 2.75 gives the
    // columns 8.5..11.5 from the centre 10: 8 to 11; rows 8 to 11 have
    // |v| <= 1.5, u^2 <= 6.75: columns 7 to 12. r = 1 is the 2 x 2 square
    // (0.25 + 0.25 <= 1). r = 17 at (100, 100): the top row 83 has
    // v = -16.5, u^2 <= 16.75, |u| <= 4.09: columns 96 to 103; the middle
    // rows reach 83 to 116, 2r columns.
    const Case cases[] = {
        {10, 10, 3, 7, {{8, 11}, {7, 12}, {7, 12}, {7, 12}, {7, 12}, {8, 11}}},
        {5, 5, 1, 4, {{4, 5}, {4, 5}}},
        {100, 100, 17, 83, {{96, 103}}},
    };
    for (const Case& c : cases) {
        Image image(200, 200);
        image.disk(c.x, c.y, c.r, kRed);
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            const int y = c.first_row + static_cast<int>(k);
            EXPECT_EQ(span_of_row(image, y), c.rows[k]) << "r " << c.r << " row " << y;
        }
        EXPECT_EQ(span_of_row(image, c.first_row - 1), (std::pair{1, 0}));
        EXPECT_EQ(span_of_row(image, c.y + c.r), (std::pair{1, 0}));
    }
    Image image(200, 200);
    image.disk(100, 100, 17, kRed);
    EXPECT_EQ(span_of_row(image, 99), (std::pair{83, 116}));
    EXPECT_EQ(span_of_row(image, 100), (std::pair{83, 116}));
    EXPECT_EQ(span_of_row(image, 116), (std::pair{96, 103}));
}

TEST(Disk, NoRadiusDrawsNothing) {
    for (const int r : {0, -1, -4400}) {
        Image image(20, 20);
        image.disk(10, 10, r, kRed);
        EXPECT_EQ(testing::count_pixels(image, kRed), 0) << r;
    }
}

TEST(Disk, LargestRadiusCoversThePreviewFromAnyMapPixel) {
    for (const auto& [x, y] : {std::pair{1, 1}, {511, 511}, {256, 300}}) {
        Image image;
        image.disk(x, y, 4400, kRed);
        EXPECT_EQ(testing::count_pixels(image, kRed), 512 * 560) << x << ", " << y;
    }
}

TEST(Disk, MatchesThePixelByPixelRuleOnRandomDisks) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> centre(-300, 900);
    std::uniform_int_distribution<int> radius(1, 300);
    Image fast;
    Image slow;
    for (int i = 0; i < 300; ++i) {
        const int x = centre(rng);
        const int y = centre(rng);
        const int r = i % 10 == 0 ? 4400 - i : i % 3 == 0 ? 17 : radius(rng);
        const Colour c{static_cast<std::uint8_t>(i), 7, static_cast<std::uint8_t>(i / 7)};
        fast.disk(x, y, r, c);
        slow::disk(slow, x, y, r, c);
    }
    EXPECT_TRUE(testing::same_pixels(fast, slow, "disk-random"));
}

TEST(Disk, FarCentresAndHugeRadii) {
    // Up to a few million the slow form's doubles are exact.
    for (const auto& [x, y, r] :
         {std::tuple{-1'000'000, 8, 1'000'010}, {8, 3'000'000, 2'999'995}, {-700, -700, 1000}}) {
        Image fast(16, 16);
        Image slow(16, 16);
        fast.disk(x, y, r, kRed);
        slow::disk(slow, x, y, r, kRed);
        EXPECT_GT(testing::count_pixels(slow, kRed), 0) << x << ", " << y << ", " << r;
        EXPECT_TRUE(testing::same_pixels(fast, slow, "disk-far"));
    }
    // None of these disks covers a pixel of the image (the last one only
    // its square does); the arithmetic must not overflow on the way.
    Image image(16, 16);
    image.disk(INT_MAX, INT_MIN, INT_MAX, kRed);
    image.disk(INT_MIN, 8, INT_MAX, kRed);
    image.disk(INT_MAX, INT_MAX, INT_MAX, kRed);
    EXPECT_EQ(testing::count_pixels(image, kRed), 0);
}

}  // namespace
}  // namespace rb::preview
