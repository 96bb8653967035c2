// Encoding a preview image as an uncompressed 24-bit BMP file: the
// 54-byte file and info headers, then the rows bottom-up, blue, green,
// red per pixel, each row padded to a multiple of four bytes. Pure
// computation; never fails for an image of positive size.
#pragma once

#include <cstdint>
#include <vector>

#include "preview/image.h"

namespace rb::cli {

std::vector<std::uint8_t> encode_bmp24(const preview::Image& image);

}  // namespace rb::cli
