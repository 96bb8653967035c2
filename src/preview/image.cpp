#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rb::preview {

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;

// The largest s with s * s <= v.
std::uint64_t isqrt(std::uint64_t v) {
    auto s = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(v)));
    constexpr std::uint64_t kMaxRoot = 0xFFFFFFFFu;  // its square still fits
    s = std::min(s, kMaxRoot);
    while (s * s > v) {
        --s;
    }
    while (s < kMaxRoot && (s + 1) * (s + 1) <= v) {
        ++s;
    }
    return s;
}

}  // namespace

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
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + w, width_);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + h, height_);
    if (left >= right || top >= bottom) {
        return;
    }
    for (auto row = static_cast<int>(top); row < bottom; ++row) {
        const auto begin = pixels_.begin() + static_cast<std::ptrdiff_t>(index(0, row));
        std::fill(begin + left, begin + right, c.pixel());
    }
}

void Image::line(int x1, int y1, int x2, int y2, Colour c) {
    // Every pixel of the line lies in the box spanned by its end points, so
    // a line whose box misses the image draws nothing.
    if (std::max(x1, x2) < 0 || std::min(x1, x2) >= width_ || std::max(y1, y2) < 0 ||
        std::min(y1, y2) >= height_) {
        return;
    }
    // The all-octant integer Bresenham, from the first end point to the
    // second; 64 bits keep the error term from overflowing.
    const std::int64_t dx = std::llabs(std::int64_t{x2} - x1);
    const std::int64_t dy = -std::llabs(std::int64_t{y2} - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    const std::uint32_t p = c.pixel();
    std::int64_t err = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        if (contains(x, y)) {
            pixels_[index(x, y)] = p;
        }
        if (x == x2 && y == y2) {
            break;
        }
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Image::disk(int x, int y, int r, Colour c) {
    if (r <= 0) {
        return;
    }
    // Doubled, the rule (i + 0.5 - x)^2 + (j + 0.5 - y)^2 <= r^2 reads
    // u^2 + v^2 <= (2r)^2 with u = 2(i - x) + 1 and v = 2(j - y) + 1, all
    // integers: exact, and the same on every machine. (2r)^2 < 2^64.
    const std::uint64_t diameter = 2 * static_cast<std::uint64_t>(r);
    const std::uint64_t diameter_squared = diameter * diameter;
    const std::int64_t first_row = std::max<std::int64_t>(std::int64_t{y} - r, 0);
    const std::int64_t last_row = std::min<std::int64_t>(std::int64_t{y} + r - 1, height_ - 1);
    const std::uint32_t p = c.pixel();
    for (std::int64_t j = first_row; j <= last_row; ++j) {
        const auto v = static_cast<std::uint64_t>(std::llabs(2 * (j - y) + 1));
        // v <= 2r - 1 for every row of the square, so the rest is positive.
        const std::uint64_t room = isqrt(diameter_squared - v * v);
        if (room == 0) {
            continue;
        }
        // The odd u with |u| <= room: i - x from -(m + 1) to m.
        const auto m = static_cast<std::int64_t>((room - 1) / 2);
        const std::int64_t left = std::max<std::int64_t>(std::int64_t{x} - m - 1, 0);
        const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + m, width_ - 1);
        if (left > right) {
            continue;
        }
        const auto begin =
            pixels_.begin() + static_cast<std::ptrdiff_t>(index(0, static_cast<int>(j)));
        std::fill(begin + left, begin + right + 1, p);
    }
}

}  // namespace rb::preview
