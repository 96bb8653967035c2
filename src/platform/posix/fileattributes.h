// A file's extended attributes, its POSIX access list among them
// ("system.posix_acl_access", copied as its raw bytes, so no ACL library
// is needed): read from the target of a save and put onto its replacement
// before the first byte is written, so that a save never lets more people
// at the file than before and drops nothing. Each failure comes back as a
// text naming the step and the attribute, with the system's reason.
// Never throws.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "systemcalls.h"

namespace rb::platform::posix {

inline constexpr const char* kAccessListAttribute = "system.posix_acl_access";

struct FileAttribute {
    std::string name;
    std::string value;
};

// Every attribute of the file name in folder the process can see; a file
// system without attributes has none. False with the reason.
bool read_attributes(SystemCalls& calls, int folder, const std::string& name,
                     std::vector<FileAttribute>& attributes, std::string& reason);

// Puts the attributes onto the open file fd, which carries the target's
// owner and mode already; an access list fd inherited from its folder's
// default list goes when the target had none. A security label the
// process may not set is left to the system's own rule for new files.
// False with the reason.
bool put_attributes(SystemCalls& calls, int fd, const std::vector<FileAttribute>& attributes,
                    std::string& reason);

// Whether the attributes hold more than an access list that the mode
// says whole (an access list with only the owner, group and other).
bool has_attributes(const std::vector<FileAttribute>& attributes);

// The mode for a copy that leaves the access list behind: the owning
// group no more than the list gave it (its entry under the mask), never
// the mask itself, which the mode's group bits stand for while the list
// is there.
mode_t mode_without_access_list(mode_t mode, const std::vector<FileAttribute>& attributes);

}  // namespace rb::platform::posix
