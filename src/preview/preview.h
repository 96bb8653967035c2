// The preview's state for the whole run: the base image (the rendered
// track), the display image (a copy of it with the disk under the pointer),
// the placement radius, and what pointer tracking keeps between steps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "image.h"

namespace rb::preview {

// Where a disk was drawn: its centre in preview pixels and its radius.
struct DiskPlace {
    int x = 0;
    int y = 0;
    int radius = 0;
    bool operator==(const DiskPlace&) const = default;
};

// A block placed by a click, as undo and redo need it: the tail position
// the document inserted it at, and its mark (12 bytes).
struct PlacedMark {
    std::uint32_t insertion_point = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t radius = 0;
    bool operator==(const PlacedMark&) const = default;
};

struct Preview {
    std::optional<Image> base_image;     // image 1
    std::optional<Image> display_image;  // image 0
    // Preview pixels; (8800 / scale divisor) / 2 after the object overlay.
    std::int16_t placement_radius = 0;
    // The tracked position and the inside flag of pointer tracking.
    int tracked_x = 0;
    int tracked_y = 0;
    bool inside = false;
    // Whether the last tracking step found the pointer over the map.
    bool last_step_over_map = false;
    // What pointer tracking knows of the display image, so that it can copy
    // the base image anew by copying back only the disk it drew: while
    // display_matches_base is set, the display image is the base image with
    // display_disk drawn on it, or the base image itself when there is no
    // disk. Whoever changes the base image, other than pointer tracking and
    // placement, clears it (forget_display_state in pointertracker.h; each
    // renderer does as it starts).
    bool display_matches_base = false;
    std::optional<DiskPlace> display_disk;
    // The base image as the renderers left it at the last load, before any
    // mark: what undo restores a mark's square from.
    std::optional<Image> loaded_image;
    // The blocks placed since that load, oldest first; the first
    // marks_in_place of them are in the track, the rest were undone and
    // can be redone.
    std::vector<PlacedMark> marks;
    std::size_t marks_in_place = 0;
};

// "Show in the preview control": the control shows this image's current
// pixels from now on, or nothing for null. The desktop shell repaints
// before it returns; the CLI and tests may ignore it or record it.
using ShowImage = std::function<void(const Image*)>;

}  // namespace rb::preview
