/*
 * Builds the benchmarks' tracks in memory with the same TrackBuilder the tests use: one helper
 * fills the object table to its limit for both building tracks, while the tail track puts its bulk
 * in the info section.
 */
#include "benchtracks.h"

#include <random>

#include "support/trackbuilder.h"
#include "track/tracklayout.h"

namespace rb::bench {

namespace {
constexpr std::uint8_t kBuildingKind = 17;
constexpr std::uint8_t kScaleDivisor = 13;
// std::mt19937 yields the same numbers for this seed everywhere, but the standard leaves
// uniform_int_distribution's mapping to the library, so spots may differ between standard
// libraries.
constexpr std::uint32_t kSeed = 20261230;
constexpr std::int16_t kTrackUnits = 1024;
constexpr int kAngleUnits = 244;

std::vector<std::uint8_t> many_buildings(bool random_spots) {
    testing::TrackBuilder b;
    b.scale_divisor = kScaleDivisor;
    b.runs = {{2, 4095}};
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> coordinate(0, kTrackUnits - 1);
    std::uniform_int_distribution<int> angle(0, kAngleUnits - 1);
    b.objects.reserve(layout::kMaxObjectCount);
    for (int i = 0; i < layout::kMaxObjectCount; ++i) {
        // The centre of the 1024-unit range, kept when random_spots is false.
        testing::ObjectRecord o{kBuildingKind, 512, 512, 0};
        if (random_spots) {
            o.x = static_cast<std::int16_t>(coordinate(rng));
            o.y = static_cast<std::int16_t>(coordinate(rng));
            o.angle = static_cast<std::uint8_t>(angle(rng));
        }
        b.objects.push_back(o);
    }
    return b.build();
}
}  // namespace

std::vector<std::uint8_t> track_with_tail(std::size_t tail_bytes) {
    testing::TrackBuilder b;
    b.info_lead.clear();
    b.info_section.assign(tail_bytes, 0x5A);
    return b.build();
}

std::vector<std::uint8_t> buildings_on_one_spot() {
    return many_buildings(false);
}
std::vector<std::uint8_t> buildings_at_random() {
    return many_buildings(true);
}

}  // namespace rb::bench
