// Cutting a UTF-8 text to a number of characters without splitting one.
// A byte that does not begin a well-formed sequence counts as one
// character of its own, so any byte string is cut safely.
#pragma once

#include <cstddef>
#include <string_view>

namespace rb::shell {

// The first max_characters characters of text (all of it when shorter).
std::string_view utf8_prefix(std::string_view text, std::size_t max_characters);

// The number of bytes of the character that starts at text[0] (1 for a
// malformed or cut-off sequence); text must not be empty.
std::size_t utf8_character_length(std::string_view text);

}  // namespace rb::shell
