/*
 * Leads a load or a save from the chosen path to the track document and keeps two pieces of state
 * between calls: the folder for the next open dialog and the last-saved path. A successful save
 * sets that path, a successful load clears it, and saving again uses it or falls back to the
 * dialog.
 */
#include "trackdialogs.h"

#include "dialogpaths.h"
#include "track/messages.h"
#include "track/pathtext.h"
#include "track/windowsnames.h"

namespace rb::shell {

namespace {
// A target of the bare extension is what a cancelled dialog leaves.
constexpr std::size_t kCancelledTargetLength = 4;

std::string_view windows_name_message(windowsnames::Problem problem) {
    switch (problem) {
        case windowsnames::Problem::kTrailingDotOrSpace:
            return TrackDialogs::kTrailingDotOrSpace;
        case windowsnames::Problem::kDeviceName:
            return TrackDialogs::kDeviceName;
        case windowsnames::Problem::kRefusedCharacter:
        // kNone shares this branch only to complete the switch: save() asks for a text only after
        // finding a problem.
        case windowsnames::Problem::kNone:
            break;
    }
    return TrackDialogs::kRefusedCharacter;
}
}  // namespace

bool TrackDialogs::load(TrackDocument& document, PathChooser& chooser, FileAccess& files,
                        MessageSink& log) {
    const std::string chosen = choose_open_path(chooser);
    // A cancel returns before load_path, so the start folder stays as it was.
    if (chosen.empty()) {
        return false;
    }
    return load_path(document, chosen, files, log);
}

std::string TrackDialogs::choose_open_path(PathChooser& chooser) const {
    return chooser.choose_open_path({std::string(kOpenTitle), start_folder_,
                                     std::string(kOpenFilterDescription),
                                     std::string(kTrackFilterPattern)});
}

bool TrackDialogs::load_path(TrackDocument& document, const std::string& path, FileAccess& files,
                             MessageSink& log) {
    const bool loaded = document.load_whole(path, files, log);
    // Read after load_whole, so that it tells of this attempt. Other failed loads still move the
    // start folder.
    const TrackDocument::LoadOutcome outcome = document.last_load();
    if (outcome != TrackDocument::LoadOutcome::kTooLarge &&
        outcome != TrackDocument::LoadOutcome::kNotRegular) {
        start_folder_ = pathtext::path_part(path, files.path_style());
    }
    // After a failed load the earlier track is still the document, so its last-saved path must
    // stay for save_again.
    if (loaded) {
        last_saved_path_.clear();
    }
    return loaded;
}

bool TrackDialogs::save(const TrackDocument& document, PathChooser& chooser, FileAccess& files,
                        MessageSink& log) {
    if (!document.has_track()) {
        // The buffer holds no file's bytes: there is nothing to save.
        log.add_message(messages::kNoTrack);
        return false;
    }
    const std::string chosen = chooser.choose_save_path(
        {std::string(kSaveTitle), default_save_path(document.loaded_path(), document.path_style()),
         std::string(kSaveFilterDescription), std::string(kTrackFilterPattern)});
    // An ambiguous choice also comes back empty. It has to be told apart here, before the
    // extension is added, or it would end as a silent cancel.
    if (chosen.empty() && chooser.last_choice_ambiguous()) {
        log.add_message(messages::kAmbiguousName);
        return false;
    }
    const std::string target = with_trk_extension(chosen);
    // An empty choice has become ".trk", 4 characters, and stops here; "a.trk" has 5 and goes on.
    if (target.size() <= kCancelledTargetLength) {
        return false;
    }
    // A name Windows would write as another file, or as none: refused
    // before anything is made, saying why.
    if (files.path_style() == PathStyle::kWindows) {
        const windowsnames::NameCheck name = windowsnames::check(target);
        if (name.problem != windowsnames::Problem::kNone) {
            log.add_message(windows_name_message(name.problem));
            return false;
        }
    }
    if (!document.save_to(target, files, log).ok) {
        return false;
    }
    // Set only once the file is written: a failed save leaves the earlier path for save_again.
    last_saved_path_ = target;
    return true;
}

bool TrackDialogs::save_again(const TrackDocument& document, PathChooser& chooser,
                              FileAccess& files, MessageSink& log) {
    // A path here means that save() has already found a track, so that check is not repeated. A
    // failed write keeps the path, and the next call tries it again.
    if (last_saved_path_.empty()) {
        return save(document, chooser, files, log);
    }
    // A path a save took: its name has passed the check above.
    return document.save_to(last_saved_path_, files, log).ok;
}

}  // namespace rb::shell
