// Saving the track: the first document-length bytes of the buffer, written
// the safe way under the given name; nothing while no load has read a file.
#include "messages.h"
#include "pathtext.h"
#include "trackdocument.h"

namespace rb {

FileResult TrackDocument::save_to(const std::string& target, FileAccess& files,
                                  MessageSink& log) const {
    if (!has_track_) {
        log.add_message(messages::kNoTrack);
        return {false, "no track loaded"};
    }
    const std::string name = pathtext::file_part(target, files.path_style());
    FileResult written = files.replace_file(target, document());
    log.add_message(written.ok ? messages::saved(name) : messages::not_saved(name));
    return written;
}

}  // namespace rb
