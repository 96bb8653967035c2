#include "shapecorpus.h"

#include "heavytracks.h"
#include "objectplacer.h"
#include "samplerandom.h"
#include "support/trackbuilder.h"
#include "track/bytefields.h"

namespace rb::samplegen {

namespace {

using testing::ObjectRecord;
using testing::RunPair;
using testing::TrackBuilder;

constexpr int kMapPixels = 512 * 512;
constexpr std::uint16_t kLongestRun = 4'095;
constexpr std::uint64_t kCorpusSeed = 0xC0FFEE;

// Runs of one code after the other covering `pixels` pixels.
std::vector<RunPair> striped_runs(int pixels, std::uint16_t length) {
    std::vector<RunPair> runs;
    std::uint8_t code = 0;
    while (pixels > 0) {
        const auto n = static_cast<std::uint16_t>(pixels < length ? pixels : length);
        runs.push_back({code, n});
        code = static_cast<std::uint8_t>((code + 1) % 16);
        pixels -= n;
    }
    return runs;
}

// A record in track units for map pixel (column, row).
ObjectRecord at_pixel(std::uint8_t kind, int column, int row, std::uint8_t angle = 0) {
    const TrackPoint at = track_point_of_map_pixel(column, row);
    return ObjectRecord{kind, static_cast<std::int16_t>(at.x), static_cast<std::int16_t>(at.y),
                        angle};
}

std::vector<std::uint8_t> minimal_bytes() {
    TrackBuilder b;
    b.info_lead.clear();
    return b.build();
}

void add(std::vector<ShapeTrack>& out, std::string name, const TrackBuilder& b) {
    out.push_back({std::move(name), b.build(), true});
}

void add_refused(std::vector<ShapeTrack>& out, std::string name, std::vector<std::uint8_t> bytes) {
    out.push_back({"refused_" + std::move(name), std::move(bytes), false});
}

}  // namespace

std::vector<ShapeTrack> shape_corpus() {
    std::vector<ShapeTrack> out;
    SampleRandom random(kCorpusSeed);

    // L = 0 and N = 0: one run pair, the count bytes, the info section.
    add(out, "runs0_objects0.trk", TrackBuilder{});
    {
        TrackBuilder b;
        b.info_lead.clear();
        b.info_section.clear();  // the info offset points at the end of the file
        add(out, "empty_tail.trk", b);
    }
    {
        TrackBuilder b;
        b.info_lead = {1, 2, 3, 4, 5, 6, 7, 8};
        b.info_section.clear();  // other tail bytes, the info section at the very end
        add(out, "info_at_end.trk", b);
    }
    {
        TrackBuilder b;
        b.info_lead.clear();  // the info section right behind the object table
        b.objects = {at_pixel(kKindTree, 100, 100)};
        add(out, "info_at_tail_start.trk", b);
    }
    {
        TrackBuilder b;
        b.runs = striped_runs(kMapPixels, kLongestRun);
        add(out, "runs_exact_map.trk", b);
    }
    {
        TrackBuilder b;
        b.runs = striped_runs(kMapPixels, 7);  // 37,450 pairs
        add(out, "runs_many.trk", b);
    }
    {
        TrackBuilder b;
        b.runs = striped_runs(kMapPixels / 3, 1'000);
        add(out, "runs_short_of_map.trk", b);
    }
    {
        TrackBuilder b;
        b.runs = std::vector<RunPair>(100, RunPair{15, kLongestRun});  // 0xFF 0xFF pairs
        add(out, "runs_past_map.trk", b);
    }
    {
        TrackBuilder b;
        b.runs = {RunPair{2, 17}, RunPair{3, 0}, RunPair{5, 0}, RunPair{7, 513}, RunPair{0, 0}};
        add(out, "runs_zero_lengths.trk", b);
    }
    {
        // One record of every kind 0 to 255 across the map, every angle.
        TrackBuilder b;
        for (int kind = 0; kind < 256; ++kind) {
            b.objects.push_back(at_pixel(static_cast<std::uint8_t>(kind), 40 + (kind % 16) * 28,
                                         40 + (kind / 16) * 28, static_cast<std::uint8_t>(kind)));
        }
        add(out, "objects_every_kind.trk", b);
    }
    {
        // The drawn kinds at every angle 0 to 255, including 183, 184 and
        // the 244 to 255 that wrap.
        TrackBuilder b;
        b.scale_divisor = 200;
        const std::uint8_t kinds[] = {kKindMainRoad,    kKindRedRoad,  kKindYellowRoad, kKindTrack,
                                      kKindOfficeBlock, kKindBuilding, kKindHall};
        for (int angle = 0; angle < 256; ++angle) {
            b.objects.push_back(at_pixel(kinds[angle % 7], 60 + (angle % 16) * 25,
                                         60 + (angle / 16) * 25, static_cast<std::uint8_t>(angle)));
        }
        add(out, "objects_every_angle.trk", b);
    }
    {
        // Marks on and just past their visibility limits, and the y values
        // 0 and 1 that land on the bottom map row.
        TrackBuilder b;
        for (const int edge : {0, 1, 510, 511}) {
            b.objects.push_back(at_pixel(kKindTree, edge, 200));
            b.objects.push_back(at_pixel(kKindTree, 200, edge));
            b.objects.push_back(at_pixel(kKindPost, edge, 300));
            b.objects.push_back(at_pixel(kKindPost, 300, edge));
        }
        b.objects.push_back(ObjectRecord{kKindTree, 100, 0});
        b.objects.push_back(ObjectRecord{kKindTree, 100, 1});
        b.scale_divisor = 255;
        for (const int column : {11, 12, 13, 498, 499}) {
            b.objects.push_back(at_pixel(kKindBuilding, column, 250, 30));
            b.objects.push_back(at_pixel(kKindMainRoad, column - 12, 100, 0));
        }
        add(out, "objects_at_limits.trk", b);
    }
    {
        // Coordinates outside the map, negative ones included.
        TrackBuilder b;
        for (const std::int16_t c : {std::int16_t{-32768}, std::int16_t{-3}, std::int16_t{-1},
                                     std::int16_t{1024}, std::int16_t{1025}, std::int16_t{32767}}) {
            b.objects.push_back(ObjectRecord{kKindBuilding, c, 500, 7});
            b.objects.push_back(ObjectRecord{kKindTree, 500, c});
            b.objects.push_back(ObjectRecord{kKindMainRoad, c, c, 100});
        }
        add(out, "objects_off_map.trk", b);
    }
    {
        // Two overlapping pass-3 figures, and one whose seed lies on the
        // first one's outline.
        TrackBuilder b;
        b.scale_divisor = 120;
        b.objects = {at_pixel(kKindBuilding, 250, 250, 0), at_pixel(kKindHall, 270, 260, 40),
                     at_pixel(kKindBuilding, 250 + 66, 250, 61)};
        add(out, "buildings_overlapping.trk", b);
    }
    for (const std::uint8_t scale : {std::uint8_t{1}, std::uint8_t{20}, std::uint8_t{255}}) {
        TrackBuilder b;
        b.scale_divisor = scale;
        b.objects = {at_pixel(kKindMainRoad, 255, 255, 0), at_pixel(kKindOfficeBlock, 200, 300, 20),
                     at_pixel(kKindBuilding, 300, 200, 50), at_pixel(kKindTrack, 310, 310, 90)};
        add(out, "scale_" + std::to_string(scale) + ".trk", b);
    }
    {
        // Water everywhere but the cells of height 255; heights of 128 and
        // above count as high.
        TrackBuilder b;
        b.water_level = 255;
        for (std::size_t i = 0; i < b.heights.size(); ++i) {
            b.heights[i] = static_cast<std::uint8_t>(i % 256);
        }
        add(out, "water_all_but_peaks.trk", b);
        b.water_level = 150;
        add(out, "water_high_heights.trk", b);
    }
    {
        // Many random objects of the drawn kinds, with carried-through bytes.
        TrackBuilder b;
        b.scale_divisor = 90;
        const std::uint8_t kinds[] = {1, 2, 3, 9, 10, 13, 17, 18, 23, 42};
        for (int i = 0; i < 3'000; ++i) {
            ObjectRecord r;
            r.kind = kinds[random.range(0, 9)];
            r.x = static_cast<std::int16_t>(random.range(-50, 1'080));
            r.y = static_cast<std::int16_t>(random.range(-50, 1'080));
            r.angle = static_cast<std::uint8_t>(random.range(0, 255));
            r.byte1 = static_cast<std::uint8_t>(random.range(0, 255));
            r.byte6 = static_cast<std::uint8_t>(random.range(0, 255));
            b.objects.push_back(r);
        }
        add(out, "objects_many.trk", b);
    }
    // The heaviest tracks to draw: 32,767 figures, all distinct, all shown.
    for (const HeavyTrack which : kHeavyTracks) {
        add(out, std::string(heavy_track_name(which)) + ".trk", heavy_track(which));
    }

    // Files the tool refuses.
    {
        TrackBuilder b;
        b.tag[0] = 'k';
        b.tag[1] = 'v';
        add_refused(out, "tag_lower_case.trk", b.build());
        b.tag[0] = 'K';
        b.tag[1] = 0;
        add_refused(out, "tag_zero.trk", b.build());
    }
    {
        TrackBuilder b;
        b.version = 262;
        add_refused(out, "version_262.trk", b.build());
    }
    {
        TrackBuilder b;
        b.scale_divisor = 0;
        add_refused(out, "scale_0.trk", b.build());
    }
    {
        auto bytes = minimal_bytes();
        bytes.resize(3'000);  // the height grid runs past the end
        add_refused(out, "grid_cut_short.trk", bytes);
    }
    {
        auto bytes = TrackBuilder{}.build();
        write_i32(bytes, 16, 600'000);  // run pairs far beyond the file
        add_refused(out, "run_count_too_large.trk", bytes);
    }
    {
        TrackBuilder b;
        b.objects = {at_pixel(kKindTree, 10, 10)};
        auto bytes = b.build();
        write_i16(bytes, b.object_table_position(), 500);  // records beyond the file
        add_refused(out, "object_count_too_large.trk", bytes);
        // Bit 15 set: a table without records, drawn with no objects.
        write_i16(bytes, b.object_table_position(), -1);
        out.push_back({"object_count_negative.trk", bytes, true});
    }
    {
        TrackBuilder b;
        auto bytes = b.build();
        write_u32(bytes, 4, static_cast<std::uint32_t>(bytes.size() + 1));
        add_refused(out, "info_offset_past_end.trk", bytes);
        // In front of the tail: drawn and saved as it is, though no block
        // can go in.
        write_u32(bytes, 4, static_cast<std::uint32_t>(b.tail_position() - 1));
        out.push_back({"info_offset_in_objects.trk", bytes, true});
    }
    add_refused(out, "empty.trk", {});
    {
        auto bytes = minimal_bytes();
        bytes.resize(layout::kHeaderSize);
        add_refused(out, "header_only.trk", bytes);
    }
    return out;
}

}  // namespace rb::samplegen
