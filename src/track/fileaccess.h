// The file operations the track document needs. The platform layer
// implements them on real files; tests and the fuzzer script them in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace rb {

class ReadableFile {
public:
    virtual ~ReadableFile() = default;
    // The file's size in bytes.
    virtual std::uint64_t length() = 0;
    // Reads up to dest.size() bytes from the start of the file into dest;
    // returns the number of bytes read, or -1 when the read failed.
    virtual std::int64_t read_from_start(std::span<std::uint8_t> dest) = 0;
};

class FileAccess {
public:
    virtual ~FileAccess() = default;
    // Null when path does not name an existing, readable file.
    virtual std::unique_ptr<ReadableFile> open_for_reading(const std::string& path) = 0;
    // Replaces (or creates) the file at path with exactly these bytes, so that
    // the file is either its old self or the new bytes, never a mix: written
    // beside the target, flushed to disk, then renamed over it, keeping an
    // existing target's permissions. False, with the target untouched and no
    // temporary file left, when any step fails.
    virtual bool replace_file(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace rb
