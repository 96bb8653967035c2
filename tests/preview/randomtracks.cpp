/*
 * Builds a random but valid-to-load track description from one generator: scale, water level,
 * terrain runs, one hill of heights, then object records. Each part draws from the same generator
 * in turn, so adding, removing or reordering a draw changes everything drawn after it, and tests
 * with a fixed seed then see other tracks.
 */
#include "randomtracks.h"

#include <algorithm>
#include <array>

namespace rb::preview::testing {

namespace {

using rb::testing::ObjectRecord;
using rb::testing::RunPair;

constexpr int kMapPixels = 512 * 512;
constexpr int kMaxRun = 4095;

template <typename T, std::size_t N>
T pick(std::mt19937& rng, const std::array<T, N>& from) {
    // Both bounds of the distribution are inclusive, hence N - 1; an empty array would wrap
    // around.
    return from[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)];
}

int between(std::mt19937& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

std::vector<RunPair> random_runs(std::mt19937& rng) {
    // Short of, exactly at, or beyond the map's pixels.
    const int total = kMapPixels + pick(rng, std::array{0, 0, -7000, 5000, -kMapPixels + 900});
    constexpr std::array<int, 9> kLengths = {0, 1, 17, 300, 511, 512, 513, 2000, kMaxRun};
    std::vector<RunPair> runs;
    int left = total;
    while (left > 0) {
        // A run may pass the chosen total by up to 3 pixels: with 10 left and a pick of 300, its
        // length is 10 to 13. A pick of 0 adds an empty run and leaves the rest as it was, so the
        // loop simply draws again.
        const int length = std::min(left + between(rng, 0, 3), pick(rng, kLengths));
        runs.push_back({static_cast<std::uint8_t>(between(rng, 0, 15)),
                        static_cast<std::uint16_t>(std::clamp(length, 0, kMaxRun))});
        left -= length;
    }
    if (runs.empty()) {
        runs.push_back({0, 0});
    }
    return runs;
}

std::vector<std::uint8_t> random_heights(std::mt19937& rng) {
    std::vector<std::uint8_t> heights(64 * 64);
    const int cx = between(rng, 0, 63);
    const int cy = between(rng, 0, 63);
    const int top = between(rng, 0, 255);
    for (int i = 0; i < 64 * 64; ++i) {
        // Steps along the grid from the peak, row plus column. Each lowers the height by 5: with
        // top 200, a cell 10 steps away gets 150 to 158, and one 42 steps away is clamped to 0.
        const int d = std::abs(i % 64 - cx) + std::abs(i / 64 - cy);
        heights[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(std::clamp(top - 5 * d + between(rng, 0, 8), 0, 255));
    }
    return heights;
}

}  // namespace

rb::testing::TrackBuilder random_track(std::mt19937& rng, const RandomTrackLimits& limits) {
    rb::testing::TrackBuilder b;
    b.scale_divisor = static_cast<std::uint8_t>(
        pick(rng, std::array{13, 20, 29, 40, 45, 60, 100, 122, 200, 255, 1, 2}));
    b.water_level = static_cast<std::uint8_t>(pick(rng, std::array{0, 60, 128, 200, 255}));
    b.runs = random_runs(rng);
    b.heights = random_heights(rng);

    // A few spots that many records share, so that figures repeat exactly,
    // turn about one point and seed on or inside each other.
    std::array<std::pair<int, int>, 4> spots;
    for (auto& spot : spots) {
        spot = {between(rng, 300, 724), between(rng, 300, 724)};
    }
    constexpr std::array<std::uint8_t, 12> kKinds = {17, 18, 13, 13, 1, 2, 3, 23, 9, 10, 5, 0};
    const int count = between(rng, 0, limits.max_objects);
    int buildings = 0;
    for (int i = 0; i < count; ++i) {
        ObjectRecord o;
        o.kind = pick(rng, kKinds);
        if (o.kind == 17 || o.kind == 18) {
            // Once the limit is reached, further buildings become kind 10 and are not counted, so
            // the number of records stays as drawn.
            if (buildings == limits.max_buildings) {
                o.kind = 10;
            }
            buildings += o.kind == 10 ? 0 : 1;
        }
        const int where = between(rng, 0, 9);
        // Of ten equal cases, 0 to 3 land exactly on a spot, 4 and 5 within 40 units of the first
        // two spots, and 6 to 9 anywhere, even past the map's edges.
        if (where < 6) {
            const auto [sx, sy] = spots[static_cast<std::size_t>(where % 4)];
            const int jitter = where < 4 ? 0 : 40;
            o.x = static_cast<std::int16_t>(sx + between(rng, -jitter, jitter));
            o.y = static_cast<std::int16_t>(sy + between(rng, -jitter, jitter));
        } else {
            o.x = static_cast<std::int16_t>(between(rng, -40, 1100));
            o.y = static_cast<std::int16_t>(between(rng, -40, 1100));
        }
        // Three in four angles are 0, 20, 40 or 60, so that records on one spot often match in
        // angle too.
        o.angle = static_cast<std::uint8_t>(between(rng, 0, 3) == 0 ? between(rng, 0, 255)
                                                                    : 20 * between(rng, 0, 3));
        o.byte1 = static_cast<std::uint8_t>(between(rng, 0, 255));
        b.objects.push_back(o);
    }
    return b;
}

}  // namespace rb::preview::testing
