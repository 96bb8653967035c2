// The bytes the save tests write: every byte depends on its place and on a
// seed, so two contents of the same size differ throughout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rb::platform::win32 {

inline std::vector<std::uint8_t> save_pattern(std::size_t size, unsigned seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * (2 * seed + 5) + i / 256 + seed);
    }
    return bytes;
}

}  // namespace rb::platform::win32
