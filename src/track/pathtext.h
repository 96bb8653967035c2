// The text operations on paths and names that loading, saving and the
// track caption rely on. Which characters separate folders depends on the
// path style: on Windows slash and backslash alike, and a double quote
// cannot be part of a name; on POSIX systems only the slash, and every
// other byte belongs to a name. Pure text work; no failure.
#pragma once

#include <string>
#include <string_view>

#include "pathstyle.h"

namespace rb::pathtext {

// The text after the last separator (the whole text when there is none).
// Windows style: a leading double quote is skipped and a later one ends
// the part.
std::string file_part(std::string_view path, PathStyle style);

// The text up to and including the last separator; empty when there is
// none.
std::string path_part(std::string_view path, PathStyle style);

// The text before the first occurrence of separator; the whole text when it
// does not occur.
std::string first_field(std::string_view text, char separator);

// The last n bytes of text; the whole text when it is shorter.
std::string_view right(std::string_view text, std::size_t n);

// ASCII letters A to Z turned into a to z.
std::string lower_ascii(std::string_view text);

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

}  // namespace rb::pathtext
