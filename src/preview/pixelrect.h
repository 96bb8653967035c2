// A rectangle of pixels with both ends included, as pointer tracking keeps
// the part of the display that differs from the base and tells the preview
// control what to paint again. No checks: plain values.
#pragma once

#include <algorithm>

namespace rb::preview {

// Pixels left..right by top..bottom, bounds included; empty when right <
// left or bottom < top.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    bool empty() const { return right < left || bottom < top; }
    bool operator==(const PixelRect&) const = default;
};

// The smallest rectangle holding both; an empty one adds nothing.
inline PixelRect bounding(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace rb::preview
