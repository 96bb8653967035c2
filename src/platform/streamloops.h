// The loops behind standard input and output, once for both systems: read
// in chunks until the end or a limit, write until every byte is out. Each
// system passes its own call; a call returns the bytes it moved, 0 at the
// end (reading) or when no progress is made (writing), or -1 with the
// system's error number.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/standardstreams.h"

namespace rb::platform {

inline constexpr std::size_t kStreamChunk = 64 * 1024;

// read(buffer, count); an interrupted call (EINTR) is asked again.
template <typename Read, typename Reason>
StreamBytes read_up_to(std::size_t limit, Read read, Reason reason) {
    StreamBytes result;
    while (result.bytes.size() < limit) {
        const std::size_t before = result.bytes.size();
        const std::size_t want = std::min(kStreamChunk, limit - before);
        result.bytes.resize(before + want);
        const long got = read(result.bytes.data() + before, want);
        result.bytes.resize(before + (got > 0 ? static_cast<std::size_t>(got) : 0));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            result.error = reason(errno);
            return result;
        }
        if (got == 0) {
            break;
        }
    }
    result.ok = true;
    return result;
}

// write(bytes, count); a write that makes no progress counts as a full
// disk, so the loop never spins.
template <typename Write, typename Reason>
bool write_all(std::span<const std::uint8_t> bytes, Write write, Reason reason,
               std::string& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long put = write(bytes.data() + done, std::min(kStreamChunk, bytes.size() - done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            error = reason(put < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace rb::platform
