// The process's current folder as the exact bytes the system keeps, so that
// a folder whose name is not UTF-8 is still the folder the dialog starts in
// and the save name is put into. Empty when the system cannot tell (the
// folder was removed, or its path is unreachable).
#pragma once

#include <string>

namespace rb::platform::posix {

std::string current_folder();

}  // namespace rb::platform::posix
