#include "trackdocument.h"

#include "messages.h"
#include "pathtext.h"
#include "tracklayout.h"
#include "trackvalidator.h"

namespace rb {

namespace {
const char* const kOpenDialogTitle = "Datei wählen";
const char* const kOpenFilterDescription = "trk";
const char* const kTrackFilterPattern = "*.trk";
}  // namespace

TrackDocument::TrackDocument(std::string remembered_folder)
    : buffer_(layout::kTrackBufferSize, 0),
      document_length_(layout::kTrackBufferSize),
      remembered_folder_(std::move(remembered_folder)) {}

std::span<std::uint8_t> TrackDocument::preview_work_area() {
    return std::span<std::uint8_t>(buffer_).subspan(layout::kPreviewWorkAreaOffset);
}

void TrackDocument::load(PathChooser& chooser, FileAccess& files, MessageSink& log) {
    const std::string chosen = chooser.choose_open_path(
        {kOpenDialogTitle, remembered_folder_, kOpenFilterDescription, kTrackFilterPattern});
    load_path(chosen, files, log);
}

void TrackDocument::load_path(const std::string& path, FileAccess& files, MessageSink& log) {
    loaded_path_ = path;
    remembered_folder_ = pathtext::path_part(loaded_path_);
    last_load_ = LoadOutcome::kNotOpened;

    last_load_error_.clear();
    if (path.empty()) {
        return;  // a cancelled dialog
    }
    OpenedFile opened = files.open_for_reading(path);
    last_load_error_ = opened.error;
    auto& file = opened.file;
    if (!file) {
        // As a cancel: the buffer and the document length stay as they were.
        return;
    }
    const std::uint64_t length = file->length();
    if (length > layout::kMaxDocumentLength) {
        // Reading it would run into the preview work area: nothing is read.
        last_load_ = LoadOutcome::kTooLarge;
        log.add_message(messages::kTooLarge);
        return;
    }
    const auto dest = std::span<std::uint8_t>(buffer_).first(static_cast<std::size_t>(length));
    const std::int64_t read = file->read_from_start(dest);
    if (read != static_cast<std::int64_t>(length)) {
        // The front of the buffer may already hold part of the file; keep
        // only what was really read, so a save never writes stale bytes as
        // if they were the file.
        document_length_ = read > 0 ? static_cast<std::size_t>(read) : 0;
        last_load_ = LoadOutcome::kUnreadable;
        holds_valid_track_ = false;
        log.add_message(messages::kUnreadable);
        return;
    }
    document_length_ = static_cast<std::size_t>(length);
    last_load_ = LoadOutcome::kRead;
    holds_valid_track_ = false;
}

bool TrackDocument::validate(MessageSink& log) {
    invalid_ = false;
    if (last_load_ == LoadOutcome::kTooLarge || last_load_ == LoadOutcome::kUnreadable) {
        // The load has already said why.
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
