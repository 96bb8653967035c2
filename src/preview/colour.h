// Colours of the preview: 8 bits each of red, green and blue, stored in
// images as 32-bit words 0xFFRRGGBB, and the start-up tables that name them.
#pragma once

#include <array>
#include <cstdint>

namespace rb::preview {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    // The pixel word of an image (the memory layout of QImage::Format_RGB32).
    constexpr std::uint32_t pixel() const {
        return 0xFF000000u | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
    }
    static constexpr Colour from_pixel(std::uint32_t p) {
        return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                static_cast<std::uint8_t>(p)};
    }
    constexpr bool operator==(const Colour&) const = default;
};

// The colour table filled at start-up; entries 0, 1, 4, 7, 9, 10 and 11 are
// read (the others are never drawn and stay black).
std::array<Colour, 16> colour_table();

// The terrain palette map: the preview bitmap's palette index for each
// terrain code 0 to 15.
std::array<std::uint8_t, 16> terrain_palette_map();

}  // namespace rb::preview
