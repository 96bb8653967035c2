#include "heavytracks.h"

#include <unordered_set>
#include <vector>

#include "objectplacer.h"
#include "samplerandom.h"

namespace rb::samplegen {

namespace {

using testing::ObjectRecord;
using testing::RunPair;
using testing::TrackBuilder;

constexpr int kRecords = layout::kMaxObjectCount;
constexpr int kLastVisible = kMapSide - 2;  // 510
constexpr int kMapPixels = kMapSide * kMapSide;
constexpr std::uint16_t kLongestRun = 4'095;
constexpr std::uint64_t kHeavySeed = 0x4EA5F;

// The half-width constants of the figure passes: a figure of half-width W
// is shown when W <= column <= 510 - W and W <= row <= 510 - W.
constexpr int kBuildingWidth = 6'200;
constexpr int kOfficeBlockWidth = 6'200;
constexpr int kThinWidth = 400;
// Dots and posts are shown from column and row 1.
constexpr int kMarkMargin = 1;

// The turn that decides a figure's corners: angles 244 to 255 repeat 0 to 11.
constexpr int kAngleUnits = 244;
constexpr int kQuarterTurn = 61;

int turn_of(int angle) {
    const int t = angle + kQuarterTurn;
    return t > kAngleUnits ? t - kAngleUnits : t;
}

// The smallest column (and row) at which a kind is shown at this scale;
// more than 255 when it is shown nowhere.
int margin_of(std::uint8_t kind, int scale) {
    switch (kind) {
        case kKindPost:
        case kKindTree:
            return kMarkMargin;
        case kKindBuilding:
        case kKindHall:
            return kBuildingWidth / scale / 2;
        case kKindOfficeBlock:
            return kOfficeBlockWidth / scale / 2;
        default:
            return kThinWidth / scale / 2;
    }
}

struct Recipe {
    std::uint8_t scale;
    std::vector<std::uint8_t> kinds;
};

Recipe recipe_of(HeavyTrack which) {
    const std::vector<std::uint8_t> roads = {kKindMainRoad, kKindRedRoad, kKindYellowRoad,
                                             kKindTrack};
    switch (which) {
        case HeavyTrack::kRoadsScale1:
            return {1, roads};
        case HeavyTrack::kBuildingsScale13:
            return {13, {kKindBuilding, kKindHall}};
        case HeavyTrack::kMixedScale2:
            return {
                2,
                {kKindTree, kKindPost, kKindMainRoad, kKindRedRoad, kKindYellowRoad, kKindTrack}};
        case HeavyTrack::kMixedScale13:
            break;
    }
    return {13,
            {kKindTree, kKindPost, kKindBuilding, kKindHall, kKindOfficeBlock, kKindMainRoad,
             kKindRedRoad, kKindYellowRoad, kKindTrack}};
}

// Terrain in stripes of every code over the whole map.
std::vector<RunPair> striped_map() {
    std::vector<RunPair> runs;
    std::uint8_t code = 0;
    for (int left = kMapPixels; left > 0;) {
        const int n = left < kLongestRun ? left : kLongestRun;
        runs.push_back({code, static_cast<std::uint16_t>(n)});
        code = static_cast<std::uint8_t>((code + 1) % 16);
        left -= n;
    }
    return runs;
}

}  // namespace

const char* heavy_track_name(HeavyTrack which) {
    switch (which) {
        case HeavyTrack::kRoadsScale1:
            return "heavy_roads_scale_1";
        case HeavyTrack::kBuildingsScale13:
            return "heavy_buildings_scale_13";
        case HeavyTrack::kMixedScale2:
            return "heavy_mixed_scale_2";
        case HeavyTrack::kMixedScale13:
            break;
    }
    return "heavy_mixed_scale_13";
}

TrackBuilder heavy_track(HeavyTrack which) {
    const Recipe recipe = recipe_of(which);
    SampleRandom random(kHeavySeed + static_cast<std::uint64_t>(which));
    TrackBuilder b;
    b.scale_divisor = recipe.scale;
    b.runs = striped_map();
    b.objects.reserve(kRecords);
    // Kind, column, row and turn of every record drawn so far: a record that
    // repeats one is drawn anew.
    std::unordered_set<std::uint64_t> figures;
    const int last_kind = static_cast<int>(recipe.kinds.size()) - 1;
    while (static_cast<int>(b.objects.size()) < kRecords) {
        const std::uint8_t kind =
            recipe.kinds[static_cast<std::size_t>(random.range(0, last_kind))];
        const int margin = margin_of(kind, recipe.scale);
        const int column = random.range(margin, kLastVisible - margin);
        const int row = random.range(margin, kLastVisible - margin);
        const int angle = random.range(0, 255);
        // Dots and posts do not turn.
        const bool turns = kind != kKindPost && kind != kKindTree;
        const std::uint64_t figure = (std::uint64_t{kind} << 40) |
                                     (static_cast<std::uint64_t>(column) << 24) |
                                     (static_cast<std::uint64_t>(row) << 8) |
                                     static_cast<std::uint64_t>(turns ? turn_of(angle) : 0);
        if (!figures.insert(figure).second) {
            continue;
        }
        // Either track unit of the pixel: x / 2 and y / 2 truncate.
        const TrackPoint at = track_point_of_map_pixel(column, row);
        ObjectRecord r;
        r.kind = kind;
        r.x = static_cast<std::int16_t>(at.x + random.range(0, 1));
        r.y = static_cast<std::int16_t>(at.y + random.range(0, 1));
        r.angle = static_cast<std::uint8_t>(angle);
        r.byte1 = static_cast<std::uint8_t>(random.range(0, 255));
        r.byte6 = static_cast<std::uint8_t>(random.range(0, 255));
        b.objects.push_back(r);
    }
    return b;
}

}  // namespace rb::samplegen
