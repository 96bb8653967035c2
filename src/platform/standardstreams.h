// Standard input and output as byte streams, for the CLI's "-": a track read
// from a pipe, a track or an image written into one. Binary on every system
// (no line-end translation on Windows).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rb::platform {

struct StreamBytes {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    std::string error;  // the system's reason when not ok
};

// Reads standard input to its end, but never more than limit bytes: a
// stream longer than that comes back cut at limit (the caller asks for one
// byte more than it accepts to tell "too long" from "exactly the limit").
StreamBytes read_standard_input(std::size_t limit);

// Whether standard output is a terminal (on Windows: a console), where
// binary bytes make no sense.
bool standard_output_is_terminal();

// Writes bytes whole to standard output; false with the system's reason in
// error when any write fails (a closed pipe, a full disk).
bool write_standard_output(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace rb::platform
