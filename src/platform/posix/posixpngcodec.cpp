// PNG bytes on Linux: the portable encoder over zlib, no window system.
#include "platform/pngcodec.h"
#include "preview/pngencoder.h"

namespace rb::platform {

EncodedPng encode_png(const preview::Image& image) {
    preview::PngBytes png = preview::encode_png_rgb(image);
    return {png.ok, std::move(png.bytes), std::move(png.error)};
}

}  // namespace rb::platform
