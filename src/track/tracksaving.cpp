// Saving the track: the first document-length bytes of the buffer, written
// the safe way under the proposed or chosen name.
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
    const std::string chosen =
        chooser.choose_save_path({kSaveDialogTitle, pathtext::default_save_path(loaded_path_),
                                  kSaveFilterDescription, kTrackFilterPattern});
    const std::string target = pathtext::with_trk_extension(chosen);
    if (target.size() <= kCancelledTargetLength) {
        return;
    }
    save_to(target, files, log);
}

bool TrackDocument::save_to(const std::string& target, FileAccess& files, MessageSink& log) const {
    const std::string name = pathtext::file_part(target);
    if (!files.replace_file(target, document()).ok) {
        log.add_message(messages::not_saved(name));
        return false;
    }
    log.add_message(messages::saved(name));
    return true;
}

}  // namespace rb
