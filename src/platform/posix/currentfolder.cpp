#include "currentfolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace rb::platform::posix {

namespace {

// A path of the current folder longer than this is not worth chasing.
constexpr std::size_t kLongestFolderPath = std::size_t{1} << 20;

}  // namespace

std::string current_folder() {
    // getcwd says ERANGE while the buffer is too short; it grows until the
    // path fits.
    for (std::size_t size = 256; size <= kLongestFolderPath; size *= 2) {
        std::string buffer(size, '\0');
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(buffer.find('\0'));
            return buffer;
        }
        if (errno != ERANGE) {
            return {};
        }
    }
    return {};
}

}  // namespace rb::platform::posix
