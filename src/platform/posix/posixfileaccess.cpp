#include "posixfileaccess.h"

#include <fcntl.h>

#include <cerrno>

#include "filereplacement.h"
#include "platform/nativefiles.h"
#include "systemreason.h"

namespace rb::platform::posix {

namespace {

// Non-blocking, so that even a pipe or device that slipped past the check
// before opening cannot hold the open; no controlling terminal either.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

class PosixReadableFile final : public ReadableFile {
public:
    PosixReadableFile(SystemCalls& calls, int fd, const struct stat& opened)
        : calls_(calls), fd_(fd), opened_(opened) {}
    ~PosixReadableFile() override { calls_.close(fd_); }
    PosixReadableFile(const PosixReadableFile&) = delete;
    PosixReadableFile& operator=(const PosixReadableFile&) = delete;

    std::uint64_t length() override { return static_cast<std::uint64_t>(opened_.st_size); }

    std::int64_t read_from_start(std::span<std::uint8_t> dest) override {
        std::size_t total = 0;
        while (total < dest.size()) {
            const ssize_t got = calls_.pread(fd_, dest.data() + total, dest.size() - total,
                                             static_cast<off_t>(total));
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return -1;
            }
            if (got == 0) {
                break;  // the file ended before its size at opening: a short read
            }
            total += static_cast<std::size_t>(got);
        }
        // A file written to while it was read may be half old, half new:
        // what was read is not the file.
        if (total == dest.size() && changed_since_opening()) {
            return -1;
        }
        return static_cast<std::int64_t>(total);
    }

private:
    bool changed_since_opening() {
        struct stat now {};
        if (calls_.fstat(fd_, &now) != 0) {
            return true;
        }
        return now.st_size != opened_.st_size || !same_time(now.st_mtim, opened_.st_mtim);
    }

    SystemCalls& calls_;
    int fd_;
    struct stat opened_;
};

OpenedFile refusal(int error) {
    return {nullptr, system_reason(error)};
}

OpenedFile not_regular() {
    return {nullptr, kNotRegularReason, true};
}

}  // namespace

OpenedFile PosixFileAccess::open_for_reading(const std::string& path) {
    if (path.empty()) {
        return {nullptr, "no file name"};
    }
    if (path.find('\0') != std::string::npos) {
        return {nullptr, kNulInPathReason};
    }
    // Looked at before opening: opening a device can do something (rewind
    // a tape, wait for a line), and opening a pipe for reading waits.
    struct stat before {};
    if (calls_.stat(path.c_str(), &before) != 0) {
        return refusal(errno);
    }
    if (!S_ISREG(before.st_mode)) {
        return not_regular();
    }
    int fd = -1;
    do {
        fd = calls_.open(path.c_str(), kReadFlags, 0);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return refusal(errno);
    }
    // And again on what was opened: the name may have changed hands since.
    struct stat opened {};
    if (calls_.fstat(fd, &opened) != 0) {
        const int error = errno;
        calls_.close(fd);
        return refusal(error);
    }
    if (!S_ISREG(opened.st_mode)) {
        calls_.close(fd);
        return not_regular();
    }
    return {std::make_unique<PosixReadableFile>(calls_, fd, opened), {}};
}

FileResult PosixFileAccess::replace_file(const std::string& path,
                                         std::span<const std::uint8_t> bytes) {
    return replace_file_safely(calls_, path, bytes, attributes_);
}

FileResult PosixFileAccess::begin_batch(const std::string& folder,
                                        const std::vector<std::string>& names) {
    return prepare_folder_for_batch(calls_, folder, names);
}

FileResult PosixFileAccess::replace_in_batch(const std::string& path,
                                             std::span<const std::uint8_t> bytes) {
    return group_.add(path, bytes, attributes_);
}

std::vector<FileResult> PosixFileAccess::settle_batch() {
    return group_.settle();
}

FileResult PosixFileAccess::end_batch(const std::string& folder) {
    // Files still queued here are settled first: the folder's sync is
    // what makes their names durable, so it must come after their renames.
    // Their own results are the caller's to have asked for.
    for (const FileResult& result : group_.settle()) {
        if (!result.ok) {
            return {false, result.error};
        }
    }
    return sync_batch_folder(calls_, folder);
}

}  // namespace rb::platform::posix

namespace rb::platform {

std::unique_ptr<FileAccess> make_native_files() {
    return std::make_unique<posix::PosixFileAccess>();
}

}  // namespace rb::platform
