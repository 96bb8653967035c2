// Whether Windows writes a file under exactly the path given, part by
// part: a part that ends in a dot or a space (Windows drops them, so
// "x.trk. ." would be x.trk), a reserved device name as any part (CON,
// PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to COM9 and LPT0 to LPT9, the
// superscript digits too, in any case, with or without an extension:
// "con.trk" is the console), and a character Windows refuses in a name
// (< > : " | ? *, bytes 1 to 31; a colon only in a drive letter) each
// mean another file, or none. The drive, a UNC server and share and the
// \\?\ and \\.\ prefixes are not names. No failure.
#pragma once

#include <string>
#include <string_view>

namespace rb::windowsnames {

enum class Problem { kNone, kTrailingDotOrSpace, kDeviceName, kRefusedCharacter };

struct NameCheck {
    Problem problem = Problem::kNone;
    std::string part;  // the part of the path it is in
};

NameCheck check(std::string_view utf8_path);

// Why, in English, for the command line: "dots... ends in a dot or a
// space, which Windows drops".
std::string english_reason(const NameCheck& check);

}  // namespace rb::windowsnames
