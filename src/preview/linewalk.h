// One straight line of the preview: the all-octant integer Bresenham walk
// from the first end point to the second, both end pixels set, clipped to
// the image. The savings below leave exactly the pixels of the plain walk;
// each can be switched off to check that and to measure what it saves.
// Any end points, however far outside; never touches memory outside the
// pixel buffer.
#pragma once

#include <cstdint>
#include <span>

namespace rb::preview {

struct LineSavings {
    // A line whose bounding box misses the image draws nothing, so it is
    // not walked at all.
    bool skip_off_image = true;
    // The walk starts at its first pixel inside the image and stops after
    // its last one; the error term there follows from arithmetic.
    bool clip_before_walk = true;
    // A line that runs mostly along rows (four pixels a row or more) is
    // drawn one row's run at a time, as a span (only together with
    // clip_before_walk).
    bool runs_as_spans = true;
};

// Draws into `pixels`, width x height pixel words in rows top-down.
void walk_line(std::span<std::uint32_t> pixels, int width, int height, int x1, int y1, int x2,
               int y2, std::uint32_t pixel, const LineSavings& savings);

}  // namespace rb::preview
