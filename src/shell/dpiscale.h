// The window at a screen density other than 96 dpi: the layout's lengths
// grow by dpi / 96, and the preview control shows the same 512 x 560 image
// grown by nearest neighbour, so its pixels stay sharp: the screen pixel at
// offset s from the control's corner shows image pixel floor(s x 96 / dpi).
// The pointer is mapped back by the same rule, so the coordinates, the disk
// and a placed block are those of the image pixel under it. A backend
// whose window system scales by itself reports 96. Pure arithmetic.
#pragma once

#include <cstdint>

#include "preview/image.h"
#include "preview/pixelrect.h"
#include "shellplatform.h"
#include "windowlayout.h"

namespace rb::shell {

inline constexpr int kLayoutDpi = 96;

// round(length x dpi / 96), halves up; dpi below 1 counts as 96.
int scaled_length(int length, int dpi);
Rect scaled_rect(const Rect& rect, int dpi);

// The image pixel the screen pixel at this offset from the control's
// corner shows: floor(offset x 96 / dpi), also for negative offsets.
int image_pixel(int screen_offset, int dpi);
// The first screen offset that shows image pixel i.
int first_screen_offset(int image_offset, int dpi);

// A client-area point of the scaled window (-1 outside) as the layout
// counts it: the preview control's corner at (10, 10) and one unit per
// image pixel, by the rule above.
ClientPoint layout_point(ClientPoint client, int dpi);

// The part of the scaled image that shows the image pixels of part (in
// the scaled image's pixels), clipped to a scaled image of that size.
preview::PixelRect screen_part(const preview::PixelRect& part, const preview::Image& image,
                               int dpi);

// The image grown by the rule: scaled_length(width) x scaled_length(height).
preview::Image scaled_image_size(const preview::Image& image, int dpi);
// Writes the pixels of scaled (an image of scaled_image_size) within
// screen from image.
void scale_into(const preview::Image& image, preview::Image& scaled,
                const preview::PixelRect& screen, int dpi);

}  // namespace rb::shell
