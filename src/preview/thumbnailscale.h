// The thumbnail of a preview image: the whole image scaled to fit a square
// of side `size` keeping its aspect, centred, with transparent pixels
// around it. Shrinking averages the exact area each thumbnail pixel covers
// (integer weights, rounded once), so one-pixel roads and posts stay
// visible as lighter or darker pixels; growing repeats pixels (nearest
// neighbour). Pure integer arithmetic: the same pixels on every machine.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"

namespace rb::preview {

inline constexpr int kThumbnailDefaultSize = 256;
inline constexpr int kThumbnailMinSize = 16;
inline constexpr int kThumbnailMaxSize = 1024;

// width x height pixels as 32-bit words 0xAARRGGBB, rows top-down; alpha is
// 255 inside the scaled image and 0 (with red, green and blue 0) around it.
struct ThumbnailImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool operator==(const ThumbnailImage&) const = default;
};

// Where the scaled image lies in the square.
struct ThumbnailPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ThumbnailPlace&) const = default;
};

// The scaled image's size (the source's aspect, the longer side `size`, the
// shorter rounded to the nearest pixel and at least 1) centred in the
// square, the odd pixel of the margin to the right or below.
ThumbnailPlace thumbnail_place(int source_width, int source_height, int size);

// Which of the processor's vector units the shrinking sums run in: the
// widest it has (AVX2 where there is one), or those every x86-64 has. The
// sums, and so the pixels, are the same; tests compare the two.
enum class SumUnits {
    widest,
    baseline,
};

// size is taken into kThumbnailMinSize..kThumbnailMaxSize; the source is
// read as opaque. A source of more than 16 million pixels is shrunk by
// nearest neighbour too.
ThumbnailImage make_thumbnail(const Image& source, int size, SumUnits units = SumUnits::widest);

}  // namespace rb::preview
