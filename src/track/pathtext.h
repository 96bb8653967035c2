// The text operations on paths and names that loading, saving and the
// track caption rely on. Separators are slash and backslash alike.
#pragma once

#include <string>
#include <string_view>

namespace rb::pathtext {

// The text after the last slash or backslash (the whole text when there is
// none); a leading double quote is skipped and a later one ends the part.
std::string file_part(std::string_view path);

// The text up to and including the last slash or backslash; empty when
// there is none.
std::string path_part(std::string_view path);

// The text before the first occurrence of separator; the whole text when it
// does not occur.
std::string first_field(std::string_view text, char separator);

// The last n bytes of text; the whole text when it is shorter.
std::string_view right(std::string_view text, std::size_t n);

// ASCII letters A to Z turned into a to z.
std::string lower_ascii(std::string_view text);

// The base name of a saved track: the file part of the loaded path before
// its first ".", with "_x" appended unless it already ends in exactly "_x".
std::string save_base_name(std::string_view loaded_path);

// The path the save dialog proposes: the loaded path's folder, then the
// base name and ".trk".
std::string default_save_path(std::string_view loaded_path);

// The dialog's result with ".trk" appended unless it already ends in
// ".trk" in any mix of cases.
std::string with_trk_extension(std::string_view chosen_path);

// The folder text with a separator appended when it does not end in one.
std::string with_trailing_separator(std::string_view folder, char separator);

}  // namespace rb::pathtext
