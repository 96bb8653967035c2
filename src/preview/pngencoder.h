// PNG file bytes from pixels, without a window system: 8-bit RGB or RGBA,
// not interlaced, the rows unfiltered and compressed by zlib at its fastest
// level, or (for speed) each as its differences to the pixel before, packed
// by our own encoder (quickdeflate.h). The same pixels give the same bytes on
// every run and machine. Fails (with why) only when the image is empty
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
// some five times faster for files about as large as zlib's run-length
// packing made (runs of the differences between neighbouring pixels under
// one Huffman table made for the image: thumbnails of many tracks spent a
// third of their time in zlib).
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
