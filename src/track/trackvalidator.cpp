#include "trackvalidator.h"

#include "bytefields.h"
#include "tracklayout.h"

namespace rb {

namespace {

bool has_version_and_tag(std::span<const std::uint8_t> document) {
    // Bytes beyond the document are not part of the file: a file too short
    // to hold the version or the tag does not have them.
    if (document.size() < layout::kFormatVersionOffset + 2 ||
        read_i16(document, layout::kFormatVersionOffset) != layout::kFormatVersion) {
        return false;
    }
    if (document.size() < layout::kTagOffset + 2) {
        return false;
    }
    // Compared character by character; a zero byte or a lower-case letter
    // differs from the tag.
    return read_u8(document, layout::kTagOffset) == layout::kTag[0] &&
           read_u8(document, layout::kTagOffset + 1) == layout::kTag[1];
}

}  // namespace

TrackValidation validate_track(std::span<const std::uint8_t> document) {
    TrackValidation result;
    if (!has_version_and_tag(document)) {
        result.verdict = TrackVerdict::kWrongVersion;
        return result;
    }
    result.verdict = TrackVerdict::kDamaged;
    const auto length = static_cast<std::int64_t>(document.size());
    if (length < static_cast<std::int64_t>(layout::kHeaderSize) ||
        length > static_cast<std::int64_t>(layout::kMaxDocumentLength)) {
        return result;
    }

    DerivedPositions p;
    p.scale_divisor = read_u8(document, layout::kScaleDivisorOffset);
    p.water_level = read_u8(document, layout::kWaterLevelOffset);
    p.run_count = read_i32(document, layout::kRunCountOffset);
    // Every size conversion of the object overlay divides by the scale.
    if (p.scale_divisor == 0 || p.run_count < 0) {
        return result;
    }
    p.height_grid_position = layout::kHeightGridBase + 2 * static_cast<std::int64_t>(p.run_count);
    p.object_table_position = layout::kObjectTableBase + 2 * static_cast<std::int64_t>(p.run_count);
    // The run pairs and the height grid end where the object table begins;
    // the count itself must fit too.
    if (p.object_table_position + static_cast<std::int64_t>(layout::kObjectCountSize) > length) {
        return result;
    }
    // A negative count (bit 15 set) is a table without records: the track
    // is drawn without objects, and nothing can be inserted behind it.
    p.object_count = read_i16(document, static_cast<std::size_t>(p.object_table_position));
    if (p.tail_position() > length) {
        return result;
    }
    // The info section may begin before the tail (inside the header, the
    // height grid or the object table): the track is drawn and saved as it
    // is, but no block can go in behind it (see TrackDocument).
    p.info_section_position = read_u32(document, layout::kInfoOffsetOffset);
    if (static_cast<std::int64_t>(p.info_section_position) > length) {
        return result;
    }
    result.verdict = TrackVerdict::kValid;
    result.positions = p;
    return result;
}

}  // namespace rb
