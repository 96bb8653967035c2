/*
 * Converts between layout lengths, screen pixels and image pixels with integer arithmetic that
 * rounds in one direction on both sides of zero. floor_div carries the rounding for lengths, pixel
 * lookup and its inverse. A repaint takes a changed image part through screen_part and hands the
 * result to scale_into, whose target has the size from scaled_image_size.
 */
#include "dpiscale.h"

#include <algorithm>

#include "preview/pointertracker.h"

namespace rb::shell {

namespace {

// Also keeps image_pixel from dividing by zero.
int sane(int dpi) {
    return dpi >= 1 ? dpi : kLayoutDpi;
}

// floor(a / b) for b > 0.
long long floor_div(long long a, long long b) {
    // Integer division truncates towards zero: -1 / 96 gives 0 with remainder -1, so one is taken
    // off to reach -1.
    const long long q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

int layout_coordinate(int client, int control_corner, int dpi) {
    if (client < 0) {
        return -1;
    }
    // At 192 dpi with the corner at 10, client 25 lies 5 pixels past the scaled corner 20, which
    // is image pixel 2, so the result is 12.
    return control_corner + image_pixel(client - scaled_length(control_corner, dpi), dpi);
}

}  // namespace

int scaled_length(int length, int dpi) {
    // (2 x length x dpi + 96) / 192: halves up for lengths of 0 and more.
    const long long twice = 2LL * length * sane(dpi);
    // Length 5 at 144 dpi: (1440 + 96) / 192 = 8, from 7.5.
    return static_cast<int>(floor_div(twice + kLayoutDpi, 2LL * kLayoutDpi));
}

Rect scaled_rect(const Rect& rect, int dpi) {
    return {scaled_length(rect.x, dpi), scaled_length(rect.y, dpi), scaled_length(rect.width, dpi),
            scaled_length(rect.height, dpi)};
}

int image_pixel(int screen_offset, int dpi) {
    return static_cast<int>(floor_div(1LL * screen_offset * kLayoutDpi, sane(dpi)));
}

// Negating before and after the floor gives the ceiling: at 144 dpi image pixel 1 starts at offset
// 2, as offsets 0 and 1 still show pixel 0.
int first_screen_offset(int image_offset, int dpi) {
    // The smallest s with floor(s x 96 / dpi) >= i: ceil(i x dpi / 96).
    return static_cast<int>(
        -floor_div(-1LL * image_offset * sane(dpi), static_cast<long long>(kLayoutDpi)));
}

ClientPoint layout_point(ClientPoint client, int dpi) {
    if (client.x < 0 || client.y < 0) {
        return {};
    }
    return {layout_coordinate(client.x, preview::kPreviewControlX, dpi),
            layout_coordinate(client.y, preview::kPreviewControlY, dpi)};
}

preview::PixelRect screen_part(const preview::PixelRect& part, const preview::Image& image,
                               int dpi) {
    if (part.empty()) {
        return {};
    }
    const int width = scaled_length(image.width(), dpi);
    const int height = scaled_length(image.height(), dpi);
    // Edges are inclusive, so the right and bottom ends lie one before the first offset of the
    // next image pixel.
    return {std::max(0, first_screen_offset(part.left, dpi)),
            std::max(0, first_screen_offset(part.top, dpi)),
            std::min(width - 1, first_screen_offset(part.right + 1, dpi) - 1),
            std::min(height - 1, first_screen_offset(part.bottom + 1, dpi) - 1)};
}

preview::Image scaled_image_size(const preview::Image& image, int dpi) {
    return preview::Image(scaled_length(image.width(), dpi), scaled_length(image.height(), dpi));
}

void scale_into(const preview::Image& image, preview::Image& scaled,
                const preview::PixelRect& screen, int dpi) {
    const int left = std::max(0, screen.left);
    const int top = std::max(0, screen.top);
    const int right = std::min(scaled.width() - 1, screen.right);
    const int bottom = std::min(scaled.height() - 1, screen.bottom);
    if (left > right || top > bottom) {
        return;
    }
    const auto source = image.pixels();
    const auto target = scaled.pixels();
    for (int sy = top; sy <= bottom; ++sy) {
        // Keeps the read inside image even when scaled is larger than scaled_image_size would make
        // it.
        const int y = std::min(image.height() - 1, image_pixel(sy, dpi));
        const std::size_t from_row = static_cast<std::size_t>(y) * image.width();
        const std::size_t to_row = static_cast<std::size_t>(sy) * scaled.width();
        for (int sx = left; sx <= right; ++sx) {
            const int x = std::min(image.width() - 1, image_pixel(sx, dpi));
            target[to_row + static_cast<std::size_t>(sx)] =
                source[from_row + static_cast<std::size_t>(x)];
        }
    }
}

}  // namespace rb::shell
