// "Ask for a path, then load or save": the open-file dialog "Datei wählen"
// and the save-file dialog "Save Track" with their filters, the folder the
// open dialog starts in, the name the save dialog proposes and what a
// cancel does, in front of the track document, which loads and saves
// given a path.
#pragma once

#include <string>
#include <string_view>

#include "pathchooser.h"
#include "track/fileaccess.h"
#include "track/messagesink.h"
#include "track/trackdocument.h"

namespace rb::shell {

class TrackDialogs {
public:
    static constexpr std::string_view kOpenTitle = "Datei wählen";
    static constexpr std::string_view kOpenFilterDescription = "trk";
    static constexpr std::string_view kSaveTitle = "Save Track";
    static constexpr std::string_view kSaveFilterDescription = "KV Track (*.trk)";
    static constexpr std::string_view kTrackFilterPattern = "*.trk";
    // A save name Windows would write as another file or as none.
    static constexpr std::string_view kTrailingDotOrSpace =
        "Problem: Name endet auf Punkt oder Leerzeichen, nicht gespeichert";
    static constexpr std::string_view kDeviceName = "Problem: Gerätename, nicht gespeichert";
    static constexpr std::string_view kRefusedCharacter =
        "Problem: Zeichen im Namen nicht erlaubt, nicht gespeichert";

    // start_folder is where the first open-file dialog starts.
    explicit TrackDialogs(std::string start_folder) : start_folder_(std::move(start_folder)) {}

    // Lets the user choose a track and loads it as load_path does; a
    // cancel changes nothing and says nothing (false).
    bool load(TrackDocument& document, PathChooser& chooser, FileAccess& files, MessageSink& log);
    // The open dialog's choice: the path, or the empty text for a cancel.
    std::string choose_open_path(PathChooser& chooser) const;
    // Loads a path as a choice in the open dialog loads it, wherever it
    // came from (the dialog, the command line, a drop), all or nothing
    // (see TrackDocument::load_whole): true when the file became the
    // document. The next open dialog starts in the path's folder, but not
    // when a file is there and was not read (too large, a pipe or a
    // device): then it starts where it did. A track that became the
    // document has not been saved yet: no last-saved path.
    bool load_path(TrackDocument& document, const std::string& path, FileAccess& files,
                   MessageSink& log);

    // Proposes the loaded name with "_x" in the loaded file's folder, adds
    // ".trk" to a chosen name without it, and saves the document there.
    // Before any load has read a file: "Problem: kein Track geladen", no
    // dialog. A cancel (a chosen name of the bare extension) writes nothing.
    // True when the file now holds the document, flushed.
    // A save that wrote the file makes its path the last-saved path.
    bool save(const TrackDocument& document, PathChooser& chooser, FileAccess& files,
              MessageSink& log);
    // Saves again to the last-saved path, without a dialog and without the
    // overwrite question (the user chose that file for this track), with
    // the same log line; before any save of this track, as save does.
    bool save_again(const TrackDocument& document, PathChooser& chooser, FileAccess& files,
                    MessageSink& log);

    const std::string& start_folder() const { return start_folder_; }
    // Where this track was last saved; empty before its first save.
    const std::string& last_saved_path() const { return last_saved_path_; }

private:
    std::string start_folder_;
    std::string last_saved_path_;
};

}  // namespace rb::shell
