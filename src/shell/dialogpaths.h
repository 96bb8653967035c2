// The text rules of the file dialogs: the name the save dialog proposes,
// the extension a chosen save name gets, where a dialog starts for an
// initial path, and the folder the first open dialog starts in. Pure text
// work; no failure.
#pragma once

#include <string>
#include <string_view>

#include "track/pathstyle.h"

namespace rb::shell {

// The base name of a saved track: the file part of the loaded path before
// its first ".", with "_x" appended unless it already ends in exactly "_x".
std::string save_base_name(std::string_view loaded_path, PathStyle style);

// The path the save dialog proposes: the loaded path's folder, then the
// base name and ".trk".
std::string default_save_path(std::string_view loaded_path, PathStyle style);

// The dialog's result with ".trk" appended unless it already ends in
// ".trk" in any mix of cases.
std::string with_trk_extension(std::string_view chosen_path);

// Where a file dialog starts for an initial path: the folder up to and
// including the last separator (empty: the system's default folder), and
// the name after it for the file-name box, left empty when it holds a byte
// the box cannot take: a control character, DEL or one of forbidden.
struct DialogStart {
    std::string folder;
    std::string file_name;
    bool operator==(const DialogStart&) const = default;
};
DialogStart dialog_start(std::string_view initial_path, char separator, std::string_view forbidden);

// The folder text with separator appended unless it already ends in it or
// in a slash (a slash separates folders in both styles).
std::string with_trailing_separator(std::string_view folder, char separator);

}  // namespace rb::shell
