#include "pointertracker.h"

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

void hover_preview(Preview& preview, PreviewView& view) {
    preview.display_image = *preview.base_image;
    preview.display_image->disk(preview.tracked_x, preview.tracked_y, preview.placement_radius,
                                colour_table()[kDiskColourEntry]);
    view.show_image(&*preview.display_image);
}

void restore_step(Preview& preview, PreviewView& view) {
    preview.display_image = *preview.base_image;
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
    return true;
}

}  // namespace rb::preview
