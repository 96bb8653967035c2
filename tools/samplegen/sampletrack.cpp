#include "sampletrack.h"

#include <string>

#include "angletable.h"
#include "landscape.h"
#include "objectplacer.h"
#include "samplerandom.h"

namespace rb::samplegen {

namespace {

// Terrain codes by what they show (their palette colours on the preview).
constexpr std::uint8_t kRock = 0;      // grey
constexpr std::uint8_t kPavement = 1;  // light grey
constexpr std::uint8_t kGrass = 2;     // green
constexpr std::uint8_t kMeadow = 3;    // pale green
constexpr std::uint8_t kDirt = 4;      // brown
constexpr std::uint8_t kDarkSand = 5;  // pink-brown
constexpr std::uint8_t kSand = 6;      // pale sand
constexpr std::uint8_t kSnow = 7;      // white-blue
constexpr std::uint8_t kIce = 8;       // blue-grey
constexpr std::uint8_t kAsphalt = 12;  // dark grey

constexpr int kNoiseMid = 32'768;
constexpr int kAngleEast = 0;
constexpr int kAngleSouth = kAngleQuarterTurn;      // down the preview
constexpr int kAngleNorth = 3 * kAngleQuarterTurn;  // up the preview

// Salts that give each noise layer of a track its own pattern.
constexpr std::uint64_t kWobbleSalt = 0x5EED0001;
constexpr std::uint64_t kPatchSalt = 0x5EED0002;

// A few pixels of smooth jitter on the height thresholds, so the edges
// between terrain codes wander instead of following the contour lines.
int wobble(std::uint64_t seed, int x, int v, int amplitude) {
    return (fractal_noise(seed ^ kWobbleSalt, x, v, 32) - kNoiseMid) * amplitude / kNoiseMid;
}

bool is(std::uint8_t code, std::initializer_list<std::uint8_t> codes) {
    for (const std::uint8_t c : codes) {
        if (c == code) {
            return true;
        }
    }
    return false;
}

template <typename Classify>
void assign_codes(Landscape& land, Classify classify) {
    for (int v = 0; v < kMapSide; ++v) {
        for (int x = 0; x < kMapSide; ++x) {
            land.set_code(x, v, classify(x, v, land.height(x, v)));
        }
    }
}

// A start for a road at the west edge of the map, where its first segment
// fits entirely on the map.
int west_start(std::uint8_t scale) {
    return (3'100 / scale) / 2 + 2;
}

struct Parts {
    std::uint8_t scale = 40;
    std::uint8_t water = 0;
    Landscape land;
    std::vector<testing::ObjectRecord> objects;
};

void add_tree_clusters(ObjectPlacer& placer, int clusters, int radius, int count,
                       const CodeTest& ground) {
    for (int i = 0; i < clusters; ++i) {
        int x = 0;
        int v = 0;
        if (placer.find_spot(ground, radius / 2, 50, x, v)) {
            placer.add_tree_cluster(x, v, radius, count, ground);
        }
    }
}

Parts alpine(std::uint64_t seed, SampleRandom& random) {
    Parts p;
    p.scale = 54;
    p.water = 60;
    Landscape& land = p.land;
    land.fill_with_noise(seed, 85, 150, 128);
    // A valley across the map from west to east, mountains either side of
    // it, and lakes on its floor.
    const int valley = random.range(220, 290);
    for (int k = 0; k < 7; ++k) {
        land.add_bump({k * 90 - 20 + random.range(-15, 15), valley + random.range(-35, 35),
                       random.range(110, 140), -random.range(28, 38)});
    }
    for (int k = 0; k < 7; ++k) {
        const int v = k % 2 == 0 ? random.range(390, 511) : random.range(0, 120);
        land.add_bump({random.range(0, 511), v, random.range(90, 150), random.range(70, 120)});
    }
    for (int k = 0; k < 3; ++k) {
        land.add_bump({random.range(70, 440), valley - random.range(75, 95), random.range(24, 34),
                       -random.range(85, 110)});
    }
    assign_codes(land, [&](int x, int v, int h) {
        const int w = h + wobble(seed, x, v, 10);
        if (w < p.water + 5)
            return kDirt;
        if (w < 100)
            return kMeadow;
        if (w < 140)
            return kGrass;
        if (w < 172)
            return kRock;
        if (w < 192)
            return kIce;
        return kSnow;
    });

    ObjectPlacer placer(land, random, p.scale, p.water);
    const CodeTest valley_floor = [](std::uint8_t c) { return is(c, {kMeadow, kDirt}); };
    const CodeTest open_land = [](std::uint8_t c) { return is(c, {kMeadow, kGrass}); };
    // A hall on the slope above the valley first; the valley road, a pass
    // road up the mountain, a rally stage and farm tracks; then offices
    // and forests.
    placer.add_building(kKindBuilding, open_land, 4000, MapArea{120, valley + 70, 390, valley + 95},
                        -4, 4);
    placer.add_road(kKindMainRoad, west_start(p.scale), valley, kAngleEast, 14, 3, kAsphalt, 2);
    placer.add_road_somewhere(kKindYellowRoad, open_land, kAngleNorth - 20, kAngleNorth + 20, 9, 6,
                              kAsphalt, 3, 40);
    placer.add_road_somewhere(kKindRedRoad, open_land, kAngleSouth - 20, kAngleSouth + 20, 9, 8,
                              kDirt, 0, 40);
    for (int k = 0; k < 3; ++k) {
        placer.add_road_somewhere(kKindTrack, valley_floor, 0, kAngleUnitsPerTurn - 1, 6, 7, kDirt,
                                  0, 20);
    }
    for (int k = 0; k < 2; ++k) {
        placer.add_building(kKindOfficeBlock, open_land, 2000);
    }
    add_tree_clusters(placer, 16, 26, 20, [](std::uint8_t c) { return c == kGrass; });
    p.objects = placer.records();
    return p;
}

Parts harbour(std::uint64_t seed, SampleRandom& random) {
    Parts p;
    p.scale = 60;
    p.water = 96;
    Landscape& land = p.land;
    land.fill_with_noise(seed, 110, 170, 128);
    // The sea in the south, a harbour basin cut into the coast, hills
    // behind the town.
    constexpr int kCoast = 185;
    for (int v = 0; v < kCoast; ++v) {
        for (int x = 0; x < kMapSide; ++x) {
            land.set_height(x, v, land.height(x, v) - (kCoast - v) * 2 / 3);
        }
    }
    land.add_bump(
        {random.range(170, 340), kCoast - 25, random.range(50, 60), -random.range(60, 75)});
    for (int k = 0; k < 3; ++k) {
        land.add_bump({random.range(0, 511), random.range(420, 511), random.range(80, 120),
                       random.range(35, 60)});
    }
    assign_codes(land, [&](int x, int v, int h) {
        const int w = h + wobble(seed, x, v, 8);
        if (w < p.water + 6)
            return kSand;
        if (w < p.water + 24)
            return kRock;
        if (w < 168) {
            // The town: roofs, with parks and paved squares among them.
            const int patch = fractal_noise(seed ^ kPatchSalt, x, v, 64);
            if (patch > 41'000) {
                return kGrass;
            }
            return patch < 22'000 ? kPavement : kDarkSand;
        }
        if (w < 188)
            return kMeadow;
        return kDirt;
    });

    ObjectPlacer placer(land, random, p.scale, p.water);
    const CodeTest quay = [](std::uint8_t c) { return is(c, {kRock, kDarkSand, kPavement}); };
    const CodeTest town = [](std::uint8_t c) { return is(c, {kDarkSand, kPavement}); };
    // A warehouse on the quay and two office blocks in town first; the
    // coast road behind the warehouse, a street along the top, two streets
    // down to the quay, an avenue and tracks along the quay.
    placer.add_building(kKindHall, quay, 4000, MapArea{140, kCoast + 62, 372, kCoast + 80}, -2, 2);
    for (int k = 0; k < 2; ++k) {
        placer.add_building(kKindOfficeBlock, town, 2000, MapArea{120, 400, 400, 420}, -3, 3);
    }
    placer.add_road(kKindRedRoad, west_start(p.scale), kCoast + 140, kAngleEast, 14, 1, kAsphalt,
                    0);
    placer.add_road(kKindMainRoad, west_start(p.scale), 492, kAngleEast, 12, 1, kAsphalt, 2);
    for (const int x : {50, 462}) {
        placer.add_road(kKindMainRoad, x + random.range(-6, 6), kMapSide - west_start(p.scale),
                        kAngleSouth, 10, 1, kAsphalt, 3);
    }
    placer.add_road_somewhere(kKindYellowRoad, town, -30, 30, 8, 3, kAsphalt, 0, 40);
    for (int k = 0; k < 3; ++k) {
        placer.add_road_somewhere(
            kKindTrack, [](std::uint8_t c) { return c == kRock; }, -4, 4, 4, 2, kRock, 0, 40);
    }
    add_tree_clusters(placer, 10, 18, 14, [](std::uint8_t c) { return c == kGrass; });
    p.objects = placer.records();
    return p;
}

Parts desert(std::uint64_t seed, SampleRandom& random) {
    Parts p;
    p.scale = 48;
    p.water = 36;
    Landscape& land = p.land;
    land.fill_with_noise(seed, 60, 105, 256);
    // Rock outcrops and two oases with their pools.
    for (int k = 0; k < 4; ++k) {
        land.add_bump({random.range(30, 480), random.range(30, 480), random.range(35, 70),
                       random.range(50, 90)});
    }
    struct Oasis {
        int x;
        int v;
    };
    std::vector<Oasis> oases;
    for (int k = 0; k < 2; ++k) {
        const Oasis o{random.range(80, 430), random.range(80, 430)};
        land.add_bump({o.x, o.v, random.range(36, 48), -random.range(70, 85)});
        oases.push_back(o);
    }
    assign_codes(land, [&](int x, int v, int h) {
        const int w = h + wobble(seed, x, v, 6);
        if (w < p.water + 16)
            return kGrass;
        if (w < p.water + 28)
            return kMeadow;
        if (w > 140)
            return kRock;
        if (w > 118)
            return kDirt;
        return fractal_noise(seed ^ kPatchSalt, x, v, 64) > 36'000 ? kDarkSand : kSand;
    });

    ObjectPlacer placer(land, random, p.scale, p.water);
    const CodeTest sand = [](std::uint8_t c) { return is(c, {kSand, kDarkSand}); };
    const CodeTest oasis_ground = [](std::uint8_t c) { return is(c, {kGrass, kMeadow}); };
    // A hangar first; a highway across the desert, a road north, a rally
    // route and desert tracks; then an office and the palms by the oases.
    placer.add_building(kKindHall, sand, 4000);
    placer.add_road(kKindMainRoad, west_start(p.scale), random.range(150, 350), random.range(-4, 4),
                    14, 1, kAsphalt, 2);
    placer.add_road_somewhere(kKindYellowRoad, sand, kAngleNorth - 10, kAngleNorth + 10, 12, 3,
                              kAsphalt, 3, 40);
    placer.add_road_somewhere(kKindRedRoad, sand, 0, kAngleUnitsPerTurn - 1, 12, 9, kDirt, 0, 40);
    for (int k = 0; k < 2; ++k) {
        placer.add_road_somewhere(kKindTrack, sand, 0, kAngleUnitsPerTurn - 1, 6, 6, kDirt, 0, 40);
    }
    placer.add_building(kKindOfficeBlock, sand, 4000);
    for (const Oasis& o : oases) {
        placer.add_tree_cluster(o.x, o.v, 50, 120, oasis_ground);
    }
    p.objects = placer.records();
    return p;
}

std::vector<std::uint8_t> text_bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace

std::optional<SampleStyle> style_named(std::string_view name) {
    for (const SampleStyle s :
         {SampleStyle::kAlpine, SampleStyle::kHarbour, SampleStyle::kDesert}) {
        if (style_name(s) == name) {
            return s;
        }
    }
    return std::nullopt;
}

std::string_view style_name(SampleStyle style) {
    switch (style) {
        case SampleStyle::kAlpine:
            return "alpine";
        case SampleStyle::kHarbour:
            return "harbour";
        case SampleStyle::kDesert:
            return "desert";
    }
    return "alpine";
}

testing::TrackBuilder make_sample(SampleStyle style, std::uint64_t seed) {
    SampleRandom random(mix64(seed));
    Parts parts;
    switch (style) {
        case SampleStyle::kAlpine:
            parts = alpine(seed, random);
            break;
        case SampleStyle::kHarbour:
            parts = harbour(seed, random);
            break;
        case SampleStyle::kDesert:
            parts = desert(seed, random);
            break;
    }
    testing::TrackBuilder b;
    b.scale_divisor = parts.scale;
    b.water_level = parts.water;
    for (std::uint8_t& byte : b.header_extra) {
        byte = static_cast<std::uint8_t>(random.range(0, 255));
    }
    b.runs = parts.land.runs();
    b.heights = parts.land.height_grid();
    b.objects = parts.objects;
    // The tail: a few bytes of other data, then the info section, a block
    // of NUL-terminated key=value texts.
    b.info_lead.clear();
    for (int i = random.range(4, 12); i > 0; --i) {
        b.info_lead.push_back(static_cast<std::uint8_t>(random.range(0, 255)));
    }
    std::string info = "KVINFO";
    info.push_back('\0');
    info += "name=" + std::string(style_name(style)) + " sample";
    info.push_back('\0');
    info += "seed=" + std::to_string(seed);
    info.push_back('\0');
    info += "made by=samplegen";
    info.push_back('\0');
    b.info_section = text_bytes(info);
    return b;
}

}  // namespace rb::samplegen
