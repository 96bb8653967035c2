// The caption font without a window, on Linux: the font file built into the
// program at the caption's one size, the same drawer the desktop tool uses.
#include "platform/captionfont.h"
#include "platform/captiontext.h"
#include "preview/captionrasteriser.h"

namespace rb::platform {

std::unique_ptr<preview::TextDrawer> open_caption_text() {
    auto drawer = std::make_unique<preview::CaptionRasteriser>(kCaptionCharacterHeight);
    if (!drawer->usable()) {
        return nullptr;
    }
    return drawer;
}

}  // namespace rb::platform
