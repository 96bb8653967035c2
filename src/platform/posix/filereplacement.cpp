#include "filereplacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "posixfileaccess.h"
#include "systemreason.h"

namespace rb::platform::posix {

namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxLinkHops = 40;
constexpr std::size_t kLinkTextLimit = 4096;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// Never through a link, never onto anything already there.
constexpr int kTempFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
// Only we may read the temporary file until it carries the old file's
// mode; a new file gets what the umask leaves, as any new file does.
constexpr mode_t kPrivateMode = 0600;
constexpr mode_t kNewFileMode = 0666;
// Permissions with the setuid, setgid and sticky bits.
constexpr mode_t kModeBits = 07777;

// A temporary name is "." + the target's name + ".rb-" + 16 hex digits +
// ".tmp"; the name part is cut so that the whole stays within the 255
// bytes a name may have.
constexpr std::size_t kTempStemLimit = 200;
constexpr int kTempNameAttempts = 64;
constexpr std::uint64_t kMixMultiplier = 0x9E3779B97F4A7C15ull;

const char* const kNotDurable =
    "; the file already holds the new bytes, but its new name may not survive a power cut";

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string name_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of links ends in (the path itself when it is no link);
// errno when the chain cannot be followed.
bool follow_links(SystemCalls& calls, std::string& path, int& error) {
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat status {};
        if (calls.lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT) {
                return true;  // nothing there yet: this is the file to make
            }
            error = errno;
            return false;
        }
        if (!S_ISLNK(status.st_mode)) {
            return true;
        }
        std::string text(kLinkTextLimit, '\0');
        const ssize_t length = calls.readlink(path.c_str(), text.data(), text.size());
        if (length < 0) {
            error = errno;
            return false;
        }
        if (static_cast<std::size_t>(length) >= text.size() || length == 0) {
            error = length == 0 ? ENOENT : ENAMETOOLONG;
            return false;
        }
        text.resize(static_cast<std::size_t>(length));
        // A relative link is read from the folder the link is in.
        path = text.front() == '/' ? text : folder_of(path) + text;
    }
    error = ELOOP;
    return false;
}

std::string temp_name_for(const std::string& target) {
    static std::atomic<std::uint64_t> counter{0};
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::uint64_t mix = (now ^ (static_cast<std::uint64_t>(::getpid()) << 32)) +
                        counter.fetch_add(1) * kMixMultiplier;
    mix ^= mix >> 31;
    mix *= kMixMultiplier;
    mix ^= mix >> 29;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".rb-%016llx.tmp", static_cast<unsigned long long>(mix));
    return folder_of(target) + "." + name_of(target).substr(0, kTempStemLimit) + suffix;
}

