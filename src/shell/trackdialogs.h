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
    // device): then it starts where it did.
    bool load_path(TrackDocument& document, const std::string& path, FileAccess& files,
                   MessageSink& log);

    // Proposes the loaded name with "_x" in the loaded file's folder, adds
    // ".trk" to a chosen name without it, and saves the document there.
    // Before any load has read a file: "Problem: kein Track geladen", no
    // dialog. A cancel (a chosen name of the bare extension) writes nothing.
    // True when the file now holds the document, flushed.
    bool save(const TrackDocument& document, PathChooser& chooser, FileAccess& files,
              MessageSink& log) const;

    const std::string& start_folder() const { return start_folder_; }

private:
    std::string start_folder_;
};

}  // namespace rb::shell
