// The names in a folder, as the exact bytes the file system holds, for
// finding the file a lossily shown name stands for. An unreadable or
// missing folder has no names and is no folder. Never throws but
// std::bad_alloc.
#pragma once

#include <string>
#include <vector>

namespace rb::platform::posix {

// Every entry but "." and "..", in the order the system gives them.
std::vector<std::string> folder_entries(const std::string& folder);

// Whether path names a folder (following links); the empty path is the
// current folder.
bool is_folder(const std::string& path);

}  // namespace rb::platform::posix
