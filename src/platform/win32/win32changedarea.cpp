#include "win32changedarea.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace rb::platform::win32 {

namespace {

// Pixels compared at once while looking for the ends of a changed row; a
// block compare is far cheaper than one pixel at a time.
constexpr int kBlockPixels = 16;

bool same(const std::uint32_t* a, const std::uint32_t* b, int count) {
    return std::memcmp(a, b, static_cast<std::size_t>(count) * sizeof(std::uint32_t)) == 0;
}

// The first x in [from, to) where the rows differ, or to.
int first_difference(const std::uint32_t* a, const std::uint32_t* b, int from, int to) {
    int x = from;
    while (x + kBlockPixels <= to && same(a + x, b + x, kBlockPixels)) {
        x += kBlockPixels;
    }
    while (x < to && a[x] == b[x]) {
        ++x;
    }
    return x;
}

// The last x in [from, to) where the rows differ, or from - 1.
int last_difference(const std::uint32_t* a, const std::uint32_t* b, int from, int to) {
    int end = to;
    while (end - kBlockPixels >= from &&
           same(a + end - kBlockPixels, b + end - kBlockPixels, kBlockPixels)) {
        end -= kBlockPixels;
    }
    while (end > from && a[end - 1] == b[end - 1]) {
        --end;
    }
    return end - 1;
}

}  // namespace

PixelArea changed_area(const std::uint32_t* now, const std::uint32_t* before, int width,
                       int height) {
    PixelArea area{width, height, -1, -1};
    for (int y = 0; y < height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        if (same(now + at, before + at, width)) {
            continue;
        }
        area.top = std::min(area.top, y);
        area.bottom = y;
        // Only the parts of the row outside the columns found so far can
        // widen the rectangle.
        area.left = first_difference(now + at, before + at, 0, area.left);
        area.right =
            std::max(area.right, last_difference(now + at, before + at, area.right + 1, width));
    }
    if (area.bottom < 0) {
        return {};
    }
    return area;
}

}  // namespace rb::platform::win32
