// Inserting a round office block: 21 kind-13 records appended to the object
// table, the tail moved 168 bytes further on.
#include <cstring>

#include "bytefields.h"
#include "messages.h"
#include "objectrecord.h"
#include "trackdocument.h"
#include "tracklayout.h"

namespace rb {

bool TrackDocument::insert_round_office_block(int px, int py, MessageSink& log) {
    if (!holds_valid_track_) {
        return false;
    }
    if (positions_.object_count < 0) {
        // The track is drawn without objects, but its count cannot take 21
        // more: counted from a negative count, the insertion point, 8 bytes
        // a record behind the count, lies in front of the object table.
        log.add_message(messages::kDamaged);
        return false;
    }
    const auto insertion_point = static_cast<std::size_t>(positions_.tail_position());
    if (insertion_point > document_length_) {
        // Cannot happen for a validated document; never move what is not there.
        return false;
    }
    if (document_length_ + layout::kRoundOfficeBlockBytes > layout::kMaxDocumentLength ||
        positions_.object_count + layout::kRoundOfficeBlockRecords > layout::kMaxObjectCount) {
        log.add_message(messages::kNoRoom);
        return false;
    }

    // One overlapping move of the tail, from the insertion point to the end.
    std::memmove(buffer_.data() + insertion_point + layout::kRoundOfficeBlockBytes,
                 buffer_.data() + insertion_point, document_length_ - insertion_point);
    document_length_ += layout::kRoundOfficeBlockBytes;

    // The 16-bit fields keep the low 16 bits of the position.
    const TrackPoint at = track_point_of_click(px, py);
    ObjectRecord record{object_kind::kOfficeBlock, static_cast<std::int16_t>(at.x),
                        static_cast<std::int16_t>(at.y)};
    for (int i = 0; i < layout::kRoundOfficeBlockRecords; ++i) {
        record.angle = static_cast<std::uint8_t>(i * layout::kRoundOfficeBlockAngleStep);
        record.write(buffer_, insertion_point + static_cast<std::size_t>(i) * ObjectRecord::kSize);
    }

    positions_.object_count += layout::kRoundOfficeBlockRecords;
    write_i16(buffer_, static_cast<std::size_t>(positions_.object_table_position),
              positions_.object_count);
    positions_.info_section_position += layout::kRoundOfficeBlockBytes;
    write_u32(buffer_, layout::kInfoOffsetOffset, positions_.info_section_position);
    return true;
}

}  // namespace rb
