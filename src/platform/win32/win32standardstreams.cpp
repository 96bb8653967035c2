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
#include "platform/streamloops.h"

namespace rb::platform {

namespace {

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
    return read_up_to(
        limit,
        [in](std::uint8_t* into, std::size_t count) -> long {
            return _read(in, into, static_cast<unsigned>(count));
        },
        reason);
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
    return write_all(
        bytes,
        [out](const std::uint8_t* from, std::size_t count) -> long {
            return _write(out, from, static_cast<unsigned>(count));
        },
        reason, error);
}

}  // namespace rb::platform
