// The object overlay: the five passes over the object table, the pass-3
// fills, the placement radius, and the savings that keep every pixel as it
// would be without them. Reads only records inside the document.
#include <algorithm>
#include <vector>

#include "borderfill.h"
#include "placementradius.h"
#include "pointertracker.h"
#include "renderers.h"
#include "rotatedrectangle.h"
#include "track/objectrecord.h"
#include "track/tracklayout.h"

namespace rb::preview {

namespace {

constexpr int kLastVisible = layout::kMapSide - 2;  // 510

// Pass 1: dots; pass 2: markers, a box with a centre pixel.
constexpr std::uint8_t kKindDot = object_kind::kDot;
constexpr std::uint8_t kKindMarker = object_kind::kMarker;
constexpr std::size_t kDotEntry = 7;
constexpr std::size_t kMarkerEntry = 0;
constexpr std::size_t kMarkerCentreEntry = 7;
constexpr int kDotSide = 3;
constexpr int kMarkerSide = 5;

// Pass 3: buildings, outlined grey and filled; pass 4: office blocks.
constexpr std::uint8_t kKindBuilding = object_kind::kBuilding;
constexpr std::uint8_t kKindHall = object_kind::kHall;
constexpr Colour kBuildingOutline{170, 170, 170};
constexpr std::size_t kBuildingFillEntry = 1;
constexpr std::size_t kOfficeBlockEntry = 11;

// The size constants, in track units times the scale divisor.
constexpr int kBuildingWidth = 6200;
constexpr int kBuildingLength = 15900;
constexpr int kOfficeBlockSide = 6200;
constexpr int kThinWidth = 400;
constexpr int kThinLength = 3100;

// Pass 5: the thin figures, each kind with the colour-table entry of its
// outline.
struct ThinKind {
    std::uint8_t kind;
    std::size_t entry;
};
constexpr ThinKind kThinKinds[] = {{object_kind::kMainRoad, 9},
                                   {object_kind::kRedRoad, 11},
                                   {object_kind::kYellowRoad, 10},
                                   {object_kind::kTrack, 4}};

struct Record {
    std::uint8_t kind;
    std::uint8_t angle;
    int column;
    int row;
};

// One pass of rotated rectangles: its kinds with their outline colours,
// size constants, radian factor, and whether a fill follows each outline.
struct FigurePass {
    std::vector<std::pair<std::uint8_t, Colour>> kinds;
    int width_constant;
    int length_constant;
    RadianFactor radian_factor;
    bool filled;