// One replacement from start to end. Holds the folder, the temporary file
// and its name while they are open or there, and lets go of each on every
// road out.
class Replacement {
public:
    Replacement(SystemCalls& calls, std::span<const std::uint8_t> bytes)
        : calls_(calls), bytes_(bytes) {}
    ~Replacement() {
        close_file();
        if (folder_fd_ >= 0) {
            calls_.close(folder_fd_);
        }
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    FileResult run(const std::string& path);

private:
    // Closes the temporary file, removes it, and says why with error's
    // reason (and that it stayed, if it could not be removed).
    FileResult abandon(int error);
    FileResult abandon(const std::string& reason);

    bool open_temp(const std::string& target, mode_t mode);
    bool write_all();
    bool keep_owner_and_mode(const struct stat& old);
    int close_file();

    SystemCalls& calls_;
    std::span<const std::uint8_t> bytes_;
    int folder_fd_ = -1;
    int fd_ = -1;
    std::string temp_;
};

FileResult Replacement::run(const std::string& path) {
    if (path.empty()) {
        return {false, "no file name"};
    }
    if (path.back() == '/') {
        return {false, kNotRegularReason};  // names a folder, never a file
    }
    std::string target = path;
    int error = 0;
    if (!follow_links(calls_, target, error)) {
        return {false, system_reason(error)};
    }
    struct stat old {};
    bool exists = true;
    if (calls_.stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT) {
            return {false, system_reason(errno)};
        }
        exists = false;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        // A folder, pipe, socket or device is never replaced by a file.
        return {false, kNotRegularReason};
    }
    // What may not be written is not replaced either.
    if (exists && calls_.access(target.c_str(), W_OK) != 0) {
        return {false, system_reason(errno)};
    }
    // The folder is opened first: if it cannot be synced, nothing is written.
    const std::string folder = folder_of(target);
    folder_fd_ = calls_.open(folder.empty() ? "." : folder.c_str(), kFolderFlags, 0);
    if (folder_fd_ < 0) {
        return {false, system_reason(errno)};
    }
    if (!open_temp(target, exists ? kPrivateMode : kNewFileMode)) {
        return {false, system_reason(errno)};
    }
    if (!write_all() || (exists && !keep_owner_and_mode(old)) || calls_.fsync(fd_) != 0) {
        return abandon(errno);
    }
    // Closing can report a write error the system had kept back.
    if (close_file() != 0) {
        return abandon(errno);
    }
    // The temporary file's name made durable while the old file is still
    // there: a folder that cannot be synced fails here, with no harm done.
    if (calls_.fsync(folder_fd_) != 0 && errno != EINVAL) {
        return abandon(errno);
    }
    if (calls_.rename(temp_.c_str(), target.c_str()) != 0) {
        return abandon(errno);
    }
    temp_.clear();
    // EINVAL: the folder's file system cannot sync folders; nothing more
    // can be done there.
    if (calls_.fsync(folder_fd_) != 0 && errno != EINVAL) {
        return {false, system_reason(errno) + kNotDurable};
    }
    return {true, {}};
}

FileResult Replacement::abandon(int error) {
    return abandon(system_reason(error));
}

FileResult Replacement::abandon(const std::string& reason) {
    close_file();
    if (!temp_.empty() && calls_.unlink(temp_.c_str()) != 0) {
        return {false, reason + "; the temporary file " + temp_ +
                           " could not be removed: " + system_reason(errno)};
    }
    temp_.clear();
    return {false, reason};
}

bool Replacement::open_temp(const std::string& target, mode_t mode) {
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        const std::string name = temp_name_for(target);
        fd_ = calls_.open(name.c_str(), kTempFlags, mode);
        if (fd_ >= 0) {
            temp_ = name;
            return true;
        }
        if (errno != EEXIST && errno != EINTR) {
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

bool Replacement::write_all() {
    std::size_t done = 0;
    while (done < bytes_.size()) {
        const ssize_t wrote = calls_.write(fd_, bytes_.data() + done, bytes_.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (wrote == 0) {
            // Nothing taken and no error named: the disk takes no more.
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool Replacement::keep_owner_and_mode(const struct stat& old) {
    struct stat made {};
    if (calls_.fstat(fd_, &made) != 0) {
        return false;
    }
    // The owner first: changing it clears the setuid and setgid bits,
    // which the mode then sets again.
    if (calls_.geteuid() == 0) {
        if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
            calls_.fchown(fd_, old.st_uid, old.st_gid) != 0) {
            return false;
        }
    } else if (made.st_gid != old.st_gid && calls_.in_group(old.st_gid)) {
        // A user may give a file of theirs any group they belong to; the
        // owner stays theirs.
        if (calls_.fchown(fd_, static_cast<uid_t>(-1), old.st_gid) != 0) {
            return false;
        }
    }
    // Where the system does not allow a bit (setgid for a group the user is
    // not in) it drops that bit without an error.
    return calls_.fchmod(fd_, old.st_mode & kModeBits) == 0;
}

int Replacement::close_file() {
    if (fd_ < 0) {
        return 0;
    }
    const int result = calls_.close(fd_);
    fd_ = -1;
    return result;
}

}  // namespace

FileResult replace_file_safely(SystemCalls& calls, const std::string& path,
                               std::span<const std::uint8_t> bytes) {
    Replacement replacement(calls, bytes);
    return replacement.run(path);
}

}  // namespace rb::platform::posix
