// The open-file and save-file dialogs of Windows: GetOpenFileNameW and
// GetSaveFileNameW with OFN_EXPLORER, OFN_PATHMUSTEXIST, OFN_NOCHANGEDIR
// and OFN_HIDEREADONLY (no OFN_FILEMUSTEXIST: a typed name of a file that
// does not exist is returned), the save dialog also with
// OFN_OVERWRITEPROMPT (Windows asks before an existing file is replaced;
// "no" goes back to the dialog), owned by and modal to the main window, with the request's
// title and one filter entry, selected. The initial path is split at its
// last backslash into the starting folder and the file-name box. The
// result is the chosen or typed path exactly (no extension added), or the
// empty text on a cancel or a failure. Paths are limited to 259
// characters: the dialog refuses a longer one with a message and stays
// open. The path buffer holds every path Windows allows (32,767 UTF-16
// units) all the same, and an answer that does not fit it is refused with
// the same message and comes back empty, never cut. The process's
// current directory is the same after a dialog as before it, also where
// Windows does not honour OFN_NOCHANGEDIR (the open-file dialog).
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "shell/pathchooser.h"
#include "win32filedialogcalls.h"
#include "win32longpathguard.h"
#include "win32path.h"

namespace rb::platform::win32 {

class Win32PathChooser final : public PathChooser {
public:
    static constexpr DWORD kFlags =
        OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    // A save asks before it replaces a file, with the system's question.
    static constexpr DWORD kSaveFlags = kFlags | OFN_OVERWRITEPROMPT;
    // Units of the path buffer: the longest path plus its terminating NUL.
    static constexpr std::size_t kPathUnits = kMaxSystemPathUnits + 1;
    // What the user is told when the path does not fit.
    static constexpr const wchar_t* kTooLong = kPathTooLong;

    explicit Win32PathChooser(FileDialogCalls& calls = system_file_dialog_calls())
        : calls_(calls) {}
    // The window the dialogs belong to and disable while open; may be null.
    void set_owner(HWND owner) { owner_ = owner; }

    std::string choose_open_path(const FileDialogRequest& request) override;
    std::string choose_save_path(const FileDialogRequest& request) override;

private:
    std::string choose(const FileDialogRequest& request, bool saving);

    FileDialogCalls& calls_;
    HWND owner_ = nullptr;
};

}  // namespace rb::platform::win32
