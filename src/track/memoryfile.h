// A readable file over bytes already in memory (a stream read whole, the
// standard input): its length and one read from the start, as a real file
// gives them. The bytes stay the caller's and must outlive the file. No
// failure.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "fileaccess.h"

namespace rb {

class MemoryFile final : public ReadableFile {
public:
    explicit MemoryFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t length() override { return bytes_.size(); }
    std::int64_t read_from_start(std::span<std::uint8_t> dest) override {
        const std::size_t n = std::min(dest.size(), bytes_.size());
        std::copy_n(bytes_.begin(), n, dest.begin());
        return static_cast<std::int64_t>(n);
    }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace rb
