// The object record: its bytes both ways, and the rules between track
// positions and preview pixels.
#include "track/objectrecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace rb {
namespace {

TEST(ObjectRecord, ReadsAndWritesItsEightBytesInPlace) {
    const std::vector<std::uint8_t> bytes = {0xFF, 17, 0x5A, 0x2C, 0x01, 0x90, 0xFE, 0xA5, 9, 0xFF};
    const ObjectRecord r = ObjectRecord::read(bytes, 1);
    // x 0x012C, y 0xFE90 (negative), the turn in the last byte.
    EXPECT_EQ(r, (ObjectRecord{17, 300, -368, 9, 0x5A, 0xA5}))
        << "kind, x, y, angle, byte 1, byte 6";
    EXPECT_EQ(ObjectRecord::read_kind(bytes, 1), 17);

    std::vector<std::uint8_t> out(10, 0xFF);
    r.write(out, 1);
    EXPECT_EQ(out, bytes) << "written back byte for byte, nothing outside the record touched";
}

TEST(ObjectRecord, TrackPositionsAndPreviewPixels) {
    struct Case {
        std::int32_t x;
        std::int32_t y;
        MapPixel drawn_at;
    };
    // Both divisions truncate toward zero, so -1 and 1 both halve to 0.
    const Case cases[] = {
        {0, 0, {0, 511}},   {1, 1, {0, 511}},    {2, 1022, {1, 0}},      {1023, 1023, {511, 0}},
        {-1, -1, {0, 511}}, {-3, -3, {-1, 512}}, {300, 400, {150, 311}}, {1024, 1024, {512, -1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map_pixel_of(c.x, c.y), c.drawn_at) << c.x << ", " << c.y;
    }
    for (const MapPixel p :
         {MapPixel{0, 0}, MapPixel{1, 1}, MapPixel{255, 300}, MapPixel{511, 511}}) {
        const TrackPoint at = track_point_of_map_pixel(p.column, p.row);
        EXPECT_EQ(map_pixel_of(at.x, at.y), p);
        EXPECT_EQ(map_pixel_of(at.x + 1, at.y + 1), p) << "the odd unit above is drawn there too";
    }
    // A click places at x = 2 px, y = 1024 - 2 py, drawn one row above it.
    EXPECT_EQ(track_point_of_click(1, 1), (TrackPoint{2, 1022}));
    EXPECT_EQ(track_point_of_click(511, 511), (TrackPoint{1022, 2}));
    EXPECT_EQ(track_point_of_click(0, 559), (TrackPoint{0, -94}));
    EXPECT_EQ(map_pixel_of(track_point_of_click(120, 37).x, track_point_of_click(120, 37).y),
              (MapPixel{120, 36}));
}

TEST(ObjectRecord, RecordPositionsInTheTable) {
    EXPECT_EQ(object_record_position(4'118, 0), 4'120);
    EXPECT_EQ(object_record_position(4'118, 3), 4'144);
}

}  // namespace
}  // namespace rb
