// The files of the page: a track picked in the file picker or dropped onto
// the page is held by the page under the path "/NAME" and read from there;
// a save writes into the file the save picker chose, or hands the bytes to
// the browser as a download. Nothing leaves the user's computer. No
// operation throws; a failure comes back with the browser's reason.
#pragma once

#include "track/fileaccess.h"

namespace rb::platform::web {

class WebFileAccess final : public FileAccess {
public:
    OpenedFile open_for_reading(const std::string& path) override;
    // Complete once the browser has closed the write (a file system
    // write goes to a swap file that replaces the target on close: its old
    // self or the new bytes); a download is handed_over.
    FileResult replace_file(const std::string& path, std::span<const std::uint8_t> bytes) override;
    PathStyle path_style() const override { return PathStyle::kPosix; }
};

}  // namespace rb::platform::web