    // The outline colour of a record of this pass; nothing for other kinds.
    const Colour* outline(std::uint8_t kind) const {
        for (const auto& [k, colour] : kinds) {
            if (k == kind) {
                return &colour;
            }
        }
        return nullptr;
    }
};

bool drawn_kind(std::uint8_t kind) {
    if (kind == kKindDot || kind == kKindMarker || kind == kKindBuilding || kind == kKindHall ||
        kind == object_kind::kOfficeBlock) {
        return true;
    }
    for (const ThinKind& thin : kThinKinds) {
        if (thin.kind == kind) {
            return true;
        }
    }
    return false;
}

// The records in file order, as many as lie whole inside the document.
// Records of kinds that no pass draws are left out.
std::vector<Record> read_records(std::span<const std::uint8_t> doc, const DerivedPositions& at) {
    std::vector<Record> records;
    const std::int64_t first = object_record_position(at.object_table_position, 0);
    const auto size = static_cast<std::int64_t>(doc.size());
    const auto record_size = static_cast<std::int64_t>(ObjectRecord::kSize);
    if (first < 0 || at.object_count <= 0) {
        return records;
    }
    const std::int64_t present = first >= size ? 0 : (size - first) / record_size;
    const std::int64_t count = std::min<std::int64_t>(at.object_count, present);
    records.reserve(static_cast<std::size_t>(count));
    for (std::int64_t r = 0; r < count; ++r) {
        const auto record = static_cast<std::size_t>(first + r * record_size);
        if (!drawn_kind(ObjectRecord::read_kind(doc, record))) {
            continue;
        }
        const ObjectRecord read = ObjectRecord::read(doc, record);
        const MapPixel pixel = map_pixel_of(read.x, read.y);
        records.push_back({read.kind, read.angle, pixel.column, pixel.row});
    }
    return records;
}

bool marks_visible(const Record& r) {
    return r.column >= 1 && r.column <= kLastVisible && r.row >= 1 && r.row <= kLastVisible;
}

void draw_marks(Image& image, const std::vector<Record>& records,
                const std::array<Colour, 16>& table) {
    for (const Record& r : records) {
        if (r.kind == kKindDot && marks_visible(r)) {
            image.box(r.column - kDotSide / 2, r.row - kDotSide / 2, kDotSide, kDotSide,
                      table[kDotEntry]);
        }
    }
    for (const Record& r : records) {
        if (r.kind == kKindMarker && marks_visible(r)) {
            image.box(r.column - kMarkerSide / 2, r.row - kMarkerSide / 2, kMarkerSide, kMarkerSide,
                      table[kMarkerEntry]);
            image.plot(r.column, r.row, table[kMarkerCentreEntry]);
        }
    }
}

// Figures already drawn in the current colour. Within a pass, a pixel of
// the outline colour is changed only by a line of another colour: the
// pass-3 fills stop at the outline colour and never paint over it. So while
// the colour stays the same, a figure drawn before still stands whole and
// drawing it again changes nothing. The corners depend only on the map
// position and the turn, which form the key.
class DrawnFigures {
public:
    explicit DrawnFigures(bool enabled)
        : enabled_(enabled), slots_(enabled ? kMinimumSlots : 0, kNone) {}

    // True when the figure must be drawn; remembers it.
    bool first_time(const Record& r, int turn, Colour colour) {
        if (!enabled_) {
            return true;
        }
        if (!(colour == colour_)) {
            for (const std::size_t slot : used_) {
                slots_[slot] = kNone;
            }
            used_.clear();
            colour_ = colour;
        }
        // Positions of visible figures lie in 0..510: nine bits each.
        const std::uint32_t key = (static_cast<std::uint32_t>(r.column) << 17) |
                                  (static_cast<std::uint32_t>(r.row) << 8) |
                                  static_cast<std::uint32_t>(turn);
        if (!insert(key)) {
            return false;
        }
        // At most half full, so that a probe ends soon; the table grows
        // only as far as one colour's run of figures needs.
        if (2 * used_.size() > slots_.size()) {
            grow();
        }
        return true;
    }

private:
    // Open addressing. The slot is the top bits of a multiplicative hash,
    // which depend on every bit of the key. False when the key is there.
    bool insert(std::uint32_t key) {
        const std::size_t mask = slots_.size() - 1;
        for (auto slot = static_cast<std::size_t>((key * kHashFactor) >> shift_);;
             slot = (slot + 1) & mask) {
            if (slots_[slot] == key) {
                return false;
            }
            if (slots_[slot] == kNone) {
                slots_[slot] = key;
                used_.push_back(slot);
                return true;
            }
        }
    }

