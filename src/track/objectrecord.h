// One 8-byte record of the object table: its fields, the object kinds the
// system knows, reading and writing a record at an offset, and the rules
// between a record's track position and the preview's pixels. Every part
// that reads or writes records (the insertion, the object overlay, the
// CLI's info, the test builder, the sample generator) goes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "bytefields.h"
#include "tracklayout.h"

namespace rb {

// The kinds the preview draws or the tool writes; every other kind is kept
// and counted but not drawn.
namespace object_kind {
inline constexpr std::uint8_t kMainRoad = 1;
inline constexpr std::uint8_t kRedRoad = 2;
inline constexpr std::uint8_t kYellowRoad = 3;
inline constexpr std::uint8_t kMarker = 9;  // a post: a box with a centre pixel
inline constexpr std::uint8_t kDot = 10;    // a tree
inline constexpr std::uint8_t kOfficeBlock = layout::kKindOfficeBlock;
inline constexpr std::uint8_t kBuilding = 17;
inline constexpr std::uint8_t kHall = 18;
inline constexpr std::uint8_t kTrack = 23;
}  // namespace object_kind

// Fields: kind at 0, x at 2, y at 4 (signed 16-bit track units), the turn
// at 7 (angle units); bytes 1 and 6 are not interpreted and go through.
struct ObjectRecord {
    static constexpr std::size_t kSize = layout::kObjectRecordSize;

    std::uint8_t kind = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint8_t angle = 0;
    std::uint8_t byte1 = 0;
    std::uint8_t byte6 = 0;

    // The record whose 8 bytes start at offset at of bytes (which must hold
    // them: bytefields stops the process otherwise).
    static ObjectRecord read(std::span<const std::uint8_t> bytes, std::size_t at) {
        return {read_u8(bytes, at + layout::kRecordKind),
                read_i16(bytes, at + layout::kRecordX),
                read_i16(bytes, at + layout::kRecordY),
                read_u8(bytes, at + layout::kRecordAngle),
                read_u8(bytes, at + 1),
                read_u8(bytes, at + 6)};
    }
    // Just the kind, for a count.
    static std::uint8_t read_kind(std::span<const std::uint8_t> bytes, std::size_t at) {
        return read_u8(bytes, at + layout::kRecordKind);
    }
    // Writes all 8 bytes at offset at.
    void write(std::span<std::uint8_t> bytes, std::size_t at) const {
        detail::require_field(bytes.size(), at, kSize);
        bytes[at + layout::kRecordKind] = kind;
        bytes[at + 1] = byte1;
        write_i16(bytes, at + layout::kRecordX, x);
        write_i16(bytes, at + layout::kRecordY, y);
        bytes[at + 6] = byte6;
        bytes[at + layout::kRecordAngle] = angle;
    }

    bool operator==(const ObjectRecord&) const = default;
};

// The offset of record i of the table whose count lies at table_position.
constexpr std::int64_t object_record_position(std::int64_t table_position, std::int64_t i) {
    return table_position + static_cast<std::int64_t>(layout::kObjectCountSize) +
           static_cast<std::int64_t>(ObjectRecord::kSize) * i;
}

struct TrackPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const TrackPoint&) const = default;
};

struct MapPixel {
    int column = 0;
    int row = 0;
    bool operator==(const MapPixel&) const = default;
};

// Where a record is drawn: column x / 2, row 511 - y / 2 (both divisions
// truncate toward zero).
constexpr MapPixel map_pixel_of(std::int32_t x, std::int32_t y) {
    return {x / layout::kTrackUnitsPerPixel,
            layout::kMapSide - 1 - y / layout::kTrackUnitsPerPixel};
}

// The even track position drawn at map pixel (column, row): x = 2 column,
// y = 2 (511 - row); the odd one above each is drawn there too.
constexpr TrackPoint track_point_of_map_pixel(int column, int row) {
    return {layout::kTrackUnitsPerPixel * column,
            layout::kTrackUnitsPerPixel * (layout::kMapSide - 1 - row)};
}

// Where a click on preview pixel (px, py) places its block: x = 2 px,
// y = 1024 - 2 py (which is drawn one row above the click).
constexpr TrackPoint track_point_of_click(int px, int py) {
    return {layout::kTrackUnitsPerPixel * px,
            layout::kPreviewToTrackYBase - layout::kTrackUnitsPerPixel * py};
}

static_assert(map_pixel_of(track_point_of_map_pixel(7, 500).x,
                           track_point_of_map_pixel(7, 500).y) == MapPixel{7, 500});

}  // namespace rb
