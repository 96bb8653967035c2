// Our UTF-8 paths as the Win32 file calls take them. A path is made
// absolute (GetFullPathNameW: slashes become backslashes, "." and ".." go)
// and given the \\?\ prefix, so that no MAX_PATH limit of 260 applies:
// every path Windows' file systems can hold works, up to the system's
// 32,767 UTF-16 units; a longer one is refused with a message, never cut.
// Device names (NUL, CON, \\.\...) stay as the system spells them, so they
// still name the device and the callers can refuse it.
#pragma once

#include <string>
#include <string_view>

namespace rb::platform::win32 {

// The longest path the extended-length form can hold, in UTF-16 units.
inline constexpr std::size_t kMaxSystemPathUnits = 32'767;

struct SystemPath {
    std::wstring path;  // empty when refused
    std::string error;  // why, when refused
};

SystemPath to_system_path(std::string_view utf8_path);

// A path as the open dialog hands back the same file's: absolute, with
// backslashes, "." and ".." gone (GetFullPathNameW; a UNC path stays one),
// without the \\?\ prefix. A path in the system's own spelling already (\\?\,
// \\.\), or one that cannot be made so (not UTF-8, a zero, longer than the
// system allows), is returned as it is.
std::string full_path_text(std::string_view utf8_path);

// The folder of a full system path, with its trailing backslash ("" when it
// has none).
std::wstring folder_of(const std::wstring& system_path);

}  // namespace rb::platform::win32
