// The placement radius a scale divisor gives: the disk under the pointer
// and the round office block's footprint, in preview pixels. The object
// overlay sets it; the CLI's info reports it without drawing.
#pragma once

#include <cstdint>
#include <optional>

namespace rb::preview {

inline constexpr int kPlacementConstant = 8800;

// (8800 / s) / 2, both divisions truncating; none for a scale divisor of 0,
// which leaves the radius as it was.
constexpr std::optional<std::int16_t> placement_radius_for(std::uint8_t scale_divisor) {
    if (scale_divisor == 0) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(kPlacementConstant / scale_divisor / 2);
}

static_assert(placement_radius_for(255) == 17 && placement_radius_for(1) == 4400);

}  // namespace rb::preview
