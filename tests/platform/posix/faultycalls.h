// System calls for tests and the fuzzer: every call goes to the real
// system, but the ones a test names fail instead, with the errno it names
// and without reaching the system, and writes can be cut short. Counts
// every call by kind, so a test can fail each step of a road in turn.
#pragma once

#include <array>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/systemcalls.h"

namespace rb::platform::posix::testing {

enum class Call {
    kOpen,
    kOpenat,
    kClose,
    kPread,
    kWrite,
    kFsync,
    kFstat,
    kStat,
    kFstatat,
    kReadlinkat,
    kFaccessat,
    kFchown,
    kFchmod,
    kRenameat,
    kUnlinkat,
    kReadFolder,
    kKill,
    kListxattrat,
    kGetxattrat,
    kFsetxattr,
    kFremovexattr,
    kStartWriteback,
};
inline constexpr std::size_t kCallKinds = 22;

inline const char* call_name(Call call) {
    constexpr std::array<const char*, kCallKinds> names = {
        "open",       "openat",    "close",        "pread",          "write",     "fsync",
        "fstat",      "stat",      "fstatat",      "readlinkat",     "faccessat", "fchown",
        "fchmod",     "renameat",  "unlinkat",     "read_folder",    "kill",      "listxattrat",
        "getxattrat", "fsetxattr", "fremovexattr", "start_writeback"};
    return names[static_cast<std::size_t>(call)];
}

class FaultyCalls final : public SystemCalls {
public:
    explicit FaultyCalls(SystemCalls& real = real_system_calls()) : real_(real) {}

    // The nth call (from 1) of this kind fails with error.
    void fail(Call call, int nth, int error) { faults_.push_back({call, nth, error, false}); }
    // The nth call of any kind fails with error.
    void fail_any(int nth, int error) { faults_.push_back({Call::kOpen, nth, error, true}); }
    // Each write takes at most this many bytes; 0: as many as the system does.
    std::size_t write_cap = 0;
    // The nth write (from 1) takes nothing and names no error.
    int write_takes_nothing = 0;
    // What geteuid() and in_group() answer instead of the truth.
    std::optional<uid_t> euid;
    std::function<bool(gid_t)> member_of;
    // Runs after every successful pread, e.g. to change the file meanwhile.
    std::function<void()> after_pread;
    // Runs at the start of every renameat, failing or not, e.g. to swap
    // the target meanwhile.
    std::function<void()> before_rename;
    // Runs at the start of every call, with its kind and its count (from
    // 1), e.g. to move a folder at one step.
    std::function<void(Call, int)> before_call;

    int calls(Call call) const { return counts_[static_cast<std::size_t>(call)]; }
    int all_calls() const { return total_; }
    // The arguments of every fchown that reached the system.
    std::vector<std::pair<uid_t, gid_t>> chowns;
    // The names of every attribute fsetxattr set on the system.
    std::vector<std::string> set_attributes;

