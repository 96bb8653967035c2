// Fuzz target: random fault schedules against the real POSIX file layer,
// on real files in a folder of its own. The input's first bytes choose the
// target (a file, nothing, a link to a file, a loop of links, a link whose
// text is as long as the system allows, a named pipe, a folder, a device,
// a link to a pipe), up to two system calls that fail and with which
// errno, how short writes are, which write takes nothing, whether the
// saver acts as a user who may or may not keep the old file's group, and
// whether a killed save left its temporary file; the rest is the new
// content. Whatever fails, the target must be its old self or the new
// bytes whole, with its mode, no temporary file may stay unnamed, "ok" must
// come with the new bytes, anything but a regular file must be refused and
// left as it was, and a read of the result must give what is there.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/posix/faultycalls.h"
#include "platform/posix/posixfileaccess.h"

namespace {

using rb::platform::posix::PosixFileAccess;
using rb::platform::posix::testing::FaultyCalls;
using Bytes = std::vector<std::uint8_t>;

// Faults, not answers: ENOENT is left out, since "nothing there" from the
// checks before writing is what a missing target says, and is taken so.
constexpr std::array<int, 12> kErrors = {EIO,   ENOSPC, EACCES, EINTR, EDQUOT, EPERM,
                                         EROFS, EXDEV,  EINVAL, EFBIG, EAGAIN, EMFILE};
constexpr std::size_t kHeaderBytes = 10;
constexpr int kCallRange = 48;  // a replacement makes about 20 calls
constexpr std::size_t kWriteCapStep = 97;
constexpr mode_t kOldMode = 0640;
// A group the old file has and the saver, acting as a user, may or may not
// belong to.
constexpr gid_t kOldGroup = 5678;
constexpr uid_t kSomeUser = 1000;
// The longest link text the system takes.
constexpr std::size_t kLongestLinkText = 4095;
const char* const kLeftBehindNote = "could not be removed";
const char* const kStaysNote = "stays as ";

enum class Target {
    kFile,
    kAbsent,
    kLinkToFile,
    kLinkLoop,
    kLongLink,
    kFifo,
    kFolder,
    kDevice,
    kLinkToFifo,
};
constexpr int kTargetKinds = 9;

bool is_root() {
    return ::geteuid() == 0;
}

[[noreturn]] void broken() {
    std::abort();
}

// A folder of its own, on a memory file system where one is there: every
// run syncs three times.
const std::string& folder() {
    static const std::string path = [] {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/rb-fuzz-files-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            broken();
        }
        return pattern;
    }();
    return path;
}

std::vector<std::string> entries() {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder().c_str());
    while (const dirent* entry = dir != nullptr ? ::readdir(dir) : nullptr) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    if (dir != nullptr) {
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void clear_folder() {
    for (const std::string& name : entries()) {
        const std::string path = folder() + "/" + name;
        if (::unlink(path.c_str()) != 0 && ::rmdir(path.c_str()) != 0) {
            broken();  // what the next run makes could not be made
        }
    }
}

void remove_folder() {
    clear_folder();
    ::rmdir(folder().c_str());
}

bool read_file(const std::string& path, Bytes& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    std::uint8_t chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    return got == 0;
}

void write_file(const std::string& path, const Bytes& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kOldMode);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fchmod(fd, kOldMode) != 0 || ::close(fd) != 0) {
        broken();
    }
}

