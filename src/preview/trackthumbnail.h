// A track's thumbnail from its bytes alone, as a file manager's handler
// gets them (a stream, not a path): loaded and validated as the desktop
// tool loads a file, drawn by the same three renderers with the caption
// from the file's name, and scaled by the thumbnail rule. Reads nothing but
// the given bytes, writes nothing, keeps no state between calls: each call
// has its own track buffer and images, so calls may run on several threads
// at once. Never throws but std::bad_alloc.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "textdrawer.h"
#include "thumbnailscale.h"
#include "track/pathstyle.h"

namespace rb::preview {

// The most bytes a caller needs to read: one more than the largest track,
// so that a longer stream is refused as too large without reading it all.
inline constexpr std::size_t kThumbnailReadLimit = 1'000'001;

// None when the bytes are no track the tool would load (wrong version,
// damaged, too large). name is the file's name or path (spelt in style),
// for the caption; size as make_thumbnail takes it.
std::optional<ThumbnailImage> thumbnail_of_track_bytes(std::span<const std::uint8_t> bytes,
                                                       std::string_view name, PathStyle style,
                                                       int size, TextDrawer& text);

}  // namespace rb::preview