    int open(const char* path, int flags, mode_t mode) override {
        return failing(Call::kOpen) ? -1 : real_.open(path, flags, mode);
    }
    int openat(int folder, const char* path, int flags, mode_t mode) override {
        return failing(Call::kOpenat) ? -1 : real_.openat(folder, path, flags, mode);
    }
    int close(int fd) override {
        // The descriptor is released even when close reports an error, as
        // on Linux.
        if (failing(Call::kClose)) {
            const int error = errno;
            real_.close(fd);
            errno = error;
            return -1;
        }
        return real_.close(fd);
    }
    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override {
        if (failing(Call::kPread)) {
            return -1;
        }
        const ssize_t got = real_.pread(fd, buffer, count, offset);
        if (got > 0 && after_pread) {
            after_pread();
        }
        return got;
    }
    ssize_t write(int fd, const void* buffer, std::size_t count) override {
        if (failing(Call::kWrite)) {
            return -1;
        }
        if (calls(Call::kWrite) == write_takes_nothing) {
            return 0;
        }
        return real_.write(fd, buffer, write_cap != 0 && count > write_cap ? write_cap : count);
    }
    int fsync(int fd) override { return failing(Call::kFsync) ? -1 : real_.fsync(fd); }
    int start_writeback(int fd) override {
        return failing(Call::kStartWriteback) ? -1 : real_.start_writeback(fd);
    }
    int fstat(int fd, struct stat* status) override {
        return failing(Call::kFstat) ? -1 : real_.fstat(fd, status);
    }
    int stat(const char* path, struct stat* status) override {
        return failing(Call::kStat) ? -1 : real_.stat(path, status);
    }
    int fstatat(int folder, const char* path, struct stat* status, int flags) override {
        return failing(Call::kFstatat) ? -1 : real_.fstatat(folder, path, status, flags);
    }
    ssize_t readlinkat(int folder, const char* path, char* buffer, std::size_t size) override {
        return failing(Call::kReadlinkat) ? -1 : real_.readlinkat(folder, path, buffer, size);
    }
    int faccessat(int folder, const char* path, int mode, int flags) override {
        return failing(Call::kFaccessat) ? -1 : real_.faccessat(folder, path, mode, flags);
    }
    int fchown(int fd, uid_t owner, gid_t group) override {
        if (failing(Call::kFchown)) {
            return -1;
        }
        chowns.emplace_back(owner, group);
        return real_.fchown(fd, owner, group);
    }
    int fchmod(int fd, mode_t mode) override {
        return failing(Call::kFchmod) ? -1 : real_.fchmod(fd, mode);
    }
    int renameat(int from_folder, const char* from, int to_folder, const char* to,
                 unsigned flags) override {
        // First, so that a rename made to fail still sees the change.
        if (before_rename) {
            before_rename();
        }
        if (failing(Call::kRenameat)) {
            return -1;
        }
        return real_.renameat(from_folder, from, to_folder, to, flags);
    }
    int unlinkat(int folder, const char* path, int flags) override {
        return failing(Call::kUnlinkat) ? -1 : real_.unlinkat(folder, path, flags);
    }
    int read_folder(int fd, std::vector<std::string>& names) override {
        return failing(Call::kReadFolder) ? -1 : real_.read_folder(fd, names);
    }
    int kill(pid_t pid, int signal) override {
        return failing(Call::kKill) ? -1 : real_.kill(pid, signal);
    }
    ssize_t listxattrat(int folder, const char* name, char* list, std::size_t size) override {
        return failing(Call::kListxattrat) ? -1 : real_.listxattrat(folder, name, list, size);
    }
    ssize_t getxattrat(int folder, const char* name, const char* attribute, void* value,
                       std::size_t size) override {
        return failing(Call::kGetxattrat) ? -1
                                          : real_.getxattrat(folder, name, attribute, value, size);
    }
    int fsetxattr(int fd, const char* attribute, const void* value, std::size_t size) override {
        if (failing(Call::kFsetxattr)) {
            return -1;
        }
        set_attributes.emplace_back(attribute);
        return real_.fsetxattr(fd, attribute, value, size);
    }
    int fremovexattr(int fd, const char* attribute) override {
        return failing(Call::kFremovexattr) ? -1 : real_.fremovexattr(fd, attribute);
    }
    uid_t geteuid() override { return euid ? *euid : real_.geteuid(); }
    bool in_group(gid_t group) override {
        return member_of ? member_of(group) : real_.in_group(group);
    }

private:
    struct Fault {
        Call call;
        int nth;
        int error;
        bool any_kind;
    };

    // Counts the call; true (with errno set) when it is to fail.
    bool failing(Call call) {
        const int nth = ++counts_[static_cast<std::size_t>(call)];
        const int overall = ++total_;
        if (before_call) {
            before_call(call, nth);
        }
        for (const Fault& fault : faults_) {
            if ((fault.any_kind && fault.nth == overall) ||
                (!fault.any_kind && fault.call == call && fault.nth == nth)) {
                errno = fault.error;
                return true;
            }
        }
        return false;
    }

    SystemCalls& real_;
    std::vector<Fault> faults_;
    std::array<int, kCallKinds> counts_{};
    int total_ = 0;
};

}  // namespace rb::platform::posix::testing
