// Writing a preview image to a PNG file through Qt's image writer, replaced
// whole the safe way (safefile.h): a failure leaves an existing file as it
// was. Errors come back as text, never as exceptions.
#pragma once

#include <string>

#include "preview/image.h"
#include "safefile.h"

namespace rb::platform {

// Encodes image as a 24-bit-colour PNG (QImageWriter) into path.
WriteResult write_png_file(const preview::Image& image, const std::string& path);

}  // namespace rb::platform
