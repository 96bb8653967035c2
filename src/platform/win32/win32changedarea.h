// The part of an image that must be painted again: the smallest rectangle
// holding every pixel that differs between what the image control painted
// last and the image's pixels now. Plain memory compares, no system calls.
#pragma once

#include <cstdint>

namespace rb::platform::win32 {

// Pixel columns left..right and rows top..bottom, both ends included;
// empty when right < left.
struct PixelArea {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    bool empty() const { return right < left || bottom < top; }
    bool operator==(const PixelArea&) const = default;
};

// now and before: width x height pixels each, rows top-down, no padding.
PixelArea changed_area(const std::uint32_t* now, const std::uint32_t* before, int width,
                       int height);

}  // namespace rb::platform::win32
