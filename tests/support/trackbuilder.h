// Builds the bytes of small, readable track files for tests, the fuzz seed
// corpus and the sample generator. Defaults give a valid track: version 261,
// tag "KV", scale divisor 40, no runs beyond the one pair, a flat height
// grid, no objects and a 16-byte tail that holds the info section.
#pragma once

#include <cstdint>
#include <vector>

#include "track/bytefields.h"
#include "track/objectrecord.h"
#include "track/tracklayout.h"

namespace rb::testing {

using ObjectRecord = rb::ObjectRecord;

struct RunPair {
    std::uint8_t code = 0;
    std::uint16_t length = 0;  // 0 to 4095
};

class TrackBuilder {
    static constexpr std::uint8_t kDefaultInfoLead[] = {0xEE, 0xDD};
    static constexpr std::uint8_t kDefaultInfoSection[] = {'I', 'N', 'F', 'O', 1, 2, 3,
                                                           4,   5,   6,   7,   8, 9, 10};
    template <std::size_t N>
    static std::vector<std::uint8_t> bytes_of(const std::uint8_t (&bytes)[N]) {
        return std::vector<std::uint8_t>(bytes, bytes + N);
    }

public:
    std::int16_t version = layout::kFormatVersion;
    std::uint8_t tag[2] = {'K', 'V'};
    std::uint8_t scale_divisor = 40;
    std::uint8_t water_level = 0;
    std::uint8_t header_extra[6] = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6};
    // L + 1 pairs; the run count written is pairs.size() - 1.
    std::vector<RunPair> runs = {RunPair{2, 0}};
    std::vector<std::uint8_t> heights = std::vector<std::uint8_t>(layout::kHeightGridSize, 100);
    std::vector<ObjectRecord> objects;
    // The tail: info_lead bytes before the info section, then the section.
    // (Built from arrays: g++ 12 at -O3 warns falsely on a byte vector made
    // from an initializer list here.)
    std::vector<std::uint8_t> info_lead = bytes_of(kDefaultInfoLead);
    std::vector<std::uint8_t> info_section = bytes_of(kDefaultInfoSection);

    static std::uint8_t pair_byte0(RunPair r) {
        return static_cast<std::uint8_t>((r.code & 0x0F) | ((r.length & 0x0F) << 4));
    }
    static std::uint8_t pair_byte1(RunPair r) { return static_cast<std::uint8_t>(r.length >> 4); }

    std::size_t object_table_position() const { return 4'118 + 2 * (runs.size() - 1); }
    std::size_t tail_position() const {
        return static_cast<std::size_t>(
            object_record_position(static_cast<std::int64_t>(object_table_position()),
                                   static_cast<std::int64_t>(objects.size())));
    }
    std::size_t info_position() const { return tail_position() + info_lead.size(); }

    std::vector<std::uint8_t> build() const {
        std::vector<std::uint8_t> bytes(layout::kHeaderSize, 0);
        write_i16(bytes, 0, version);
        bytes[2] = tag[0];
        bytes[3] = tag[1];
        write_u32(bytes, 4, static_cast<std::uint32_t>(info_position()));
        bytes[8] = scale_divisor;
        bytes[9] = water_level;
        for (int i = 0; i < 6; ++i) {
            bytes[10 + i] = header_extra[i];
        }
        write_u32(bytes, 16, static_cast<std::uint32_t>(runs.size() - 1));
        for (const RunPair r : runs) {
            bytes.push_back(pair_byte0(r));
            bytes.push_back(pair_byte1(r));
        }
        bytes.insert(bytes.end(), heights.begin(), heights.end());
        bytes.resize(bytes.size() + 2);
        write_i16(bytes, bytes.size() - 2, static_cast<std::int16_t>(objects.size()));
        for (const ObjectRecord& o : objects) {
            const std::size_t at = bytes.size();
            bytes.resize(at + ObjectRecord::kSize);
            o.write(bytes, at);
        }
        bytes.insert(bytes.end(), info_lead.begin(), info_lead.end());
        bytes.insert(bytes.end(), info_section.begin(), info_section.end());
        return bytes;
    }
};

}  // namespace rb::testing
