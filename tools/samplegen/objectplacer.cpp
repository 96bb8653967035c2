#include "objectplacer.h"

#include <algorithm>
#include <cstdlib>

#include "angletable.h"

namespace rb::samplegen {

namespace {

// The preview's size constants of the figures (half sizes are
// (constant / scale) / 2 pixels) and the range where a mark is shown.
constexpr int kRoadWidthConstant = 400;
constexpr int kRoadLengthConstant = 3'100;
constexpr int kBuildingWidthConstant = 6'200;
constexpr int kBuildingLengthConstant = 15'900;
constexpr int kOfficeConstant = 6'200;
constexpr int kLastVisible = 510;
constexpr int kFirstMarkVisible = 1;

// Room kept between buildings, and between a post and its road's edge.
constexpr int kBuildingGap = 6;
constexpr int kPostOffset = 5;
// How far a road may swing at a joint to get round water or a building.
constexpr int kDetourStep = 8;
constexpr int kDetourTries = 6;
constexpr int kWaterMargin = 3;
// Pixels between the probes that check a figure's ground.
constexpr int kProbeSpacing = 6;

int half_size(int constant, int scale) {
    return (constant / scale) / 2;
}

// (dx, dv) of a unit step along an angle, scaled by kTrigScale, in map
// coordinates (v up): the preview draws angle a along (cos, sin) with its
// rows growing downward.
int step_x(int angle) {
    return cosine_units(angle);
}
int step_v(int angle) {
    return -sine_units(angle);
}

int scaled(int units, int length) {
    // Rounded to the nearest pixel, halves away from zero.
    const int product = units * length;
    return product >= 0 ? (product + kTrigScale / 2) / kTrigScale
                        : -((-product + kTrigScale / 2) / kTrigScale);
}

}  // namespace

bool Footprint::contains(int px, int pv, int margin) const {
    const long long dx = px - x;
    const long long dv = pv - v;
    const long long along = dx * step_x(angle) + dv * step_v(angle);
    // The cross axis, a quarter turn on.
    const long long across =
        dx * step_x(angle + kAngleQuarterTurn) + dv * step_v(angle + kAngleQuarterTurn);
    const long long reach_l = static_cast<long long>(half_length + margin) * kTrigScale;
    const long long reach_w = static_cast<long long>(half_width + margin) * kTrigScale;
    return std::llabs(along) <= reach_l && std::llabs(across) <= reach_w;
}

ObjectPlacer::ObjectPlacer(Landscape& land, SampleRandom& random, std::uint8_t scale_divisor,
                           std::uint8_t water_level)
    : land_(land),
      random_(random),
      water_level_(water_level),
      road_half_width_(half_size(kRoadWidthConstant, scale_divisor)),
      road_half_length_(half_size(kRoadLengthConstant, scale_divisor)),
      building_half_width_(half_size(kBuildingWidthConstant, scale_divisor)),
      building_half_length_(half_size(kBuildingLengthConstant, scale_divisor)),
      office_half_size_(half_size(kOfficeConstant, scale_divisor)) {}

bool ObjectPlacer::water_near(int x, int v, int radius) const {
    // A water box of grid row r covers v = 8r + 1 to 8r + 8 (one pixel above
    // the cell's own rows), so the test asks the box, not the cell.
    constexpr int kProbeStep = 2;
    for (int dv = -radius; dv <= radius; dv += kProbeStep) {
        for (int dx = -radius; dx <= radius; dx += kProbeStep) {
            const int px = std::clamp(x + dx, 0, kMapSide - 1);
            const int pv = std::clamp(v + dv, 1, kMapSide - 1);
            if (land_.cell_height(px / kCellSide, (pv - 1) / kCellSide) < water_level_) {
                return true;
            }
        }
    }
    return false;
}

bool ObjectPlacer::inside(const std::vector<Footprint>& figures, int x, int v, int margin) {
    return std::any_of(figures.begin(), figures.end(),
                       [&](const Footprint& f) { return f.contains(x, v, margin); });
}

void ObjectPlacer::add_record(std::uint8_t kind, int x, int v, int angle) {
    ObjectRecord r;
    r.kind = kind;
    // Either track unit of the pixel: the preview halves it back to x, v.
    r.x = static_cast<std::int16_t>(2 * x + random_.range(0, 1));
    r.y = static_cast<std::int16_t>(2 * v + random_.range(0, 1));
    r.angle = static_cast<std::uint8_t>(wrap_angle(angle));
    // Bytes the tool carries through; the samples give them values so a
    // round trip shows that they survive.
    r.byte1 = static_cast<std::uint8_t>(random_.range(0, 3));
    r.byte6 = static_cast<std::uint8_t>(random_.chance(20) ? random_.range(1, 255) : 0);
    records_.push_back(r);
}

void ObjectPlacer::paint_segment(int x, int v, int angle, int half_length, int half_width,
                                 std::uint8_t surface) {
    for (int t = -half_length; t <= half_length; ++t) {
        land_.paint_square(x + scaled(step_x(angle), t), v + scaled(step_v(angle), t), half_width,
                           surface);
    }
}

bool ObjectPlacer::fits_rotated(const Footprint& f, int visibility_half_width,
                                bool avoid_roads) const {
    const int row = row_of(f.v);
    if (f.x < visibility_half_width || f.x > kLastVisible - visibility_half_width ||
        row < visibility_half_width || row > kLastVisible - visibility_half_width) {
        return false;
    }
    // The whole figure on the map, off the water and clear of buildings
    // (and for a building, of roads), probed on a grid over its area.
    const int steps_l = std::max(1, f.half_length / kProbeSpacing);
    const int steps_w = std::max(1, f.half_width / kProbeSpacing);
    for (int il = -steps_l; il <= steps_l; ++il) {
        for (int iw = -steps_w; iw <= steps_w; ++iw) {
            const int along = f.half_length * il / steps_l;
            const int across = f.half_width * iw / steps_w;
            const int px = f.x + scaled(step_x(f.angle), along) +
                           scaled(step_x(f.angle + kAngleQuarterTurn), across);
            const int pv = f.v + scaled(step_v(f.angle), along) +
                           scaled(step_v(f.angle + kAngleQuarterTurn), across);
            if (!Landscape::on_map(px, pv) || water_near(px, pv, kWaterMargin) ||
                inside(buildings_, px, pv, kBuildingGap)) {
                return false;
            }
            if (avoid_roads && inside(roads_, px, pv, kBuildingGap)) {
                return false;
            }
        }
    }
    return true;
}

std::vector<Footprint> ObjectPlacer::plan_road(int x, int v, int angle, int segments, int bend) {
    const int hl = road_half_length_;
    const int hw = road_half_width_;
    std::vector<Footprint> chain;
    Footprint here{x, v, hl, hw, wrap_angle(angle)};
    if (!fits_rotated(here, hw, false)) {
        return chain;
    }
    while (static_cast<int>(chain.size()) < segments) {
        chain.push_back(here);
        // The next segment turns at the shared end centre; swing further
        // when the plain turn would run into water or a building.
        const int turn = bend > 0 ? random_.range(-bend, bend) : 0;
        bool found = false;
        for (int attempt = 0; attempt <= kDetourTries && !found; ++attempt) {
            const int swing = (attempt + 1) / 2 * kDetourStep * (attempt % 2 == 0 ? 1 : -1);
            const int next_angle = here.angle + turn + swing;
            const Footprint next{
                here.x + scaled(step_x(here.angle), hl) + scaled(step_x(next_angle), hl),
                here.v + scaled(step_v(here.angle), hl) + scaled(step_v(next_angle), hl), hl, hw,
                wrap_angle(next_angle)};
            if (fits_rotated(next, hw, false)) {
                here = next;
                found = true;
            }
        }
        if (!found) {
            break;
        }
    }
    return chain;
}

void ObjectPlacer::build_road(std::uint8_t kind, const std::vector<Footprint>& chain,
                              std::uint8_t surface, int post_every) {
    for (std::size_t k = 0; k < chain.size(); ++k) {
        const Footprint& f = chain[k];
        add_record(kind, f.x, f.v, f.angle);
        roads_.push_back(f);
        paint_segment(f.x, f.v, f.angle, f.half_length, f.half_width, surface);
        if (post_every <= 0 || k % static_cast<std::size_t>(post_every) != 0) {
            continue;
        }
        // Posts stand beside the road, changing sides.
        const int side = (k / static_cast<std::size_t>(post_every)) % 2 == 0 ? 1 : -1;
        const int off = side * (f.half_width + kPostOffset);
        const int px = f.x + scaled(step_x(f.angle + kAngleQuarterTurn), off);
        const int pv = f.v + scaled(step_v(f.angle + kAngleQuarterTurn), off);
        const int row = row_of(pv);
        if (px >= kFirstMarkVisible && px <= kLastVisible && row >= kFirstMarkVisible &&
            row <= kLastVisible && !water_near(px, pv, 1)) {
            add_record(kKindPost, px, pv, 0);
        }
    }
}

int ObjectPlacer::add_road(std::uint8_t kind, int x, int v, int angle, int segments, int bend,
                           std::uint8_t surface, int post_every) {
    const std::vector<Footprint> chain = plan_road(x, v, angle, segments, bend);
    build_road(kind, chain, surface, post_every);
    return static_cast<int>(chain.size());
}

int ObjectPlacer::add_road_somewhere(std::uint8_t kind, const CodeTest& ground, int angle_lo,
                                     int angle_hi, int segments, int bend, std::uint8_t surface,
                                     int post_every, int tries) {
    // Plans from random starts and keeps the longest chain.
    std::vector<Footprint> best;
    for (int i = 0; i < tries && static_cast<int>(best.size()) < segments; ++i) {
        int x = 0;
        int v = 0;
        if (!find_spot(ground, road_half_length_, 1, x, v)) {
            continue;
        }
        std::vector<Footprint> chain =
            plan_road(x, v, random_.range(angle_lo, angle_hi), segments, bend);
        if (chain.size() > best.size()) {
            best = std::move(chain);
        }
    }
    build_road(kind, best, surface, post_every);
    return static_cast<int>(best.size());
}

bool ObjectPlacer::find_spot(const CodeTest& ground, int margin, int tries, int& x, int& v) {
    for (int i = 0; i < tries; ++i) {
        const int cx = random_.range(margin, kMapSide - 1 - margin);
        const int cv = random_.range(margin, kMapSide - 1 - margin);
        if (ground(land_.code(cx, cv)) && !water_near(cx, cv, kWaterMargin) &&
            !inside(buildings_, cx, cv, kBuildingGap)) {
            x = cx;
            v = cv;
            return true;
        }
    }
    return false;
}

bool ObjectPlacer::add_building(std::uint8_t kind, const CodeTest& ground, int tries, MapArea area,
                                int angle_lo, int angle_hi) {
    const bool office = kind == kKindOfficeBlock;
    const int hw = office ? office_half_size_ : building_half_width_;
    const int hl = office ? office_half_size_ : building_half_length_;
    for (int i = 0; i < tries; ++i) {
        const int x = random_.range(area.x0, area.x1);
        const int v = random_.range(area.v0, area.v1);
        const Footprint f{x, v, hl, hw, wrap_angle(random_.range(angle_lo, angle_hi))};
        if (!ground(land_.code(x, v)) || !fits_rotated(f, hw, true)) {
            continue;
        }
        add_record(kind, x, v, f.angle);
        buildings_.push_back(f);
        return true;
    }
    return false;
}

void ObjectPlacer::add_tree_cluster(int x, int v, int radius, int count, const CodeTest& ground) {
    for (int i = 0; i < count; ++i) {
        const int tx = x + random_.range(-radius, radius);
        const int tv = v + random_.range(-radius, radius);
        const int row = row_of(tv);
        if (tx < kFirstMarkVisible || tx > kLastVisible || row < kFirstMarkVisible ||
            row > kLastVisible || !Landscape::on_map(tx, tv)) {
            continue;
        }
        if (!ground(land_.code(tx, tv)) || water_near(tx, tv, 1) || inside(buildings_, tx, tv, 2) ||
            inside(roads_, tx, tv, 2)) {
            continue;
        }
        add_record(kKindTree, tx, tv, 0);
    }
}

}  // namespace rb::samplegen
