// The heaviest tracks to draw: 32,767 records (the most a track holds),
// every one a figure of its own (no two share kind, map position and turn)
// and every one inside its pass's visibility limits, so the object overlay
// draws them all and no saving that skips repeated figures applies. For
// the benchmarks, the render tests and the fuzzers' seed corpus. The same
// bytes on every machine; never fails.
#pragma once

#include <cstdint>

#include "support/trackbuilder.h"

namespace rb::samplegen {

enum class HeavyTrack {
    // Roads of kinds 1, 2, 3 and 23 at scale divisor 1: outlines of about
    // 3,100 x 400 pixels crossing the whole image.
    kRoadsScale1,
    // Buildings of kinds 17 and 18 at scale divisor 13, outlined and filled.
    kBuildingsScale13,
    // Every kind the overlay shows at scale divisor 2 (dots, posts and the
    // four road kinds; buildings and office blocks are too large to pass the
    // visibility test at this scale).
    kMixedScale2,
    // Every drawn kind at scale divisor 13: dots, posts, buildings, office
    // blocks and roads.
    kMixedScale13,
};

inline constexpr HeavyTrack kHeavyTracks[] = {HeavyTrack::kRoadsScale1,
                                              HeavyTrack::kBuildingsScale13,
                                              HeavyTrack::kMixedScale2, HeavyTrack::kMixedScale13};

// A short name, also the file name's stem in the shapes corpus.
const char* heavy_track_name(HeavyTrack which);

testing::TrackBuilder heavy_track(HeavyTrack which);

}  // namespace rb::samplegen
