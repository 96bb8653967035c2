// The caption font for the CLI on Windows: GDI needs no window, only the
// screen's density.
#include "platform/captiontext.h"
#include "win32textdrawer.h"

namespace rb::platform {

std::unique_ptr<preview::TextDrawer> open_caption_text() {
    auto drawer = std::make_unique<win32::Win32TextDrawer>(win32::Win32TextDrawer::screen_dpi());
    if (!drawer->ready()) {
        return nullptr;
    }
    return drawer;
}

}  // namespace rb::platform
