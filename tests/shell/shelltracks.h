// Tracks and a pixel reader the shell's tests share.
#pragma once

#include <cstdint>
#include <vector>

#include "preview/colour.h"
#include "preview/image.h"
#include "support/trackbuilder.h"

namespace rb::testing {

// Placement radius (8800 / 200) / 2 = 22 pixels.
inline constexpr std::uint8_t kGreenScale = 200;

// A track whose whole map is terrain code 2, at scale divisor 200.
inline std::vector<std::uint8_t> green_track() {
    TrackBuilder b;
    b.scale_divisor = kGreenScale;
    b.runs.assign(64, RunPair{2, 4095});
    b.runs.push_back(RunPair{2, 64});  // 64 x 4095 + 64 = 512 x 512
    return b.build();
}

// A track refused for its version.
inline std::vector<std::uint8_t> wrong_version_track() {
    TrackBuilder b;
    b.version = 262;
    return b.build();
}

inline preview::Colour colour_at(const preview::Image& image, int x, int y) {
    return preview::Colour::from_pixel(image.pixel(x, y));
}

}  // namespace rb::testing
