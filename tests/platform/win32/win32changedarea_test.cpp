// The rectangle of changed pixels that the image control paints again.
#include "platform/win32/win32changedarea.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace rb::platform::win32 {
namespace {

// A row-major image with no padding between rows. Two of the same size start out equal through the
// shared default fill, so they differ only where a test writes.
struct Pixels {
    int width;
    int height;
    std::vector<std::uint32_t> words;
    Pixels(int w, int h, std::uint32_t fill = 0xFF112233)
        : width(w), height(h), words(static_cast<std::size_t>(w) * h, fill) {}
    // Unchecked: an x at or past the width lands in a later row or outside the vector.
    std::uint32_t& at(int x, int y) { return words[static_cast<std::size_t>(y) * width + x]; }
};

// The smallest rectangle around every difference, found one pixel at a time.
PixelArea slow_changed_area(const Pixels& now, const Pixels& before) {
    // Starts inside out, so the first difference sets all four edges through min and max. Changes
    // at (300, 10) and (20, 400) then give left 20, top 10, right 300, bottom 400, with right and
    // bottom inclusive.
    PixelArea area{now.width, now.height, -1, -1};
    for (int y = 0; y < now.height; ++y) {
        for (int x = 0; x < now.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * now.width + x;
            if (now.words[i] != before.words[i]) {
                area.left = std::min(area.left, x);
                area.right = std::max(area.right, x);
                area.top = std::min(area.top, y);
                area.bottom = std::max(area.bottom, y);
            }
        }
    }
    // A bottom still at -1 means no pixel differed; the inside-out start must not escape as a
    // result.
    return area.bottom < 0 ? PixelArea{} : area;
}

// The size comes from the first image alone, so both must have the same dimensions.
PixelArea changed(const Pixels& now, const Pixels& before) {
    return changed_area(now.words.data(), before.words.data(), now.width, now.height);
}

TEST(Win32ChangedArea, NothingChangedIsEmpty) {
    const Pixels a(512, 560);
    EXPECT_TRUE(changed(a, a).empty());
}

TEST(Win32ChangedArea, BoundsEveryChangedPixel) {
    // Widths that are and are not a multiple of the block compare, changes
    // at the corners, at row ends and in the middle of a block.
    struct Case {
        int width;
        int height;
        std::vector<std::pair<int, int>> changes;
        PixelArea expected;
    };
    const std::vector<Case> cases = {
        {512, 560, {{0, 0}}, {0, 0, 0, 0}},
        {512, 560, {{511, 559}}, {511, 559, 511, 559}},
        {512, 560, {{200, 150}, {201, 150}}, {200, 150, 201, 150}},
        {512, 560, {{300, 10}, {20, 400}}, {20, 10, 300, 400}},
        {512, 560, {{17, 5}, {17, 6}, {500, 6}}, {17, 5, 500, 6}},
        {37, 9, {{36, 0}, {0, 8}}, {0, 0, 36, 8}},
        {37, 9, {{15, 4}, {16, 4}}, {15, 4, 16, 4}},
        {1, 1, {{0, 0}}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Pixels before(c.width, c.height);
        Pixels now = before;
        for (const auto& [x, y] : c.changes) {
            now.at(x, y) = 0xFFFF0000;
        }
        EXPECT_EQ(changed(now, before), c.expected) << c.width << " x " << c.height;
    }
}

TEST(Win32ChangedArea, AgreesWithAPixelByPixelSearchOnRandomChanges) {
    // The fixed seed repeats the same rounds on each run of a build, so a reported round can be
    // reproduced.
    std::mt19937 rng(9);
    for (int round = 0; round < 200; ++round) {
        const int width = std::uniform_int_distribution<int>(1, 80)(rng);
        const int height = std::uniform_int_distribution<int>(1, 40)(rng);
        const Pixels before(width, height);
        Pixels now = before;
        // Zero is in the range, so the result for equal images is compared as well.
        const int count = std::uniform_int_distribution<int>(0, 6)(rng);
        for (int i = 0; i < count; ++i) {
            // The XOR changes a pixel whatever it held, 0xFF112233 becoming 0xFF102332, but a
            // second hit on the same pixel restores it. The expected area is therefore searched in
            // the final words, not gathered from the positions drawn.
            now.at(std::uniform_int_distribution<int>(0, width - 1)(rng),
                   std::uniform_int_distribution<int>(0, height - 1)(rng)) ^= 0x00010101;
        }
        EXPECT_EQ(changed(now, before), slow_changed_area(now, before)) << "round " << round;
    }
}

}  // namespace
}  // namespace rb::platform::win32
