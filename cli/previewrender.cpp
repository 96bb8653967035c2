/*
 * Loads one track, has it drawn into a preview and hands out the base image; load_and_render wraps
 * render_into with a preview of its own for callers that want a single image.
 */
#include "previewrender.h"

#include <ostream>

#include "clisupport.h"
#include "preview/preview.h"
#include "preview/renderers.h"

namespace rb::cli {

const preview::Image* render_into(const std::string& path, preview::TextDrawer* text,
                                  preview::Preview& preview, std::ostream& err) {
    TrackDocument document;
    if (!load_valid_track(document, path, err)) {
        return nullptr;
    }
    preview::NoTextDrawer no_text;
    preview::render_track(document, preview,
                          text ? *text : static_cast<preview::TextDrawer&>(no_text),
                          [](const preview::Image*) {});
    if (!preview.base_image) {
        err << "Problem: the preview of " << path << " could not be made\n";
        return nullptr;
    }
    // Points into the caller's preview, so it holds only while that preview lives and until the
    // next track is drawn into it.
    return &*preview.base_image;
}

std::optional<preview::Image> load_and_render(const std::string& path, preview::TextDrawer* text,
                                              std::ostream& err) {
    preview::Preview preview;
    if (!render_into(path, text, preview, err)) {
        return std::nullopt;
    }
    return std::move(preview.base_image);
}

}  // namespace rb::cli
