// The caption font for the CLI over Qt: an offscreen GUI session that
// lives as long as the drawer, and the Qt text drawer at the caption's
// one size, whatever the screen's density.
#include "platform/captiontext.h"
#include "qtguisession.h"
#include "qttextdrawer.h"

namespace rb::platform {

namespace {

class OffscreenCaptionText final : public preview::TextDrawer {
public:
    OffscreenCaptionText() : text_(kCaptionDpi) {}
    void draw_text(preview::Image& image, int x, int y, std::string_view text,
                   preview::Colour text_colour, preview::Colour background) override {
        text_.draw_text(image, x, y, text, text_colour, background);
    }

private:
    // Declared first: the drawer needs the application for its whole life.
    qt::GuiSession session_;
    qt::QtTextDrawer text_;
};

}  // namespace

std::unique_ptr<preview::TextDrawer> open_caption_text() {
    return std::make_unique<OffscreenCaptionText>();
}

}  // namespace rb::platform
