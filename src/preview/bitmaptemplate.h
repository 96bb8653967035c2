// The 8-bit BMP template of the preview bitmap and the geometry of the
// preview bitmap that the terrain raster widens it to. Pure data: nothing
// here can fail.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace rb::preview {

// The template: headers, a 256-entry palette and 256 pixel bytes.
inline constexpr std::size_t kBitmapTemplateSize = 1'334;
inline constexpr std::size_t kBitmapPixelDataOffset = 1'078;
inline constexpr std::size_t kBitmapPaletteOffset = 54;
inline constexpr std::size_t kBitmapPaletteEntries = 256;

// The preview bitmap: the template with its pixel array grown to 512 x 560
// bytes, stored bottom-up, every header field left as the template has it.
inline constexpr std::size_t kPreviewBitmapPixelBytes = 512 * 560;
inline constexpr std::size_t kPreviewBitmapSize = kBitmapPixelDataOffset + kPreviewBitmapPixelBytes;
static_assert(kPreviewBitmapSize == 287'798);

// Palette index of the background (0, 100, 150).
inline constexpr std::uint8_t kBackgroundIndex = 240;

// The caption band (rows 559 up to 512) comes first in the bottom-up pixel
// array; the map starts at its bottom-left pixel (0, 511).
inline constexpr std::size_t kMapPixelsOffset = 512 * 48;
inline constexpr std::size_t kMapPixels = 512 * 512;
static_assert(kMapPixelsOffset + kMapPixels == kPreviewBitmapPixelBytes);

const std::array<std::uint8_t, kBitmapTemplateSize>& bitmap_template();

}  // namespace rb::preview
