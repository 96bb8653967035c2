// How the shell asks the user for a path: the open-file and save-file
// dialogs of the desktop tool, a script in tests. An empty result means the
// user cancelled.
#pragma once

#include <string>

namespace rb {

struct FileDialogRequest {
    std::string title;
    // Split at its last separator into the starting folder and the text of
    // the file-name box.
    std::string initial_path;
    std::string filter_description;
    std::string filter_pattern;
};

class PathChooser {
public:
    virtual ~PathChooser() = default;
    virtual std::string choose_open_path(const FileDialogRequest& request) = 0;
    virtual std::string choose_save_path(const FileDialogRequest& request) = 0;
    // Whether the last dialog chose nothing because the name accepted in it
    // stood for more than one file (a name shown alike for several byte
    // names); false after a cancel.
    virtual bool last_choice_ambiguous() const { return false; }
};

}  // namespace rb
