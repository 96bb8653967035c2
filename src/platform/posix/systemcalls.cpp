// The real system calls: each passes straight through to the C library.
#include "systemcalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace rb::platform::posix {

namespace {

class RealSystemCalls final : public SystemCalls {
public:
    int open(const char* path, int flags, mode_t mode) override {
        return ::open(path, flags, mode);
    }
    int close(int fd) override { return ::close(fd); }
    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override {
        return ::pread(fd, buffer, count, offset);
    }
    ssize_t write(int fd, const void* buffer, std::size_t count) override {
        return ::write(fd, buffer, count);
    }
    int fsync(int fd) override { return ::fsync(fd); }
    int fstat(int fd, struct stat* status) override { return ::fstat(fd, status); }
    int stat(const char* path, struct stat* status) override { return ::stat(path, status); }
    int lstat(const char* path, struct stat* status) override { return ::lstat(path, status); }
    ssize_t readlink(const char* path, char* buffer, std::size_t size) override {
        return ::readlink(path, buffer, size);
    }
    int access(const char* path, int mode) override { return ::access(path, mode); }
    int fchown(int fd, uid_t owner, gid_t group) override { return ::fchown(fd, owner, group); }
    int fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
    int rename(const char* from, const char* to) override { return ::rename(from, to); }
    int unlink(const char* path) override { return ::unlink(path); }
    uid_t geteuid() override { return ::geteuid(); }

    bool in_group(gid_t group) override {
        if (group == ::getegid()) {
            return true;
        }
        const int count = ::getgroups(0, nullptr);
        if (count <= 0) {
            return false;
        }
        std::vector<gid_t> groups(static_cast<std::size_t>(count));
        const int got = ::getgroups(count, groups.data());
        for (int i = 0; i < got; ++i) {
            if (groups[static_cast<std::size_t>(i)] == group) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace

SystemCalls& real_system_calls() {
    static RealSystemCalls calls;
    return calls;
}

}  // namespace rb::platform::posix
