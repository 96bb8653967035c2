// Fuzz target: random fault schedules against the real POSIX file layer,
// on real files in a folder of its own. The input's first bytes choose the
// target (a file, nothing, a link to a file), up to two system calls that
// fail and with which errno, and how short writes are; the rest is the new
// content. Whatever fails, the target must be its old self or the new
// bytes whole, with its mode, no temporary file may stay, "ok" must come
// with the new bytes, and a read of the result must give what is there.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
constexpr std::size_t kHeaderBytes = 8;
constexpr int kCallRange = 48;  // a replacement makes about 20 calls
constexpr std::size_t kWriteCapStep = 97;
constexpr mode_t kOldMode = 0640;
const char* const kPowerCutNote = "may not survive a power cut";
const char* const kLeftBehindNote = "could not be removed";

enum class Target { kFile, kAbsent, kLinkToFile };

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
        ::unlink((folder() + "/" + name).c_str());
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) {
        return 0;
    }
    const std::span<const std::uint8_t> input(data, size);
    const auto target_kind = static_cast<Target>(input[0] % 3);
    const Bytes new_bytes(input.begin() + kHeaderBytes, input.end());
    static const Bytes old_bytes = [] {
        Bytes bytes(3'000);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
        }
        return bytes;
    }();

    // The folder is made first, so that its name outlives the removal.
    static const bool removed_at_exit = !folder().empty() && std::atexit(remove_folder) == 0;
    (void)removed_at_exit;
    clear_folder();
    const std::string file = folder() + "/old.trk";
    const std::string link = folder() + "/link.trk";
    if (target_kind != Target::kAbsent) {
        write_file(file, old_bytes);
    }
    if (target_kind == Target::kLinkToFile && ::symlink("old.trk", link.c_str()) != 0) {
        broken();
    }
    const std::vector<std::string> before = entries();

    FaultyCalls calls;
    calls.fail_any(1 + input[1] % kCallRange, kErrors[input[2] % kErrors.size()]);
    if (input[3] % 2 == 1) {
        calls.fail_any(1 + input[4] % kCallRange, kErrors[input[5] % kErrors.size()]);
    }
    calls.write_cap = input[6] * kWriteCapStep;
    PosixFileAccess files(calls);
    const std::string path = target_kind == Target::kLinkToFile ? link : file;
    const rb::FileResult result = files.replace_file(path, new_bytes);

    // Nothing but what was there, and the file when it is new.
    std::vector<std::string> after = entries();
    std::vector<std::string> expected = before;
    Bytes now;
    const bool exists = read_file(file, now);
    if (target_kind == Target::kAbsent && exists) {
        expected.push_back("old.trk");
    }
    if (result.error.find(kLeftBehindNote) != std::string::npos) {
        // Removing the temporary file failed too: it stays, and is named.
        std::erase_if(after, [&](const std::string& name) {
            return name.rfind(".old.trk.", 0) == 0 && result.error.find(name) != std::string::npos;
        });
    }
    std::sort(expected.begin(), expected.end());
    if (after != expected) {
        broken();  // a temporary file stayed unsaid, or a name went
    }
    const bool is_old = target_kind != Target::kAbsent && exists && now == old_bytes;
    const bool is_new = exists && now == new_bytes;
    if (!is_old && !is_new && !(target_kind == Target::kAbsent && !exists)) {
        broken();  // a mix
    }
    if (result.ok && !is_new) {
        broken();  // "saved" without the bytes
    }
    if (!result.ok && is_new && !is_old && result.error.find(kPowerCutNote) == std::string::npos) {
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
