// The open-file and save-file dialogs: Qt's own widget-based file dialog,
// owned by and modal to the main window. The result is the chosen or
// typed path exactly (no extension added), as the bytes of the file's
// name, or the empty text on a cancel; the proposed name, accepted as it
// was, is its own bytes; a name shown lossily (not UTF-8) that cannot be
// traced back to one file's bytes is not accepted (the dialog stays open),
// and one that stands for several closes the save dialog with no choice
// (last_choice_ambiguous() then says so); replacing a file is never asked about; the folder of
// the result must exist; the process's current directory is left as it
// was. Nothing is remembered between dialogs or runs: Qt's dialog would
// keep its history and last folder in a settings file, which is not
// written.
#pragma once

#include "shell/pathchooser.h"

class QWidget;

namespace rb::platform::qt {

class QtPathChooser final : public PathChooser {
public:
    // owner: the window the dialogs belong to and block; may be null.
    explicit QtPathChooser(QWidget* owner = nullptr);
    void set_owner(QWidget* owner) { owner_ = owner; }

    std::string choose_open_path(const FileDialogRequest& request) override;
    std::string choose_save_path(const FileDialogRequest& request) override;
    bool last_choice_ambiguous() const override { return last_ambiguous_; }

private:
    std::string choose(const FileDialogRequest& request, bool saving);

    QWidget* owner_;
    bool last_ambiguous_ = false;
};

}  // namespace rb::platform::qt
