// The real files of the system this build runs on, for programs without a
// window (the CLI); the desktop tool reaches the same through its shell
// platform.
#pragma once

#include <memory>

#include "track/fileaccess.h"

namespace rb::platform {

std::unique_ptr<FileAccess> make_native_files();

}  // namespace rb::platform
