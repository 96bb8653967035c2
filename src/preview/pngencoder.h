// PNG file bytes from pixels, without a window system: 8-bit RGB or RGBA,
// not interlaced, compressed by zlib at its fastest level, the rows
// unfiltered or (for speed) each as its differences to the pixel before.
// The same pixels give the same bytes on every run. Fails (with why) only when the image is empty
// or too large for memory, or zlib refuses.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image.h"

namespace rb::preview {

enum class PngChannels {
    rgb,   // colour type 2: the pixels' alpha dropped
    rgba,  // colour type 6: the pixels' top byte as alpha (not premultiplied)
};

// How the rows are packed: the smallest files at zlib's fastest level, or
// faster still for a few per cent more (run lengths of the differences
// between neighbouring pixels, where thumbnails of many tracks spend most
// of their time).
enum class PngPacking {
    compact,
    quick,
};

struct PngBytes {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    std::string error;  // why it failed, when !ok
};

// width x height pixels as 32-bit words 0xAARRGGBB, rows top-down; pixels
// must hold width x height words.
PngBytes encode_png_pixels(int width, int height, std::span<const std::uint32_t> pixels,
                           PngChannels channels, PngPacking packing = PngPacking::compact);

// The image's exact pixels as a 24-bit PNG.
PngBytes encode_png_rgb(const Image& image);

}  // namespace rb::preview
