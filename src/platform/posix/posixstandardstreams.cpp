// Standard input and output straight on the descriptors 0 and 1, so that
// nothing buffers or translates the bytes.
#include <unistd.h>

#include "platform/standardstreams.h"
#include "platform/streamloops.h"
#include "systemreason.h"

namespace rb::platform {

StreamBytes read_standard_input(std::size_t limit) {
    return read_up_to(
        limit,
        [](std::uint8_t* into, std::size_t count) -> long {
            return ::read(STDIN_FILENO, into, count);
        },
        posix::system_reason);
}

bool standard_output_is_terminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

bool write_standard_output(std::span<const std::uint8_t> bytes, std::string& error) {
    return write_all(
        bytes,
        [](const std::uint8_t* from, std::size_t count) -> long {
            return ::write(STDOUT_FILENO, from, count);
        },
        posix::system_reason, error);
}

}  // namespace rb::platform
