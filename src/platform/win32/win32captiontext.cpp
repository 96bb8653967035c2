// The caption font on Windows, for the CLI and the desktop tool: GDI needs
// no window, and the caption's size is the same at every density.
#include "platform/captiontext.h"
#include "win32textdrawer.h"

namespace rb::platform {

std::unique_ptr<preview::TextDrawer> open_caption_text() {
    auto drawer = std::make_unique<win32::Win32TextDrawer>(kCaptionDpi);
    if (!drawer->ready()) {
        return nullptr;
    }
    return drawer;
}

}  // namespace rb::platform
