// Standard input and output through the C runtime's descriptors, switched
// to binary mode first: in text mode Windows would turn every "\n" byte of a
// track or an image into "\r\n" and stop reading at the first 0x1A.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/standardstreams.h"

namespace rb::platform {

namespace {

constexpr unsigned kChunk = 64 * 1024;

std::string reason(int error) {
    return std::strerror(error);
}

}  // namespace

StreamBytes read_standard_input(std::size_t limit) {
    StreamBytes result;
    const int in = _fileno(stdin);
    if (in < 0 || _setmode(in, _O_BINARY) == -1) {
        result.error = "no standard input";
        return result;
    }
    while (result.bytes.size() < limit) {
        const std::size_t before = result.bytes.size();
        const auto want = static_cast<unsigned>(std::min<std::size_t>(kChunk, limit - before));
        result.bytes.resize(before + want);
        const int got = _read(in, result.bytes.data() + before, want);
        if (got < 0) {
            result.bytes.resize(before);
            result.error = reason(errno);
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
    // GetConsoleMode succeeds on a console only; _isatty would also call
    // the NUL device a terminal.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool write_standard_output(std::span<const std::uint8_t> bytes, std::string& error) {
    std::fflush(stdout);
    const int out = _fileno(stdout);
    if (out < 0 || _setmode(out, _O_BINARY) == -1) {
        error = "no standard output";
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto want = static_cast<unsigned>(std::min<std::size_t>(kChunk, bytes.size() - done));
        const int put = _write(out, bytes.data() + done, want);
        if (put <= 0) {
            error = reason(put < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace rb::platform
