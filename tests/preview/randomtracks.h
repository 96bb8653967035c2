// Random tracks for the tests that hold a fast path against its slow form:
// varied scales, runs of every length, hills under a water level, and
// objects that pile up on a few spots, repeat, cross and seed on each
// other's outlines. Deterministic for a given generator state.
#pragma once

#include <random>

#include "support/trackbuilder.h"

namespace rb::preview::testing {

struct RandomTrackLimits {
    int max_objects = 200;
    // Records of kinds 17 and 18, whose fills dominate the cost.
    int max_buildings = 30;
};

rb::testing::TrackBuilder random_track(std::mt19937& rng, const RandomTrackLimits& limits = {});

}  // namespace rb::preview::testing
