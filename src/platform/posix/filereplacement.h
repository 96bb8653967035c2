// Replacing a file whole so that it is always either its old self or the
// new bytes: the bytes go to a temporary file of a short name in the
// target's folder, made, renamed and removed relative to that folder's
// descriptor; the old file's owner, group, mode, access list and extended
// attributes go onto it before its first byte (or, as asked, all but the
// access list and attributes, the group then given no more than the list
// gave it); every write checked; the data is synced; only then does the temporary file swap
// places with the target in one step, and what it swapped with is checked
// to be the file looked at (else it is swapped back and the save fails);
// the folder is synced so that the new name survives a power cut. A link
// is followed to the file it names, which is the one replaced, except
// where the system would not follow it either (a link of another user in
// a shared sticky folder) or where it names a deleted file. Temporary
// files that killed saves of the same target left are removed. Any
// failure before the swap removes the temporary file and leaves the target
// as it was. Never throws.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "systemcalls.h"
#include "track/fileaccess.h"

namespace rb::platform::posix {

FileResult replace_file_safely(SystemCalls& calls, const std::string& path,
                               std::span<const std::uint8_t> bytes,
                               TargetAttributes attributes = TargetAttributes::kKeep);

}  // namespace rb::platform::posix
