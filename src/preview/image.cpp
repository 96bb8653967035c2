/*
 * Clips shapes to the image and writes them into one row-major pixel buffer. Boxes and disks
 * become one column span per row, while lines go to walk_line with the same buffer. Later calls
 * overwrite earlier ones, so call order decides what shows.
 */
#include "image.h"

#include <algorithm>

#include "diskrow.h"

namespace rb::preview {

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;

}  // namespace

// Negative sizes become 0 and give an empty buffer. width_ and height_ must stay declared before
// pixels_, whose size is computed from them.
Image::Image(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kBlack) {}

void Image::plot(int x, int y, Colour c) {
    if (contains(x, y)) {
        pixels_[index(x, y)] = c.pixel();
    }
}

void Image::box(int x, int y, int w, int h, Colour c) {
    // In 64 bits, so that x + w cannot overflow.
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    // Exclusive, like bottom: x = -2 with w = 5 gives 0 and 3, so columns 0 to 2 are filled.
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + w, width_);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + h, height_);
    // Zero or negative w or h ends here too.
    if (left >= right || top >= bottom) {
        return;
    }
    for (auto row = static_cast<int>(top); row < bottom; ++row) {
        const auto begin = pixels_.begin() + static_cast<std::ptrdiff_t>(index(0, row));
        // left and right lie within the row, so they fit its difference
        // type (32 bits in the browser's build).
        std::fill(begin + static_cast<std::ptrdiff_t>(left),
                  begin + static_cast<std::ptrdiff_t>(right), c.pixel());
    }
}

void Image::line(int x1, int y1, int x2, int y2, Colour c, const LineSavings& savings) {
    walk_line(pixels_, width_, height_, x1, y1, x2, y2, c.pixel(), savings);
}

void Image::disk(int x, int y, int r, Colour c) {
    if (r <= 0) {
        return;
    }
    const std::int64_t first_row = std::max<std::int64_t>(std::int64_t{y} - r, 0);
    // Inclusive, unlike the bounds in box: y = 10 with r = 3 covers rows 7 to 12.
    const std::int64_t last_row = std::min<std::int64_t>(std::int64_t{y} + r - 1, height_ - 1);
    const std::uint32_t p = c.pixel();
    DiskRows rows(x, y, r, width_);
    for (auto j = static_cast<int>(first_row); j <= last_row; ++j) {
        const RowSpan span = rows.row(j);
        if (!span.empty()) {
            const auto begin = pixels_.begin() + static_cast<std::ptrdiff_t>(index(0, j));
            std::fill(begin + span.left, begin + span.right + 1, p);
        }
    }
}

}  // namespace rb::preview
