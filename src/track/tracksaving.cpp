// Saving the track: the first document-length bytes of the buffer, written
// the safe way under the proposed or chosen name; nothing while no load has
// read a file.
#include "messages.h"
#include "pathtext.h"
#include "trackdocument.h"

namespace rb {

namespace {
const char* const kSaveDialogTitle = "Save Track";
const char* const kSaveFilterDescription = "KV Track (*.trk)";
const char* const kTrackFilterPattern = "*.trk";
// A target of the bare extension is what a cancelled dialog leaves.
constexpr std::size_t kCancelledTargetLength = 4;
}  // namespace

void TrackDocument::save(PathChooser& chooser, FileAccess& files, MessageSink& log) {
    if (!has_track_) {
        // The buffer holds no file's bytes: there is nothing to save.
        log.add_message(messages::kNoTrack);
        return;
    }
    const std::string chosen = chooser.choose_save_path(
        {kSaveDialogTitle, pathtext::default_save_path(loaded_path_, path_style_),
         kSaveFilterDescription, kTrackFilterPattern});
    if (chosen.empty() && chooser.last_choice_ambiguous()) {
        log.add_message(messages::kAmbiguousName);
        return;
    }
    const std::string target = pathtext::with_trk_extension(chosen);
    if (target.size() <= kCancelledTargetLength) {
        return;
    }
    save_to(target, files, log);
}

FileResult TrackDocument::save_to(const std::string& target, FileAccess& files,
                                  MessageSink& log) const {
    if (!has_track_) {
        log.add_message(messages::kNoTrack);
        return {false, "no track loaded"};
    }
    const std::string name = pathtext::file_part(target, files.path_style());
    FileResult written = files.replace_file(target, document());
    if (written.ok) {
        log.add_message(messages::saved(name));
    } else if (written.in_place) {
        log.add_message(messages::saved_not_synced(name, written.error));
    } else {
        log.add_message(messages::not_saved(name));
    }
    return written;
}

}  // namespace rb
