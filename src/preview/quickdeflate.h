// The zlib stream of an image's rows in PNG's Sub filter, packed fast: one
// deflate block with one Huffman table made for it, the only matches the
// runs of zero bytes a run of one colour leaves (distance 1). Integer code
// only, so the same pixels give the same bytes on every machine and OS. Never
// fails for an image whose rows fit in memory (the caller checks the size).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace rb::preview {

// width x height pixels as 32-bit words 0xAARRGGBB, rows top-down; pixels
// holds width x height words, width and height are at least 1. Each row is
// filter byte 1 and its pixels' bytes red, green, blue (and alpha when
// bytes_per_pixel is 4, else 3), each less the same byte of the pixel on its
// left (zeros left of the first).
std::vector<std::uint8_t> quick_zlib_sub_rows(int width, int height,
                                              std::span<const std::uint32_t> pixels,
                                              int bytes_per_pixel);

}  // namespace rb::preview
