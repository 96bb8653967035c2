// The text operations on paths and names that loading, saving, the track
// caption and the CLI rely on. Which characters separate folders depends on the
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

}  // namespace rb::pathtext
