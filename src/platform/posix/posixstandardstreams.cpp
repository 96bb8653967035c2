// Standard input and output straight on the descriptors 0 and 1, so that
// nothing buffers or translates the bytes.
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/standardstreams.h"
#include "systemreason.h"

namespace rb::platform {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

StreamBytes read_standard_input(std::size_t limit) {
    StreamBytes result;
    while (result.bytes.size() < limit) {
        const std::size_t before = result.bytes.size();
        const std::size_t want = std::min(kChunk, limit - before);
        result.bytes.resize(before + want);
        const ssize_t got = ::read(STDIN_FILENO, result.bytes.data() + before, want);
        if (got < 0 && errno == EINTR) {
            result.bytes.resize(before);
            continue;
        }
        if (got < 0) {
            result.bytes.resize(before);
            result.error = posix::system_reason(errno);
            return result;
        }
        result.bytes.resize(before + static_cast<std::size_t>(got));
        if (got == 0) {
            break;
        }
    }
    result.ok = true;
    return result;
}

bool standard_output_is_terminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

bool write_standard_output(std::span<const std::uint8_t> bytes, std::string& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            error = posix::system_reason(put < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace rb::platform
