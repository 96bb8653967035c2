#include "trackdocument.h"

#include <cstring>

#include "bytefields.h"
#include "messages.h"
#include "objectrecord.h"
#include "pathtext.h"
#include "tracklayout.h"
#include "trackvalidator.h"

namespace rb {

TrackDocument::TrackDocument()
    : buffer_(layout::kTrackBufferSize),
      spare_(layout::kTrackBufferSize),
      document_length_(layout::kTrackBufferSize) {}

std::span<std::uint8_t> TrackDocument::preview_work_area() {
    return std::span<std::uint8_t>(buffer_).subspan(layout::kPreviewWorkAreaOffset);
}

void TrackDocument::load_path(const std::string& path, FileAccess& files, MessageSink& log) {
    last_load_ = LoadOutcome::kNotOpened;
    last_load_error_.clear();
    if (path.empty()) {
        follow_path(path, files.path_style());  // names no file: nothing to open
        return;
    }
    OpenedFile opened = files.open_for_reading(path);
    last_load_error_ = opened.error;
    auto& file = opened.file;
    if (!file) {
        if (opened.not_regular) {
            // Nothing was read: the track held before stays, under its name.
            last_load_ = LoadOutcome::kNotRegular;
            log.add_message(messages::kUnreadable);
            return;
        }
        // As the empty path: the buffer and the document length stay as
        // they were.
        follow_path(path, files.path_style());
        return;
    }
    const std::uint64_t length = file->length();
    if (length > layout::kMaxDocumentLength) {
        // Reading it would run into the preview work area: nothing is read,
        // and the track held before stays, under its name.
        last_load_ = LoadOutcome::kTooLarge;
        log.add_message(messages::kTooLarge);
        return;
    }
    follow_path(path, files.path_style());
    const auto dest = std::span<std::uint8_t>(buffer_).first(static_cast<std::size_t>(length));
    const std::int64_t read = file->read_from_start(dest);
    if (read != static_cast<std::int64_t>(length)) {
        // The front of the buffer may already hold part of the file; keep
        // only what was really read. Those bytes are not the file, so there
        // is no track to save.
        document_length_ = read > 0 ? static_cast<std::size_t>(read) : 0;
        last_load_ = LoadOutcome::kUnreadable;
        holding_ = Holding::kNoFile;
        log.add_message(messages::kUnreadable);
        return;
    }
    document_length_ = static_cast<std::size_t>(length);
    last_load_ = LoadOutcome::kRead;
    holding_ = Holding::kFile;
}

void TrackDocument::follow_path(const std::string& path, PathStyle style) {
    loaded_path_ = path;
    path_style_ = style;
}

bool TrackDocument::validate(MessageSink& log) {
    // The load has already said why in these cases. After a load that read
    // nothing the track held before, if any, is still whole and in use;
    // after a failed read the buffer holds no file and never passed.
    if (last_load_ == LoadOutcome::kTooLarge || last_load_ == LoadOutcome::kNotRegular ||
        last_load_ == LoadOutcome::kUnreadable) {
        return true;
    }
    const bool whole_file = has_track();
    const TrackValidation checked = validate_track(document());
    switch (checked.verdict) {
        case TrackVerdict::kValid:
            positions_ = checked.positions;
            holding_ = whole_file ? Holding::kValidFile : Holding::kValidPart;
            return false;
        case TrackVerdict::kWrongVersion:
            log.add_message(messages::kWrongVersion);
            break;
        case TrackVerdict::kDamaged:
            log.add_message(messages::kDamaged);
            break;
    }
    holding_ = whole_file ? Holding::kFile : Holding::kNoFile;
    return true;
}

bool TrackDocument::load_whole(const std::string& path, FileAccess& files, MessageSink& log) {
    if (path.empty()) {
        return false;
    }
    // What the shown track is, to put back when the file is refused; its
    // bytes stay untouched in the other buffer meanwhile.
    const std::size_t kept_length = document_length_;
    const DerivedPositions kept_positions = positions_;
    const std::string kept_path = loaded_path_;
    const PathStyle kept_style = path_style_;
    const Holding kept_holding = holding_;
    buffer_.swap(spare_);
    load_path(path, files, log);
    bool passed = false;
    if (last_load_ == LoadOutcome::kNotOpened) {
        log.add_message(messages::kUnreadable);
    } else if (last_load_ == LoadOutcome::kRead) {
        passed = !validate(log);
    }
    if (passed) {
        return true;
    }
    buffer_.swap(spare_);
    document_length_ = kept_length;
    positions_ = kept_positions;
    loaded_path_ = kept_path;
    path_style_ = kept_style;
    holding_ = kept_holding;
    return false;
}

bool TrackDocument::remove_round_office_block(std::size_t insertion_point) {
    if (!holds_valid_track() || positions_.object_count < layout::kRoundOfficeBlockRecords ||
        insertion_point + layout::kRoundOfficeBlockBytes != this->insertion_point() ||
        this->insertion_point() > document_length_) {
        return false;
    }
    const std::size_t tail = insertion_point + layout::kRoundOfficeBlockBytes;
    std::memmove(buffer_.data() + insertion_point, buffer_.data() + tail, document_length_ - tail);
    document_length_ -= layout::kRoundOfficeBlockBytes;
    positions_.object_count -= layout::kRoundOfficeBlockRecords;
    write_i16(buffer_, static_cast<std::size_t>(positions_.object_table_position),
              positions_.object_count);
    positions_.info_section_position -= static_cast<std::uint32_t>(layout::kRoundOfficeBlockBytes);
    write_u32(buffer_, layout::kInfoOffsetOffset, positions_.info_section_position);
    return true;
}

// Inserting a round office block: 21 kind-13 records appended to the object
// table, the tail moved 168 bytes further on.
bool TrackDocument::insert_round_office_block(int px, int py, MessageSink& log) {
    if (!holds_valid_track()) {
        return false;
    }
    if (positions_.object_count < 0) {
        // The track is drawn without objects, but its count cannot take 21
        // more: counted from a negative count, the insertion point, 8 bytes
        // a record behind the count, lies in front of the object table.
        log.add_message(messages::kDamaged);
        return false;
    }
    if (!positions_.info_in_tail()) {
        // The info section lies in front of the insertion point and would
        // not move with the tail: adding 168 to its offset would point it
        // at other bytes, leaving it would point it into the new records.
        log.add_message(messages::kInfoBeforeObjects);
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

// Saving: the first document-length bytes of the buffer, written the safe
// way under the given name; nothing while no file's whole bytes are held.
FileResult TrackDocument::save_to(const std::string& target, FileAccess& files,
                                  MessageSink& log) const {
    if (!has_track()) {
        log.add_message(messages::kNoTrack);
        return {false, "no track loaded"};
    }
    const std::string name = pathtext::file_part(target, files.path_style());
    FileResult written = files.replace_file(target, document());
    if (written.ok) {
        log.add_message(messages::saved(name));
    } else if (written.in_place && written.old_copy_left) {
        log.add_message(messages::saved_old_copy_left(name, written.error));
    } else if (written.in_place) {
        log.add_message(messages::saved_not_synced(name, written.error));
    } else {
        log.add_message(messages::not_saved(name));
    }
    return written;
}

}  // namespace rb
