// The border fill as a span (scanline) fill with an explicit stack: no
// recursion, work in proportion to the area filled and its border. A
// filler can be reused for many fills on images of its size and remembers
// which pixels any of its fills painted. Never touches memory outside the
// image; a seed outside the image fills nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "colour.h"
#include "image.h"

namespace rb::preview {

class BorderFiller {
public:
    BorderFiller(int width, int height);

    // Every pixel 4-connected to the seed through pixels whose red, green
    // and blue differ from the border colour becomes the fill colour;
    // nothing when the seed has the border colour. The image must have the
    // filler's size (a mismatch fills nothing).
    void fill(Image& image, int x, int y, Colour border, Colour fill);

    // Whether one of this filler's fills painted (x, y); false outside.
    bool painted(int x, int y) const;

private:
    struct Seed {
        int x;
        int y;
    };

    void start_fill();
    void fill_from(std::span<std::uint32_t> pixels, Seed seed, std::uint32_t border_rgb,
                   std::uint32_t fill);

    int width_;
    int height_;
    // Per pixel: the number of the last fill that painted it, 0 for none.
    // A fill's own pixels carry its number, which is how it knows where it
    // has been without a cleared mask of its own.
    std::vector<std::uint32_t> stamps_;
    std::uint32_t current_ = 0;
    std::vector<Seed> stack_;
};

}  // namespace rb::preview
