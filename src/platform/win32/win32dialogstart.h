// Where a Win32 file dialog starts and what its filter holds, worked out
// from the request the shell makes. Plain text rules, no system
// calls, nothing throws.
#pragma once

#include <string>
#include <string_view>

#include "shell/dialogpaths.h"

namespace rb::platform::win32 {

// The initial path up to and including its last backslash is the folder
// the dialog opens in; empty when the path has none: the system's default
// folder. The backslash stays, so that a drive's root "C:\" does not become
// "C:", the current folder of drive C. The text after it goes into the
// file-name box, or nothing when it holds a control character or one of
// " * / : < > ? \ |.
using DialogStart = shell::DialogStart;

// Only a backslash splits: a slash in the last part keeps the file-name
// box empty, as Windows would refuse such a name there.
DialogStart split_initial_path(std::string_view initial_path);

// The filter as the dialog takes it: the description, a NUL, the pattern,
// and the two NULs that end the list.
std::wstring filter_text(std::wstring_view description, std::wstring_view pattern);

}  // namespace rb::platform::win32
