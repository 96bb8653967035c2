// Slow, obvious forms of the preview's drawing and rendering, written from
// the drawing rules with no regard for speed: a per-pixel breadth-first
// fill, a disk tested pixel by pixel, the runs plotted pixel by pixel, a
// whole render built from those. The fast paths are checked against them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "preview/image.h"
#include "track/trackdocument.h"

namespace rb::preview::slow {

// Bresenham exactly as written, every pixel plotted through the clipping plot.
void line(Image& image, int x1, int y1, int x2, int y2, Colour c);

// Breadth-first, one pixel at a time. Returns, per pixel (row-major), whether
// it was filled.
std::vector<bool> border_fill(Image& image, int x, int y, Colour border, Colour fill);

// Every pixel of the square tested with (i + 0.5 - x)^2 + (j + 0.5 - y)^2 <= r^2.
void disk(Image& image, int x, int y, int r, Colour c);

// The terrain of document's runs on the background, one pixel at a time
// through a colour per terrain code; no caption.
Image terrain(std::span<const std::uint8_t> document);

struct Render {
    Image image;
    std::int16_t radius = 0;
};

// Terrain (no caption), water and objects of a validated document, built
// from the slow forms above, with no savings.
Render render(const TrackDocument& document);

}  // namespace rb::preview::slow
