/*
 * Lists a folder's entries with opendir and readdir, and tells a folder from other files with
 * stat; the two functions share no state.
 */
#include "folderentries.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string_view>

namespace rb::platform::posix {

std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            // Copied at once: the view points into readdir's entry, which the next readdir may
            // overwrite.
            names.emplace_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

bool is_folder(const std::string& path) {
    struct stat status {};
    return ::stat(path.empty() ? "." : path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace rb::platform::posix
