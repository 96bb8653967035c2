// Our text is UTF-8; Win32 wants UTF-16. Every Win32 call of the backend
// converts here, in one place. A Windows file name may hold an unpaired
// surrogate, which UTF-8 cannot spell: such a unit is carried as the three
// bytes UTF-8 would give its code point (the "WTF-8" rule), so every name
// Windows hands us converts back to exactly the same name. No function here
// throws or calls the system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rb::platform::win32 {

// The UTF-16 text of utf8; none when utf8 is not well-formed (a stray
// byte, an overlong or cut-off sequence, a code point past U+10FFFF, or a
// surrogate pair spelt as two three-byte units). For names of files, which
// must never turn into another name.
std::optional<std::wstring> to_utf16(std::string_view utf8);

// The same, with U+FFFD for each byte that is not well-formed: for text that
// is only shown.
std::wstring to_utf16_lossy(std::string_view utf8);

// The UTF-8 text of utf16; an unpaired surrogate becomes its three bytes.
std::string to_utf8(std::wstring_view utf16);

}  // namespace rb::platform::win32
