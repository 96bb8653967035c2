// A true-colour image: width x height pixels as 32-bit words 0xFFRRGGBB,
// rows top-down (QImage::Format_RGB32's layout), with the drawing
// operations the preview relies on. Every operation is clipped to the
// image; none touches memory outside its pixel buffer, whatever its
// arguments.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "colour.h"
#include "linewalk.h"

namespace rb::preview {

inline constexpr int kPreviewWidth = 512;
inline constexpr int kPreviewHeight = 560;

class Image {
public:
    Image(int width = kPreviewWidth, int height = kPreviewHeight);

    int width() const { return width_; }
    int height() const { return height_; }
    std::span<std::uint32_t> pixels() { return pixels_; }
    std::span<const std::uint32_t> pixels() const { return pixels_; }
    // The pixel at (x, y); (x, y) must lie inside the image.
    std::uint32_t pixel(int x, int y) const { return pixels_[index(x, y)]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // One pixel.
    void plot(int x, int y, Colour c);
    // Pixels (x, y) to (x + w - 1, y + h - 1), outline and interior alike.
    void box(int x, int y, int w, int h, Colour c);
    // The all-octant integer Bresenham line drawn from (x1, y1) to (x2, y2),
    // both end pixels set (the direction decides some pixels); the savings
    // change no pixel (linewalk.h).
    void line(int x1, int y1, int x2, int y2, Colour c, const LineSavings& savings = {});
    // Every pixel 4-connected to the seed without crossing the border colour
    // (compared by red, green and blue) becomes the fill colour; nothing when
    // the seed has the border colour or lies outside. A span fill with a
    // scratch buffer of the image's size; BorderFiller keeps one for many
    // fills.
    void border_fill(int x, int y, Colour border, Colour fill);
    // Pixel (i, j) with x-r <= i <= x+r-1 and y-r <= j <= y+r-1 is set when
    // (i + 0.5 - x)^2 + (j + 0.5 - y)^2 <= r^2.
    void disk(int x, int y, int r, Colour c);

    bool operator==(const Image&) const = default;

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace rb::preview
