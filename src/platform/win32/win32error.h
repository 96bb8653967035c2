// The system's own words for a Win32 error code, as UTF-8 ("Access is
// denied"), for messages that tell the user why something failed.
#pragma once

#include <string>

namespace rb::platform::win32 {

// FormatMessageW's text for code without the trailing full stop and line
// break; "error N" when the system has no text for it.
std::string system_error_text(unsigned long code);

}  // namespace rb::platform::win32
