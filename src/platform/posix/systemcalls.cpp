// The real system calls: each passes straight through to the C library.
#include "systemcalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <vector>

namespace rb::platform::posix {

namespace {

// The file name in the folder open as folder, as a path the path-based
// calls take: through the process's own descriptor links, so that no step
// depends on the folder's path.
std::string in_folder(int folder, const char* name) {
    // Folder 7 and name "a.txt" give "/proc/self/fd/7/a.txt", which works only while descriptor 7
    // stays open.
    return "/proc/self/fd/" + std::to_string(folder) + "/" + name;
}

// Runs an attribute call on the file name in folder: by path through
// /proc, or, where /proc is not there, on the file opened for reading.
template <typename ByPath, typename ByFd>
ssize_t on_file_in(int folder, const char* name, ByPath by_path, ByFd by_fd) {
    const ssize_t got = by_path(in_folder(folder, name).c_str());
    // ENOENT can mean that the file is missing or that /proc is. Only when /proc/self/fd cannot be
    // reached either does the slower route below run; every other outcome is the answer.
    if (got >= 0 || errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0) {
        return got;
    }
    // O_NOFOLLOW makes a link fail here instead of giving its target's attributes, and O_NONBLOCK
    // keeps a pipe from holding the open.
    const int fd =
        ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    const ssize_t read = by_fd(fd);
    // close may overwrite errno, and the caller needs the one by_fd left.
    const int error = errno;
    ::close(fd);
    errno = error;
    return read;
}

// Holds no fields, so one object serves every caller. A failure's cause travels in errno alone, so
// methods that clean up after a failed call save it first and put it back last.
class RealSystemCalls final : public SystemCalls {
public:
    int open(const char* path, int flags, mode_t mode) override {
        return ::open(path, flags, mode);
    }
    int openat(int folder, const char* path, int flags, mode_t mode) override {
        return ::openat(folder, path, flags, mode);
    }
    int close(int fd) override { return ::close(fd); }
    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override {
        return ::pread(fd, buffer, count, offset);
    }
    ssize_t write(int fd, const void* buffer, std::size_t count) override {
        return ::write(fd, buffer, count);
    }
    int fsync(int fd) override { return ::fsync(fd); }
    int start_writeback(int fd) override {
        // A length of 0 means from the offset to the end of the file.
        return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    int fstat(int fd, struct stat* status) override { return ::fstat(fd, status); }
    int stat(const char* path, struct stat* status) override { return ::stat(path, status); }
    int fstatat(int folder, const char* path, struct stat* status, int flags) override {
        return ::fstatat(folder, path, status, flags);
    }
    ssize_t readlinkat(int folder, const char* path, char* buffer, std::size_t size) override {
        return ::readlinkat(folder, path, buffer, size);
    }
    int faccessat(int folder, const char* path, int mode, int flags) override {
        return ::faccessat(folder, path, mode, flags);
    }
    int fchown(int fd, uid_t owner, gid_t group) override { return ::fchown(fd, owner, group); }
    int fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
    int renameat(int from_folder, const char* from, int to_folder, const char* to,
                 unsigned flags) override {
        // renameat2 rather than renameat, which has no flags argument.
        return ::renameat2(from_folder, from, to_folder, to, flags);
    }
    int unlinkat(int folder, const char* path, int flags) override {
        return ::unlinkat(folder, path, flags);
    }
    // Opens "." anew because a dup would share its read position with fd. A failure before reading
    // starts leaves names untouched; one partway through returns -1 with the names read so far
    // still in it.
    int read_folder(int fd, std::vector<std::string>& names) override {
        // A descriptor of its own, which closedir takes.
        const int own = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (own < 0) {
            return -1;
        }
        DIR* dir = ::fdopendir(own);
        if (dir == nullptr) {
            const int error = errno;
            ::close(own);
            errno = error;
            return -1;
        }
        names.clear();
        // readdir returns null both at the end and on an error; only an errno zeroed beforehand
        // tells the two apart.
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                names.emplace_back(name);
            }
        }
        // Taken before closedir, which may set errno itself and turn a complete listing into a
        // failure or hide a real one.
        const int error = errno;
        ::closedir(dir);
        errno = error;
        return error == 0 ? 0 : -1;
    }
    ssize_t listxattrat(int folder, const char* name, char* list, std::size_t size) override {
        // Both routes fill the same buffer. A size of 0 writes nothing and returns the length the
        // list needs.
        return on_file_in(
            folder, name, [&](const char* path) { return ::llistxattr(path, list, size); },
            [&](int fd) { return ::flistxattr(fd, list, size); });
    }
    ssize_t getxattrat(int folder, const char* name, const char* attribute, void* value,
                       std::size_t size) override {
        return on_file_in(
            folder, name,
            [&](const char* path) { return ::lgetxattr(path, attribute, value, size); },
            [&](int fd) { return ::fgetxattr(fd, attribute, value, size); });
    }
    int fsetxattr(int fd, const char* attribute, const void* value, std::size_t size) override {
        // Flags of 0 create the attribute or replace its value, whichever applies.
        return ::fsetxattr(fd, attribute, value, size, 0);
    }
    int fremovexattr(int fd, const char* attribute) override {
        return ::fremovexattr(fd, attribute);
    }
    int kill(pid_t pid, int signal) override { return ::kill(pid, signal); }
    uid_t geteuid() override { return ::geteuid(); }

    bool in_group(gid_t group) override {
        // Asked separately because getgroups need not include the effective group.
        if (group == ::getegid()) {
            return true;
        }
        // A size of 0 only counts the supplementary groups. Having none and failing to count them
        // both answer false.
        const int count = ::getgroups(0, nullptr);
        if (count <= 0) {
            return false;
        }
        std::vector<gid_t> groups(static_cast<std::size_t>(count));
        const int got = ::getgroups(count, groups.data());
        // Bounded by got, not count: a failed second call gives -1, so the loop never runs and the
        // answer is false.
        for (int i = 0; i < got; ++i) {
            if (groups[static_cast<std::size_t>(i)] == group) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace

// Built on the first call and kept until the program exits, so file access objects may hold the
// reference.
SystemCalls& real_system_calls() {
    static RealSystemCalls calls;
    return calls;
}

}  // namespace rb::platform::posix
