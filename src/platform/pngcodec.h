// Encoding a preview image as a PNG file's bytes, with the codec the system
// has, so that writing the file goes through the one safe file writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "preview/image.h"

namespace rb::platform {

struct EncodedPng {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    std::string error;  // why it failed, when !ok
};

// 24-bit colour, the image's exact pixels.
EncodedPng encode_png(const preview::Image& image);

}  // namespace rb::platform
