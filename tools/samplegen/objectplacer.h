// Places the objects of a sample track on its landscape: roads as chains
// of segments, buildings, office blocks, posts and trees, sized as the
// preview draws them at the track's scale divisor and kept where the
// preview shows them (inside each kind's visibility limits, off the water,
// not on top of each other). Paints the roads into the terrain codes.
// Never fails: a figure that finds no room is left out, and the road and
// building functions say what they placed.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "landscape.h"
#include "samplerandom.h"
#include "support/trackbuilder.h"
#include "track/objectrecord.h"

namespace rb::samplegen {

// Object kinds of the track format that the samples use.
inline constexpr std::uint8_t kKindMainRoad = object_kind::kMainRoad;
inline constexpr std::uint8_t kKindRedRoad = object_kind::kRedRoad;
inline constexpr std::uint8_t kKindYellowRoad = object_kind::kYellowRoad;
inline constexpr std::uint8_t kKindPost = object_kind::kMarker;
inline constexpr std::uint8_t kKindTree = object_kind::kDot;
inline constexpr std::uint8_t kKindOfficeBlock = object_kind::kOfficeBlock;
inline constexpr std::uint8_t kKindBuilding = object_kind::kBuilding;
inline constexpr std::uint8_t kKindHall = object_kind::kHall;
inline constexpr std::uint8_t kKindTrack = object_kind::kTrack;

// A turned rectangle on the map: centre, half-length along the angle,
// half-width across it.
struct Footprint {
    int x = 0;
    int v = 0;
    int half_length = 0;
    int half_width = 0;
    int angle = 0;
    // Whether (px, pv) lies inside, or within margin pixels of the outline.
    bool contains(int px, int pv, int margin) const;
};

// A rectangle of map pixels, both corners included.
struct MapArea {
    int x0 = 0;
    int v0 = 0;
    int x1 = kMapSide - 1;
    int v1 = kMapSide - 1;
};

// Which terrain codes a kind of object may stand on.
using CodeTest = std::function<bool(std::uint8_t code)>;

class ObjectPlacer {
public:
    ObjectPlacer(Landscape& land, SampleRandom& random, std::uint8_t scale_divisor,
                 std::uint8_t water_level);

    // A road of up to `segments` segments from (x, v), turning by up to
    // `bend` angle units at each joint; its corridor gets terrain code
    // `surface`. Every `post_every`-th segment gets a post beside it (0:
    // none). Stops early at water, at a building or at the map's edge;
    // returns the number of segments placed.
    int add_road(std::uint8_t kind, int x, int v, int angle, int segments, int bend,
                 std::uint8_t surface, int post_every);
    // A road as add_road makes it, from the best of `tries` random starts
    // on `ground`, heading from angle_lo to angle_hi.
    int add_road_somewhere(std::uint8_t kind, const CodeTest& ground, int angle_lo, int angle_hi,
                           int segments, int bend, std::uint8_t surface, int post_every, int tries);
    // A building (17 or 18) or an office block (13) centred at a random
    // spot of area whose terrain passes `ground`, turned by an angle from
    // angle_lo to angle_hi, clear of water, roads and other buildings;
    // false when none was found in `tries` tries.
    bool add_building(std::uint8_t kind, const CodeTest& ground, int tries, MapArea area = {},
                      int angle_lo = 0, int angle_hi = 243);
    // Up to `count` trees around (x, v) within `radius` pixels.
    void add_tree_cluster(int x, int v, int radius, int count, const CodeTest& ground);
    // A random dry spot whose terrain passes ground, or false.
    bool find_spot(const CodeTest& ground, int margin, int tries, int& x, int& v);

    bool water_near(int x, int v, int radius) const;
    const std::vector<ObjectRecord>& records() const { return records_; }

private:
    // Whether a turned figure is shown, lies on the map, off the water and
    // clear of buildings, and with avoid_roads also clear of roads.
    bool fits_rotated(const Footprint& f, int visibility_half_width, bool avoid_roads) const;
    // The segments of a road from (x, v), not yet placed.
    std::vector<Footprint> plan_road(int x, int v, int angle, int segments, int bend);
    void build_road(std::uint8_t kind, const std::vector<Footprint>& chain, std::uint8_t surface,
                    int post_every);
    static bool inside(const std::vector<Footprint>& figures, int x, int v, int margin);
    void add_record(std::uint8_t kind, int x, int v, int angle);
    void paint_segment(int x, int v, int angle, int half_length, int half_width,
                       std::uint8_t surface);
    // The map position of a record as the preview computes it.
    static int row_of(int v) { return kMapSide - 1 - v; }

    Landscape& land_;
    SampleRandom& random_;
    std::uint8_t water_level_;
    int road_half_width_;
    int road_half_length_;
    int building_half_width_;
    int building_half_length_;
    int office_half_size_;
    std::vector<Footprint> buildings_;
    std::vector<Footprint> roads_;
    std::vector<ObjectRecord> records_;
};

}  // namespace rb::samplegen