// Whether any of the folder's entries is what the kind made, unchanged in
// type.
mode_t type_of(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

// The temporary name a save of old.trk in this process uses, with its
// process id swapped for one no process can have: what a killed save left.
const std::string& dead_leftover_name() {
    static const std::string name = [] {
        std::string seen;
        FaultyCalls calls;
        calls.before_rename = [&] {
            for (const std::string& entry : entries()) {
                if (entry.rfind(".rb-", 0) == 0) {
                    seen = entry;
                }
            }
        };
        const std::string file = folder() + "/old.trk";
        PosixFileAccess(calls).replace_file(file, Bytes{1});
        ::unlink(file.c_str());
        const std::size_t pid_start = seen.find('-', 4) + 1;
        const std::size_t pid_end = seen.find('-', pid_start);
        if (seen.empty() || pid_start == 0 || pid_end == std::string::npos) {
            broken();
        }
        // Past the largest id the system hands out.
        long pid_max = 4194304;
        std::ifstream("/proc/sys/kernel/pid_max") >> pid_max;
        return seen.substr(0, pid_start) + std::to_string(pid_max + 1) + seen.substr(pid_end);
    }();
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) {
        return 0;
    }
    const std::span<const std::uint8_t> input(data, size);
    const auto target_kind = static_cast<Target>(input[0] % kTargetKinds);
    const Bytes new_bytes(input.begin() + kHeaderBytes, input.end());
    static const Bytes old_bytes = [] {
        Bytes bytes(3'000);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
        }
        return bytes;
    }();
    const std::uint8_t flags = input[9];
    const bool as_user = (flags & 1) != 0;
    const bool member = (flags & 2) != 0;
    const bool plant_leftover = (flags & 4) != 0;

    // The folder is made first, so that its name outlives the removal.
    static const bool removed_at_exit = !folder().empty() && std::atexit(remove_folder) == 0;
    (void)removed_at_exit;
    const std::string& leftover = dead_leftover_name();
    clear_folder();
    const std::string file = folder() + "/old.trk";
    const std::string link = folder() + "/link.trk";
    const bool regular_target = target_kind == Target::kFile || target_kind == Target::kAbsent ||
                                target_kind == Target::kLinkToFile;
    if (target_kind == Target::kFile || target_kind == Target::kLinkToFile) {
        write_file(file, old_bytes);
        if (is_root() && ::chown(file.c_str(), static_cast<uid_t>(-1), kOldGroup) != 0) {
            broken();
        }
    }
    std::string path = file;
    bool made = true;
    switch (target_kind) {
        case Target::kFile:
        case Target::kAbsent:
            break;
        case Target::kLinkToFile:
            made = ::symlink("old.trk", link.c_str()) == 0;
            path = link;
            break;
        case Target::kLinkLoop:
            made = ::symlink("loop.b", link.c_str()) == 0 &&
                   ::symlink("link.trk", (folder() + "/loop.b").c_str()) == 0;
            path = link;
            break;
        case Target::kLongLink:
            made = ::symlink(std::string(kLongestLinkText, 'n').c_str(), link.c_str()) == 0;
            path = link;
            break;
        case Target::kFifo:
            made = ::mkfifo(file.c_str(), kOldMode) == 0;
            break;
        case Target::kFolder:
            made = ::mkdir(file.c_str(), 0755) == 0;
            break;
        case Target::kDevice:
            // A node of its own for the null device; without root, the
            // system's own.
            if (is_root()) {
                made = ::mknod(file.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
            } else {
                made = ::symlink("/dev/null", file.c_str()) == 0;
            }
            break;
        case Target::kLinkToFifo:
            made = ::mkfifo((folder() + "/fifo").c_str(), kOldMode) == 0 &&
                   ::symlink("fifo", link.c_str()) == 0;
            path = link;
            break;
    }
    if (!made) {
        broken();
    }
    if (plant_leftover) {
        write_file(folder() + "/" + leftover, Bytes{1, 2});
    }
    std::vector<std::string> before = entries();
    const mode_t type_before = type_of(file);

    FaultyCalls calls;
    const int first_fault = 1 + input[1] % kCallRange;
    int earliest_fault = first_fault;
    calls.fail_any(first_fault, kErrors[input[2] % kErrors.size()]);
    if (input[3] % 2 == 1) {
        const int second_fault = 1 + input[4] % kCallRange;
        earliest_fault = std::min(earliest_fault, second_fault);
        calls.fail_any(second_fault, kErrors[input[5] % kErrors.size()]);
    }
    calls.write_cap = input[6] * kWriteCapStep;
    calls.write_takes_nothing = input[8] % 4;  // 0: every write takes something
    if (as_user) {
        calls.euid = kSomeUser;
        calls.member_of = [member](gid_t group) { return member && group == kOldGroup; };
    }
    PosixFileAccess files(calls);
    const rb::FileResult result = files.replace_file(path, new_bytes);
    const bool fault_reached = calls.all_calls() >= earliest_fault;

    // Nothing but what was there, and the file when it is new.
    std::vector<std::string> after = entries();
    Bytes now;
    const bool exists = regular_target && read_file(file, now);
    if (target_kind == Target::kAbsent && exists) {
        before.push_back("old.trk");
    }
    if (plant_leftover && result.ok && !fault_reached) {
        // A save that met no fault removed the killed save's file.
        std::erase(before, leftover);
    } else if (plant_leftover) {
        std::erase(after, leftover);
        std::erase(before, leftover);
    }
    if (result.error.find(kLeftBehindNote) != std::string::npos ||
        result.error.find(kStaysNote) != std::string::npos) {
        // Removing a temporary file failed too: it stays, and is named.
        std::erase_if(after, [&](const std::string& name) {
            return name.rfind(".rb-", 0) == 0 && result.error.find(name) != std::string::npos;
        });
    }
    std::sort(before.begin(), before.end());
    if (after != before) {
        broken();  // a temporary file stayed unsaid, or a name went
    }
    if (!regular_target) {
        // Refused, and left as it was.
        if (result.ok || result.in_place || type_of(file) != type_before) {
            broken();
        }
        return 0;
    }
    const bool is_old = target_kind != Target::kAbsent && exists && now == old_bytes;
    const bool is_new = exists && now == new_bytes;
    if (!is_old && !is_new && !(target_kind == Target::kAbsent && !exists)) {
        broken();  // a mix
    }
    if (result.ok && !is_new) {
        broken();  // "saved" without the bytes
    }
    if (result.in_place && (result.ok || !is_new)) {
        broken();  // "in place" without the bytes
    }
    if (!result.ok && is_new && !is_old && !result.in_place) {
        broken();  // replaced, yet reported as not done without saying so
    }
    if (!result.ok && result.error.empty()) {
        broken();
    }
    struct stat status {};
    if (target_kind != Target::kAbsent &&
        (::stat(file.c_str(), &status) != 0 || (status.st_mode & 07777) != kOldMode)) {
        broken();  // the mode went
    }
    if (is_root() && target_kind != Target::kAbsent && is_new && !is_old) {
        // The group stays where the saver may give it; a user who is not
        // in it gets their own.
        const gid_t expected = !as_user || member ? kOldGroup : ::getegid();
        if (status.st_gid != expected) {
            broken();
        }
    }

    // Reading it back, under a fault of its own: all of it or a refusal.
    if (exists) {
        FaultyCalls read_calls;
        read_calls.fail_any(1 + input[7] % 8, kErrors[input[2] % kErrors.size()]);
        PosixFileAccess reading(read_calls);
        rb::OpenedFile opened = reading.open_for_reading(path);
        if (opened.file) {
            Bytes read(static_cast<std::size_t>(opened.file->length()));
            const std::int64_t got = opened.file->read_from_start(read);
            if (got == static_cast<std::int64_t>(read.size()) && read != now) {
                broken();
            }
        } else if (opened.error.empty() || opened.not_regular) {
            broken();
        }
    }
    return 0;
}
