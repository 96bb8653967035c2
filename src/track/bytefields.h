// Little-endian field access over the raw bytes of a buffer.
// Every read and write checks that the whole field lies inside the span;
// a field outside it is a programming error and stops the process, so no
// caller can read or write past a buffer whatever a file says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace rb {

namespace detail {
inline void require_field(std::size_t size, std::size_t offset, std::size_t width) {
    if (offset > size || width > size - offset) {
        std::abort();
    }
}
}  // namespace detail

inline std::uint8_t read_u8(std::span<const std::uint8_t> bytes, std::size_t offset) {
    detail::require_field(bytes.size(), offset, 1);
    return bytes[offset];
}

inline std::uint16_t read_u16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    detail::require_field(bytes.size(), offset, 2);
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::int16_t read_i16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::int16_t>(read_u16(bytes, offset));
}

inline std::uint32_t read_u32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    detail::require_field(bytes.size(), offset, 4);
    return static_cast<std::uint32_t>(bytes[offset]) |
           (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

inline std::int32_t read_i32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::int32_t>(read_u32(bytes, offset));
}

// The 16-bit fields take the low 16 bits of the value (two's complement).
inline void write_u16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    detail::require_field(bytes.size(), offset, 2);
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFFu);
    bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFFu);
}

inline void write_i16(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
    write_u16(bytes, offset, static_cast<std::uint32_t>(value));
}

inline void write_u32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    detail::require_field(bytes.size(), offset, 4);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFFu);
    }
}

inline void write_i32(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
    write_u32(bytes, offset, static_cast<std::uint32_t>(value));
}

}  // namespace rb
