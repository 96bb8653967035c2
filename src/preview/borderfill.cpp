#include "borderfill.h"

#include <algorithm>
#include <limits>

namespace rb::preview {

namespace {

// Colours are compared by red, green and blue alone.
constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

}  // namespace

BorderFiller::BorderFiller(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      stamps_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

bool BorderFiller::painted(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return false;
    }
    return stamps_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)] != 0;
}

void BorderFiller::start_fill() {
    if (current_ == std::numeric_limits<std::uint32_t>::max()) {
        // Renumber: every painted pixel keeps a non-zero stamp older than
        // the fills to come.
        for (auto& stamp : stamps_) {
            stamp = stamp != 0 ? 1 : 0;
        }
        current_ = 1;
    }
    ++current_;
}

void BorderFiller::fill(Image& image, int x, int y, Colour border, Colour fill) {
    if (image.width() != width_ || image.height() != height_ || !image.contains(x, y)) {
        return;
    }
    const std::uint32_t border_rgb = border.pixel() & kRgbMask;
    if ((image.pixel(x, y) & kRgbMask) == border_rgb) {
        return;
    }
    start_fill();
    fill_from(image.pixels(), Seed{x, y}, border_rgb, fill.pixel());
}

// Each popped seed grows to the whole run of non-border pixels of its row,
// which is painted at once; the rows above and below are then scanned under
// that run and one seed is pushed per run found there. Painted runs are
// always whole runs, so a pixel next to a painted one in its row is either
// border or painted, and the stamps tell the runs still to do.
void BorderFiller::fill_from(std::span<std::uint32_t> pixels, Seed seed, std::uint32_t border_rgb,
                             std::uint32_t fill) {
    const auto width = static_cast<std::size_t>(width_);
    const auto is_border = [&](std::size_t at) { return (pixels[at] & kRgbMask) == border_rgb; };
    stack_.clear();
    stack_.push_back(seed);
    while (!stack_.empty()) {
        const Seed s = stack_.back();
        stack_.pop_back();
        const std::size_t row = static_cast<std::size_t>(s.y) * width;
        if (stamps_[row + static_cast<std::size_t>(s.x)] == current_ ||
            is_border(row + static_cast<std::size_t>(s.x))) {
            continue;
        }
        std::size_t left = static_cast<std::size_t>(s.x);
        while (left > 0 && !is_border(row + left - 1)) {
            --left;
        }
        std::size_t right = static_cast<std::size_t>(s.x);
        while (right + 1 < width && !is_border(row + right + 1)) {
            ++right;
        }
        std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(row + left),
                  pixels.begin() + static_cast<std::ptrdiff_t>(row + right + 1), fill);
        std::fill(stamps_.begin() + static_cast<std::ptrdiff_t>(row + left),
                  stamps_.begin() + static_cast<std::ptrdiff_t>(row + right + 1), current_);

        for (const int next_y : {s.y - 1, s.y + 1}) {
            if (next_y < 0 || next_y >= height_) {
                continue;
            }
            const std::size_t next_row = static_cast<std::size_t>(next_y) * width;
            std::size_t i = left;
            while (i <= right) {
                if (is_border(next_row + i) || stamps_[next_row + i] == current_) {
                    ++i;
                    continue;
                }
                stack_.push_back(Seed{static_cast<int>(i), next_y});
                // The rest of this run is reached through the seed.
                while (i <= right && !is_border(next_row + i)) {
                    ++i;
                }
            }
        }
    }
}

void Image::border_fill(int x, int y, Colour border, Colour fill) {
    BorderFiller filler(width_, height_);
    filler.fill(*this, x, y, border, fill);
}

}  // namespace rb::preview
