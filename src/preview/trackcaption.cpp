// The track caption of a loaded path, its file part found by the rules of
// the path's style. Pure text work; no failure.
#include "renderers.h"
#include "track/pathtext.h"

namespace rb::preview {

namespace {

// Normally the extension ".trk", but whatever the last four are.
constexpr int kDroppedCharacters = 4;

bool continues_character(char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

}  // namespace

std::string track_caption(std::string_view loaded_path, PathStyle style) {
    std::string caption = pathtext::file_part(loaded_path, style);
    // Characters, not bytes: the continuation bytes of a UTF-8 character
    // go with the byte that starts it.
    for (int dropped = 0; dropped < kDroppedCharacters && !caption.empty(); ++dropped) {
        while (!caption.empty() && continues_character(caption.back())) {
            caption.pop_back();
        }
        if (!caption.empty()) {
            caption.pop_back();
        }
    }
    return caption;
}

}  // namespace rb::preview
