#include "pointertracker.h"

#include <algorithm>
#include <string>

#include "colour.h"
#include "track/tracklayout.h"

namespace rb::preview {

namespace {

constexpr int kFirstMapPixel = 1;
constexpr int kLastMapPixel = layout::kMapSide - 1;
constexpr std::size_t kDiskColourEntry = 11;
constexpr std::string_view kOffMapText = "0 , 0";

bool over_map(int px, int py) {
    return px >= kFirstMapPixel && px <= kLastMapPixel && py >= kFirstMapPixel &&
           py <= kLastMapPixel;
}

// The square a disk of radius r at (x, y) may touch, clipped to the image.
PixelRect disk_square(int x, int y, int r, const Image& image) {
    PixelRect square{std::max(0, x - r), std::max(0, y - r), std::min(image.width() - 1, x + r - 1),
                     std::min(image.height() - 1, y + r - 1)};
    return square;
}

// Display image := a copy of the base image. A whole copy is some 1.1 MB a
// step, the largest part of a hover step; while the display is known to
// differ from the base only inside the last disk's square, copying back
// those rows gives the same pixels.
void copy_base_into_display(Preview& preview) {
    const Image& base = *preview.base_image;
    Image* display = preview.display_image ? &*preview.display_image : nullptr;
    if (preview.display_matches_base && display && display->width() == base.width() &&
        display->height() == base.height()) {
        const PixelRect& stale = preview.display_stale;
        const auto width = static_cast<std::size_t>(base.width());
        for (int y = stale.top; !stale.empty() && y <= stale.bottom; ++y) {
            const std::size_t at =
                static_cast<std::size_t>(y) * width + static_cast<std::size_t>(stale.left);
            std::copy_n(base.pixels().begin() + static_cast<std::ptrdiff_t>(at),
                        stale.right - stale.left + 1,
                        display->pixels().begin() + static_cast<std::ptrdiff_t>(at));
        }
    } else {
        preview.display_image = base;
    }
    preview.display_matches_base = true;
    preview.display_stale = {};
}

void hover_preview(Preview& preview, PreviewView& view) {
    copy_base_into_display(preview);
    preview.display_image->disk(preview.tracked_x, preview.tracked_y, preview.placement_radius,
                                colour_table()[kDiskColourEntry]);
    preview.display_stale = disk_square(preview.tracked_x, preview.tracked_y,
                                        preview.placement_radius, *preview.display_image);
    view.show_image(&*preview.display_image);
}

void restore_step(Preview& preview, PreviewView& view) {
    copy_base_into_display(preview);
    view.show_image(&*preview.display_image);
    preview.inside = false;
    view.set_coordinate_text(kOffMapText);
}

}  // namespace

void pointer_tracking_step(int client_x, int client_y, Preview& preview, PreviewView& view) {
    preview.tracked_x = client_x - kPreviewControlX;
    preview.tracked_y = client_y - kPreviewControlY;
    preview.last_step_over_map = over_map(preview.tracked_x, preview.tracked_y);
    if (preview.last_step_over_map) {
        if (preview.base_image) {
            hover_preview(preview, view);
        }
        preview.inside = true;
        view.set_coordinate_text(std::to_string(preview.tracked_x) + " , " +
                                 std::to_string(preview.tracked_y));
    } else if (preview.base_image && preview.inside) {
        restore_step(preview, view);
    }
}

bool place_round_office_block(Preview& preview, TrackDocument& document, MessageSink& log) {
    // No disk was shown off the map, and a refused insertion must leave no
    // mark, so the mark is kept only once the records are in.
    if (!preview.display_image || !preview.last_step_over_map) {
        return false;
    }
    if (!document.insert_round_office_block(preview.tracked_x, preview.tracked_y, log)) {
        return false;
    }
    preview.base_image = *preview.display_image;
    // The two are equal now.
    preview.display_matches_base = true;
    preview.display_stale = {};
    return true;
}

void forget_display_state(Preview& preview) {
    preview.display_matches_base = false;
}

}  // namespace rb::preview
