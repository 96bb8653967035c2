// One track's preview as the CLI draws it: loaded and validated as the
// desktop tool does, then the three renderers, with the caption font when
// the system has one.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "preview/image.h"
#include "preview/preview.h"
#include "preview/textdrawer.h"

namespace rb::cli {

// None when the track is refused or no preview could be made; the reason
// (English) goes to err.
std::optional<preview::Image> load_and_render(const std::string& path, preview::TextDrawer* text,
                                              std::ostream& err);

// The same into a preview kept for many tracks: its base image, when of the
// preview's size, is drawn over in place rather than made and cleared anew
// for each (a worker of a batch keeps one). The base image, or null when
// the track is refused.
const preview::Image* render_into(const std::string& path, preview::TextDrawer* text,
                                  preview::Preview& preview, std::ostream& err);

}  // namespace rb::cli
