// Making an image from an 8-bit BMP block in memory, converted through its
// palette. Reads only inside the block.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "image.h"

namespace rb::preview {

// Uses the signature "BM", the pixel data offset, the info header's width
// and height (positive: rows bottom-up) and its 256-entry palette; the
// file-size and image-size fields have no effect. Nothing for a block that
// is not such a bitmap or is too short for its pixels.
std::optional<Image> image_from_bmp(std::span<const std::uint8_t> block);

// The same conversion into image, which afterwards holds exactly what
// image_from_bmp(block) returns; an existing image of the block's size is
// reused instead of allocated anew. Returns whether an image exists.
bool replace_with_bmp(std::optional<Image>& image, std::span<const std::uint8_t> block);

// Whether image_from_bmp(block) would make an image.
bool is_convertible_bmp(std::span<const std::uint8_t> block);

}  // namespace rb::preview
