// Replacing a file whole, the safe way: the bytes go to a temporary file
// beside the target, which is flushed to disk and renamed over the target
// (keeping an existing target's permissions), so a failure at any step
// leaves an existing file as it was and no temporary file behind. Errors
// come back as text, never as exceptions.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

class QIODevice;

namespace rb::platform {

struct WriteResult {
    bool ok = false;
    std::string error;  // why it failed, when !ok
};

// Replaces path with what write puts into the device it is given; write
// returns the empty text on success, or why it failed.
WriteResult write_file_safely(const std::string& path,
                              const std::function<std::string(QIODevice&)>& write);

// Replaces path with exactly these bytes.
WriteResult write_bytes_file(std::span<const std::uint8_t> bytes, const std::string& path);

}  // namespace rb::platform
