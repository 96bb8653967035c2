// The process's current directory as the system spells it (UTF-16), and
// putting it back. No throw; an empty text when the system cannot say.
#pragma once

#include <string>

namespace rb::platform::win32 {

std::wstring current_directory();

// SetCurrentDirectoryW; false when the folder cannot be made current.
bool set_current_directory(const std::wstring& folder);

}  // namespace rb::platform::win32
