// The open and save dialogs in the page: the browser's file picker for
// loading (the file is read into the page's files before the choice
// returns), and for saving the save picker where the browser has one
// (proposing the file part of the initial path; the browser asks before it
// replaces a file), elsewhere a download of that name without a dialog.
// Both wait asynchronously: the page keeps running. No failure: a picker
// that cannot be shown is a cancel, a save picker that fails otherwise
// leaves the download.
#pragma once

#include "shell/controlinput.h"
#include "shell/pathchooser.h"

namespace rb::platform::web {

class WebPathChooser final : public PathChooser {
public:
    // pairing learns of every dialog shown.
    explicit WebPathChooser(shell::PressPairing& pairing) : pairing_(pairing) {}
    std::string choose_open_path(const FileDialogRequest& request) override;
    std::string choose_save_path(const FileDialogRequest& request) override;

private:
    shell::PressPairing& pairing_;
};

}  // namespace rb::platform::web
