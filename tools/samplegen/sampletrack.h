// Plausible synthetic tracks for demonstrations, manual testing and the
// README: an alpine valley, a harbour town and a desert, each made
// deterministically from a seed (the same seed gives the same bytes on
// every machine). No real track file went into them. Never fails.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "support/trackbuilder.h"

namespace rb::samplegen {

enum class SampleStyle { kAlpine, kHarbour, kDesert };

std::optional<SampleStyle> style_named(std::string_view name);
std::string_view style_name(SampleStyle style);

// A valid track of the style: terrain in long runs, hills and lakes in the
// height grid under the water level, roads, buildings, office blocks,
// trees and posts, and a tail with an info section.
testing::TrackBuilder make_sample(SampleStyle style, std::uint64_t seed);

// The tracks shipped in samples/ and the seeds they are made from.
struct ShippedSample {
    std::string_view file_name;
    SampleStyle style;
    std::uint64_t seed;
};
inline constexpr std::array<ShippedSample, 3> kShippedSamples = {{
    {"alpine.trk", SampleStyle::kAlpine, 2},
    {"harbour.trk", SampleStyle::kHarbour, 1},
    {"desert.trk", SampleStyle::kDesert, 2},
}};

}  // namespace rb::samplegen
