// The system calls under the POSIX file layer, behind one small interface
// so that tests and the fuzzer can make any of them fail. Each behaves as
// the POSIX call of its name: -1 (or false) with errno set on a failure.
// Replacing a file works relative to its folder's descriptor (the *at
// calls), so that no step depends on the folder's path again.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace rb::platform::posix {

class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    virtual int open(const char* path, int flags, mode_t mode) = 0;
    virtual int openat(int folder, const char* path, int flags, mode_t mode) = 0;
    virtual int close(int fd) = 0;
    virtual ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) = 0;
    virtual ssize_t write(int fd, const void* buffer, std::size_t count) = 0;
    virtual int fsync(int fd) = 0;
    // Starts writing the file's dirty pages out without waiting for them
    // (sync_file_range's SYNC_FILE_RANGE_WRITE over the whole file): a
    // hint, not a promise; fsync still says whether the data got there.
    virtual int start_writeback(int fd) = 0;
    virtual int fstat(int fd, struct stat* status) = 0;
    virtual int stat(const char* path, struct stat* status) = 0;
    virtual int fstatat(int folder, const char* path, struct stat* status, int flags) = 0;
    virtual ssize_t readlinkat(int folder, const char* path, char* buffer, std::size_t size) = 0;
    virtual int faccessat(int folder, const char* path, int mode, int flags) = 0;
    virtual int fchown(int fd, uid_t owner, gid_t group) = 0;
    virtual int fchmod(int fd, mode_t mode) = 0;
    // renameat2: flags 0, RENAME_NOREPLACE or RENAME_EXCHANGE.
    virtual int renameat(int from_folder, const char* from, int to_folder, const char* to,
                         unsigned flags) = 0;
    virtual int unlinkat(int folder, const char* path, int flags) = 0;
    // Every name in the folder open as fd but "." and "..", in the order
    // the system gives them; fd stays open and its own.
    virtual int read_folder(int fd, std::vector<std::string>& names) = 0;
    // The extended attributes (the access list among them) of the file
    // name in folder, never through a link: the names, each ending in NUL,
    // as llistxattr gives them; one value as lgetxattr.
    virtual ssize_t listxattrat(int folder, const char* name, char* list, std::size_t size) = 0;
    virtual ssize_t getxattrat(int folder, const char* name, const char* attribute, void* value,
                               std::size_t size) = 0;
    // As fsetxattr with no flags, and fremovexattr.
    virtual int fsetxattr(int fd, const char* attribute, const void* value, std::size_t size) = 0;
    virtual int fremovexattr(int fd, const char* attribute) = 0;
    virtual int kill(pid_t pid, int signal) = 0;
    virtual uid_t geteuid() = 0;
    // Whether the process belongs to group (its effective or a
    // supplementary group).
    virtual bool in_group(gid_t group) = 0;
};

// The real calls of this process.
SystemCalls& real_system_calls();

}  // namespace rb::platform::posix
