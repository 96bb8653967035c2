// Replacing a file whole so that it is always either its old self or the
// new bytes: the bytes go to a temporary file in the target's folder, every
// write checked; the old file's owner, group and mode go with them; the
// data is synced; only then is it renamed over the target, and the folder
// synced so that the new name survives a power cut. A link is followed to
// the file it names, which is the one replaced. Any failure before the
// rename removes the temporary file and leaves the target as it was. Never
// throws.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "systemcalls.h"
#include "track/fileaccess.h"

namespace rb::platform::posix {

FileResult replace_file_safely(SystemCalls& calls, const std::string& path,
                               std::span<const std::uint8_t> bytes);

}  // namespace rb::platform::posix
