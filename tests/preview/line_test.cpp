// Lines: the Bresenham form drawn from the first end point to the second,
// both end pixels set, clipped to the image.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "imagecompare.h"
#include "preview/image.h"
#include "preview/linewalk.h"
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

// Every way of walking: from the start with every step tested, clipped
// before the walk, and clipped with row spans; each with and without the
// test of the bounding box.
std::vector<LineSavings> every_walk() {
    std::vector<LineSavings> walks;
    for (const bool box : {false, true}) {
        walks.push_back({box, false, false});
        walks.push_back({box, true, false});
        walks.push_back({box, true, true});
    }
    return walks;
}

std::string describe(const LineSavings& s) {
    return std::string(s.skip_off_image ? "box test, " : "") +
           (s.clip_before_walk ? (s.runs_as_spans ? "clipped with spans" : "clipped")
                               : "every step");
}

// An image's pixels in the middle of a buffer with guard rows above and
// below, so that a walk that strays past the first or last row is seen.
class GuardedPixels {
public:
    GuardedPixels(int width, int height)
        : width_(width),
          height_(height),
          buffer_(static_cast<std::size_t>(width) * static_cast<std::size_t>(3 * height), kGuard) {
        std::fill(inner().begin(), inner().end(), Image(1, 1).pixel(0, 0));
    }
    std::span<std::uint32_t> inner() {
        return std::span(buffer_).subspan(
            static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
            static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    }
    void line(int x1, int y1, int x2, int y2, Colour c, const LineSavings& walk) {
        walk_line(inner(), width_, height_, x1, y1, x2, y2, c.pixel(), walk);
    }
    Image image() {
        Image out(width_, height_);
        std::copy(inner().begin(), inner().end(), out.pixels().begin());
        return out;
    }
    bool guards_untouched() {
        const auto inside = inner();
        return std::all_of(buffer_.begin(), buffer_.begin() + (inside.data() - buffer_.data()),
                           [](std::uint32_t p) { return p == kGuard; }) &&
               std::all_of(buffer_.begin() + (inside.data() - buffer_.data()) +
                               static_cast<std::ptrdiff_t>(inside.size()),
                           buffer_.end(), [](std::uint32_t p) { return p == kGuard; });
    }

private:
    static constexpr std::uint32_t kGuard = 0x12345678u;
    int width_;
    int height_;
    std::vector<std::uint32_t> buffer_;
};

TEST(Line, EveryWalkGivesThePixelsOfTheLiteralForm) {
    // Images of many shapes, one pixel wide or high among them; end points
    // inside, on the edges, just outside and far away, at every slope. On
    // the small images each line is compared alone; on the large ones the
    // lines pile up in colours of their own, as the overlay draws them.
    struct Shape {
        int width, height, low, high;
    };
    const Shape shapes[] = {{1, 1, -6, 6},      {1, 9, -12, 20},    {9, 1, -12, 20},
                            {16, 9, -40, 60},   {33, 17, -80, 120}, {512, 560, -3000, 3600},
                            {512, 560, -8, 570}};
    constexpr int kLines = 600;
    constexpr int kSmallImage = 1000;  // pixels
    std::mt19937 rng(11);
    for (const Shape& shape : shapes) {
        std::uniform_int_distribution<int> coordinate(shape.low, shape.high);
        const bool each_alone = shape.width * shape.height <= kSmallImage;
        Image expected(shape.width, shape.height);
        std::vector<GuardedPixels> images(every_walk().size(),
                                          GuardedPixels(shape.width, shape.height));
        for (int i = 0; i < kLines; ++i) {
            const int x1 = coordinate(rng), y1 = coordinate(rng);
            int x2 = coordinate(rng), y2 = coordinate(rng);
            // Many lines of the slopes that give long rows or columns.
            if (i % 4 == 1) {
                y2 = y1 + (x2 - x1) / 9;
            } else if (i % 4 == 2) {
                x2 = x1 + (y2 - y1) / 7;
            }
            const Colour ink{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 77};
            slow::line(expected, x1, y1, x2, y2, ink);
            for (std::size_t w = 0; w < images.size(); ++w) {
                images[w].line(x1, y1, x2, y2, ink, every_walk()[w]);
                if (each_alone) {
                    ASSERT_TRUE(images[w].guards_untouched())
                        << describe(every_walk()[w]) << ": (" << x1 << ", " << y1 << ") to (" << x2
                        << ", " << y2 << ") on " << shape.width << " x " << shape.height;
                    ASSERT_TRUE(testing::same_pixels(images[w].image(), expected, "line-walks"))
                        << describe(every_walk()[w]) << ": (" << x1 << ", " << y1 << ") to (" << x2
                        << ", " << y2 << ") on " << shape.width << " x " << shape.height;
                }
            }
        }
        for (std::size_t w = 0; w < images.size(); ++w) {
            EXPECT_TRUE(images[w].guards_untouched())
                << describe(every_walk()[w]) << " on " << shape.width << " x " << shape.height;
            EXPECT_TRUE(testing::same_pixels(images[w].image(), expected, "line-walks"))
                << describe(every_walk()[w]) << " on " << shape.width << " x " << shape.height
                << " from " << shape.low << " to " << shape.high;
        }
    }
}

TEST(Line, EndPointsAtTheEndsOfTheIntRange) {
    // Lines of exact slopes whose ends lie some 2^31 pixels away: in the
    // image they match a short line of the same slope and phase (at column
    // or row i the minor offset is the same rounding of i times the slope).
    // The literal form would take 2^32 steps for each.
    constexpr int kMin = INT_MIN;
    constexpr int kMax = INT_MAX;
    constexpr int kHalf = 1 << 30;
    struct Case {
        const char* what;
        int x1, y1, x2, y2;      // the far ends
        int sx1, sy1, sx2, sy2;  // the short line
    };
    const Case cases[] = {
        {"diagonal", kMin, kMin, kMax, kMax, -3, -3, 700, 700},
        {"diagonal, backwards", kMax, kMax, kMin, kMin, 700, 700, -3, -3},
        {"slope 1/2", kMin, -kHalf, kMax - 1, kHalf - 1, -2, -1, 2000, 1000},
        {"slope 2", -kHalf, kMin, kHalf - 1, kMax - 1, -1, -2, 1000, 2000},
        {"slope 2, backwards", kHalf - 1, kMax - 1, -kHalf, kMin, 1000, 2000, -1, -2},
        {"a row", kMin, 7, kMax, 7, -1, 7, 600, 7},
        {"a column, backwards", 300, kMax, 300, kMin, 300, 600, 300, -1},
        {"past the image", kMin, kMax, kMax, kMin, -1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        Image expected;
        slow::line(expected, c.sx1, c.sy1, c.sx2, c.sy2, kInk);
        for (const LineSavings& walk : every_walk()) {
            if (!walk.clip_before_walk) {
                continue;
            }
            Image image;
            image.line(c.x1, c.y1, c.x2, c.y2, kInk, walk);
            EXPECT_TRUE(testing::same_pixels(image, expected, "line-far"))
                << c.what << ", " << describe(walk);
        }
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
