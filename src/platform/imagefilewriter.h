// Writing a preview image to a file: PNG through Qt's image writer, or
// bytes the caller encoded (the CLI's own BMP). The file is replaced whole
// the safe way: written beside the target, flushed, then renamed over it,
// so a failure at any step leaves an existing file as it was and no
// temporary file behind. Errors come back as text, never as exceptions.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "preview/image.h"

namespace rb::platform {

struct WriteResult {
    bool ok = false;
    std::string error;  // why it failed, when !ok
};

// Encodes image as a 24-bit-colour PNG (QImageWriter) into path.
WriteResult write_png_file(const preview::Image& image, const std::string& path);

// Writes exactly these bytes to path.
WriteResult write_bytes_file(std::span<const std::uint8_t> bytes, const std::string& path);

}  // namespace rb::platform
