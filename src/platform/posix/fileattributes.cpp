/*
 * Carries a file's extended attributes from a save's target to its replacement. read_attributes
 * collects name and value pairs by folder and name. The vector then goes to put_attributes, which
 * sets them on the open replacement, or to has_attributes and mode_without_access_list, which
 * judge what a copy without them loses and which mode it needs. Those two parse the access list's
 * raw bytes themselves and make no system calls. The helpers report failure through errno, so it
 * must be read before another call can change it.
 */
#include "fileattributes.h"

#include <cerrno>
#include <cstdint>
#include <string_view>

#include "systemreason.h"

namespace rb::platform::posix {

namespace {

// The attribute list and values are read twice at most: once for the
// size, once for the bytes; a list that grows between is read again.
constexpr int kReadAttempts = 8;

// The access list's bytes: a 4-byte version, then 8-byte entries of a tag
// (2 bytes), the permissions (2 bytes) and an id (4 bytes), little-endian.
constexpr std::size_t kAclHeaderSize = 4;
constexpr std::size_t kAclEntrySize = 8;
constexpr unsigned kTagUserObject = 0x01;
constexpr unsigned kTagGroupObject = 0x04;
constexpr unsigned kTagMask = 0x10;
constexpr unsigned kTagOther = 0x20;
constexpr mode_t kGroupShift = 3;
constexpr mode_t kGroupBits = 070;
constexpr mode_t kPermissionBits = 07;

// The caller makes sure at + 1 is inside bytes. Going through uint8_t keeps a byte of 0x80 or more
// from being sign-extended into the upper bits.
unsigned little_u16(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned>(static_cast<std::uint8_t>(bytes[at])) |
           static_cast<unsigned>(static_cast<std::uint8_t>(bytes[at + 1])) << 8;
}

bool no_attributes_here(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP;
}

// Reads a list or value whole: its size first, then its bytes; false
// with errno set.
template <typename Read>
bool read_sized(Read read, std::string& out) {
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0) {
            return false;
        }
        out.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = read(out.data(), out.size());
        if (got >= 0) {
            // The value may have shrunk since its size was asked, so the unused tail is cut off.
            out.resize(static_cast<std::size_t>(got));
            return true;
        }
        // ERANGE means it grew past the buffer, so the next round asks for the size again; another
        // error is final.
        if (errno != ERANGE) {
            return false;
        }
    }
    errno = ERANGE;
    return false;
}

bool is_security_label(std::string_view name) {
    return name.substr(0, 9) == "security.";
}

}  // namespace

bool read_attributes(SystemCalls& calls, int folder, const std::string& name,
                     std::vector<FileAttribute>& attributes, std::string& reason) {
    // After a false return this can still hold the attributes read before the failing one.
    attributes.clear();
    std::string list;
    const bool listed = read_sized(
        [&](char* buffer, std::size_t size) {
            return calls.listxattrat(folder, name.c_str(), buffer, size);
        },
        list);
    if (!listed) {
        if (no_attributes_here(errno)) {
            return true;
        }
        reason = "the old file's extended attributes could not be read: " + system_reason(errno);
        return false;
    }
    for (std::size_t at = 0; at < list.size();) {
        // Names are separated by NULs: in "user.a\0user.b\0" the first ends at 6 and the next
        // starts at 7. A last name without its NUL runs to the end of the list.
        const std::size_t end = list.find('\0', at);
        const std::string attribute = list.substr(at, end - at);
        at = end == std::string::npos ? list.size() : end + 1;
        if (attribute.empty()) {
            continue;
        }
        FileAttribute read{attribute, {}};
        const bool got = read_sized(
            [&](char* buffer, std::size_t size) {
                return calls.getxattrat(folder, name.c_str(), attribute.c_str(), buffer, size);
            },
            read.value);
        if (!got) {
            if (errno == ENODATA) {
                continue;  // removed since it was listed
            }
            reason =
                (attribute == kAccessListAttribute
                     ? std::string("the old file's access list could not be read: ")
                     : "the old file's extended attribute " + attribute + " could not be read: ") +
                system_reason(errno);
            return false;
        }
        attributes.push_back(std::move(read));
    }
    return true;
}

bool put_attributes(SystemCalls& calls, int fd, const std::vector<FileAttribute>& attributes,
                    std::string& reason) {
    bool access_list = false;
    for (const FileAttribute& attribute : attributes) {
        access_list = access_list || attribute.name == kAccessListAttribute;
    }
    // Without this, a list inherited from the folder could grant rights the target never gave.
    // ENODATA means there was none to remove.
    if (!access_list && calls.fremovexattr(fd, kAccessListAttribute) != 0 && errno != ENODATA &&
        !no_attributes_here(errno)) {
        reason = "the access list the folder gives new files could not be removed: " +
                 system_reason(errno);
        return false;
    }
    for (const FileAttribute& attribute : attributes) {
        if (calls.fsetxattr(fd, attribute.name.c_str(), attribute.value.data(),
                            attribute.value.size()) == 0) {
            continue;
        }
        // Only a refused permission is excused, and only for "security." names; another error here
        // fails the call, as the attribute would be lost.
        if (is_security_label(attribute.name) && (errno == EPERM || errno == EACCES)) {
            continue;  // the system labels the new file by its own rule
        }
        reason = (attribute.name == kAccessListAttribute
                      ? std::string("the access list could not be kept: ")
                      : "the extended attribute " + attribute.name + " could not be kept: ") +
                 system_reason(errno);
        return false;
    }
    return true;
}

// An entry for a named user or group, or a mask, says more than the mode can, so it counts. Bytes
// too few for a whole entry are ignored.
bool has_attributes(const std::vector<FileAttribute>& attributes) {
    for (const FileAttribute& attribute : attributes) {
        if (attribute.name != kAccessListAttribute) {
            return true;
        }
        const std::string_view acl = attribute.value;
        for (std::size_t at = kAclHeaderSize; at + kAclEntrySize <= acl.size();
             at += kAclEntrySize) {
            const unsigned tag = little_u16(acl, at);
            if (tag != kTagUserObject && tag != kTagGroupObject && tag != kTagOther) {
                return true;
            }
        }
    }
    return false;
}

mode_t mode_without_access_list(mode_t mode, const std::vector<FileAttribute>& attributes) {
    for (const FileAttribute& attribute : attributes) {
        if (attribute.name != kAccessListAttribute) {
            continue;
        }
        const std::string_view acl = attribute.value;
        // Both start at 7, so a list without a mask entry leaves the group's own permissions
        // unreduced.
        mode_t group = kPermissionBits;
        mode_t mask = kPermissionBits;
        for (std::size_t at = kAclHeaderSize; at + kAclEntrySize <= acl.size();
             at += kAclEntrySize) {
            const unsigned tag = little_u16(acl, at);
            const auto permissions = static_cast<mode_t>(little_u16(acl, at + 2) & kPermissionBits);
            if (tag == kTagGroupObject) {
                group = permissions;
            } else if (tag == kTagMask) {
                mask = permissions;
            }
        }
        // With mode 0670, a group entry of 4 and a mask of 7, the group gets 4 & 7 = 4 and the
        // result is 0640. The owner, other and special bits pass through unchanged.
        return (mode & ~kGroupBits) | ((group & mask) << kGroupShift);
    }
    return mode;
}

}  // namespace rb::platform::posix
