// Real files for the track document, over Qt Core. Reading opens the file
// shared for reading; replacing writes a temporary file beside the target,
// flushes it to disk and renames it over the target (QSaveFile), so a
// failure at any step leaves the old file as it was.
#pragma once

#include "track/fileaccess.h"

namespace rb::platform {

class QtFileAccess final : public FileAccess {
public:
    OpenedFile open_for_reading(const std::string& path) override;
    FileResult replace_file(const std::string& path, std::span<const std::uint8_t> bytes) override;
    PathStyle path_style() const override { return PathStyle::kPosix; }
};

}  // namespace rb::platform
