// The positions and values that validation derives from a track's header,
// used to find the sections of the track in the buffer.
#pragma once

#include <cstdint>

namespace rb {

struct DerivedPositions {
    std::uint8_t scale_divisor = 0;
    std::uint8_t water_level = 0;
    std::int32_t run_count = 0;
    std::int64_t height_grid_position = 0;
    std::int64_t object_table_position = 0;
    std::int32_t object_count = 0;
    std::uint32_t info_section_position = 0;

    // A count with bit 15 set reads as negative: such a table holds no
    // records.
    std::int32_t records() const { return object_count < 0 ? 0 : object_count; }

    // The first byte behind the last object record: the start of the tail.
    std::int64_t tail_position() const {
        return object_table_position + 2 + 8 * static_cast<std::int64_t>(records());
    }

    // Whether the info section begins in the tail, so that a block moved in
    // front of it moves it: only then can the info offset follow the move.
    bool info_in_tail() const {
        return static_cast<std::int64_t>(info_section_position) >= tail_position();
    }

    bool operator==(const DerivedPositions&) const = default;
};

}  // namespace rb
