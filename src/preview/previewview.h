// What pointer tracking draws on: the preview control and the coordinate
// display. The desktop shell implements it over the platform's controls.
#pragma once

#include <string_view>

#include "image.h"
#include "pixelrect.h"

namespace rb::preview {

class PreviewView {
public:
    virtual ~PreviewView() = default;
    // The preview control shows this image's current pixels from now on.
    virtual void show_image(const Image* image) = 0;
    // The image shown already has changed only inside changed since it
    // was last shown: only that part needs painting again. Any other image
    // is shown whole.
    virtual void show_change(const Image& image, const PixelRect& changed) = 0;
    virtual void set_coordinate_text(std::string_view text) = 0;
};

}  // namespace rb::preview
