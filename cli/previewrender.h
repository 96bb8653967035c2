// One track's preview as the CLI draws it: loaded and validated as the
// desktop tool does, then the three renderers, with the caption font when
// the system has one.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "preview/image.h"
#include "preview/textdrawer.h"

namespace rb::cli {

// None when the track is refused or no preview could be made; the reason
// (English) goes to err.
std::optional<preview::Image> load_and_render(const std::string& path, preview::TextDrawer* text,
                                              std::ostream& err);

}  // namespace rb::cli
