#include "trackdocument.h"

#include "messages.h"
#include "tracklayout.h"
#include "trackvalidator.h"

namespace rb {

TrackDocument::TrackDocument()
    : buffer_(layout::kTrackBufferSize, 0), document_length_(layout::kTrackBufferSize) {}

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
    holds_valid_track_ = false;
    const auto dest = std::span<std::uint8_t>(buffer_).first(static_cast<std::size_t>(length));
    const std::int64_t read = file->read_from_start(dest);
    if (read != static_cast<std::int64_t>(length)) {
        // The front of the buffer may already hold part of the file; keep
        // only what was really read. Those bytes are not the file, so there
        // is no track to save.
        document_length_ = read > 0 ? static_cast<std::size_t>(read) : 0;
        last_load_ = LoadOutcome::kUnreadable;
        has_track_ = false;
        log.add_message(messages::kUnreadable);
        return;
    }
    document_length_ = static_cast<std::size_t>(length);
    last_load_ = LoadOutcome::kRead;
    has_track_ = true;
}

void TrackDocument::follow_path(const std::string& path, PathStyle style) {
    loaded_path_ = path;
    path_style_ = style;
}

bool TrackDocument::validate(MessageSink& log) {
    invalid_ = false;
    // The load has already said why in these cases.
    if (last_load_ == LoadOutcome::kTooLarge || last_load_ == LoadOutcome::kNotRegular) {
        // Nothing was read: nothing is drawn anew, and the track held
        // before, if any, is still whole.
        invalid_ = true;
        return invalid_;
    }
    if (last_load_ == LoadOutcome::kUnreadable) {
        invalid_ = true;
        holds_valid_track_ = false;
        return invalid_;
    }
    const TrackValidation checked = validate_track(document());
    switch (checked.verdict) {
        case TrackVerdict::kValid:
            positions_ = checked.positions;
            holds_valid_track_ = true;
            break;
        case TrackVerdict::kWrongVersion:
            invalid_ = true;
            holds_valid_track_ = false;
            log.add_message(messages::kWrongVersion);
            break;
        case TrackVerdict::kDamaged:
            invalid_ = true;
            holds_valid_track_ = false;
            log.add_message(messages::kDamaged);
            break;
    }
    return invalid_;
}

}  // namespace rb
