// The caption font in the page. Until the one caption rasteriser is in,
// there is none: the caption band is drawn without its text.
#include "platform/captiontext.h"

namespace rb::platform {

std::unique_ptr<preview::TextDrawer> open_caption_text() {
    return nullptr;
}

}  // namespace rb::platform