    void grow() {
        std::vector<std::uint32_t> keys;
        keys.reserve(used_.size());
        for (const std::size_t slot : used_) {
            keys.push_back(slots_[slot]);
        }
        slots_.assign(2 * slots_.size(), kNone);
        --shift_;
        used_.clear();
        for (const std::uint32_t key : keys) {
            insert(key);
        }
    }

    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr std::size_t kMinimumSlots = 64;
    static constexpr int kMinimumShift = 64 - 6;  // 2^6 slots
    static constexpr std::uint64_t kHashFactor = 0x9E3779B97F4A7C15ull;
    bool enabled_;
    Colour colour_{};
    std::vector<std::uint32_t> slots_;
    int shift_ = kMinimumShift;
    std::vector<std::size_t> used_;
};

void draw_figures(Image& image, const std::vector<Record>& records, const FigurePass& pass,
                  int scale, Colour fill, const ObjectOverlayOptions& options) {
    const int w = pass.width_constant / scale / 2;
    const int l = pass.length_constant / scale / 2;
    DrawnFigures drawn(options.skip_repeated_figures);
    BorderFiller filler(pass.filled ? image.width() : 0, pass.filled ? image.height() : 0);

    for (const Record& r : records) {
        const Colour* outline = pass.outline(r.kind);
        if (outline == nullptr || r.column < w || r.column > kLastVisible - w || r.row < w ||
            r.row > kLastVisible - w) {
            continue;
        }
        const Colour colour = *outline;
        if (drawn.first_time(r, turn_of_angle(r.angle), colour)) {
            const auto p =
                rotated_rectangle_corners(r.column, r.row, r.angle, w, l, pass.radian_factor);
            const LineSavings& savings = options.lines;
            image.line(p[0].x, p[0].y, p[1].x, p[1].y, colour, savings);
            image.line(p[2].x, p[2].y, p[3].x, p[3].y, colour, savings);
            image.line(p[0].x, p[0].y, p[2].x, p[2].y, colour, savings);
            image.line(p[1].x, p[1].y, p[3].x, p[3].y, colour, savings);
        }
        if (!pass.filled) {
            continue;
        }
        // A seed that an earlier fill of this pass painted lies in that
        // fill's region R. R was bounded by outline pixels, which still
        // stand, so the seed's region now lies inside R; and since then
        // only outlines and fills of the same colour were drawn, so every
        // non-outline pixel of R still holds the fill colour. The fill
        // would change nothing. (It also means the fills that do run paint
        // disjoint regions: at most the whole image once per pass.)
        if (options.skip_painted_seeds && filler.painted(r.column, r.row)) {
            continue;
        }
        filler.fill(image, r.column, r.row, kBuildingOutline, fill);
    }
}

}  // namespace

void render_objects(const TrackDocument& document, Preview& preview, const ShowImage& show,
                    const ObjectOverlayOptions& options) {
    forget_display_state(preview);
    const std::uint8_t scale = document.positions().scale_divisor;
    if (preview.base_image) {
        Image& image = *preview.base_image;
        const auto table = colour_table();
        const std::vector<Record> records = read_records(document.document(), document.positions());
        draw_marks(image, records, table);
        // Every size of passes 3 to 5 divides by the scale: a track with a
        // scale of 0 shows only the marks of passes 1 and 2.
        if (scale != 0) {
            FigurePass thin{{}, kThinWidth, kThinLength, RadianFactor::kThin, false};
            for (const ThinKind& k : kThinKinds) {
                thin.kinds.emplace_back(k.kind, table[k.entry]);
            }
            const FigurePass buildings{
                {{kKindBuilding, kBuildingOutline}, {kKindHall, kBuildingOutline}},
                kBuildingWidth,
                kBuildingLength,
                RadianFactor::kBuildings,
                true};
            const FigurePass office_blocks{{{object_kind::kOfficeBlock, table[kOfficeBlockEntry]}},
                                           kOfficeBlockSide,
                                           kOfficeBlockSide,
                                           RadianFactor::kBuildings,
                                           false};
            const FigurePass* passes[] = {&buildings, &office_blocks, &thin};
            const Colour fill = table[kBuildingFillEntry];
            for (const FigurePass* pass : passes) {
                draw_figures(image, records, *pass, scale, fill, options);
            }
        }
    }
    show(preview.base_image ? &*preview.base_image : nullptr);
    if (const auto radius = placement_radius_for(scale)) {
        preview.placement_radius = *radius;
    }
}

}  // namespace rb::preview
