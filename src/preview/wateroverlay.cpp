// The water overlay: an 8 x 8 box of water for every height-grid cell
// below the water level. Reads only cells inside the document.
#include <algorithm>

#include "pointertracker.h"
#include "renderers.h"
#include "track/bytefields.h"
#include "track/tracklayout.h"

namespace rb::preview {

namespace {

constexpr Colour kWater{0, 64, 255};
constexpr int kCellPixels = 8;
// The bottom row of boxes covers rows 503 to 510: one pixel above an exact
// division of the map, so row 511 never shows water.
constexpr int kFirstBoxY = 503;

}  // namespace

void render_water(const TrackDocument& document, Preview& preview, const ShowImage& show) {
    forget_display_state(preview);
    if (preview.base_image) {
        Image& image = *preview.base_image;
        const std::span<const std::uint8_t> doc = document.document();
        const std::uint8_t level = document.positions().water_level;
        const std::int64_t grid = document.positions().height_grid_position;
        // Cells beyond the document are not read: they stay dry.
        const std::int64_t present =
            grid < 0 ? 0
                     : std::clamp<std::int64_t>(static_cast<std::int64_t>(doc.size()) - grid, 0,
                                                static_cast<std::int64_t>(layout::kHeightGridSize));
        for (std::int64_t i = 0; i < present; ++i) {
            const std::uint8_t height = read_u8(doc, static_cast<std::size_t>(grid + i));
            if (height < level) {
                const auto column =
                    static_cast<int>(i % static_cast<std::int64_t>(layout::kHeightGridSide));
                const auto row =
                    static_cast<int>(i / static_cast<std::int64_t>(layout::kHeightGridSide));
                image.box(kCellPixels * column, kFirstBoxY - kCellPixels * row, kCellPixels,
                          kCellPixels, kWater);
            }
        }
    }
    show(preview.base_image ? &*preview.base_image : nullptr);
}

}  // namespace rb::preview
