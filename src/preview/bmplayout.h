// Where the fields of a BMP block lie: the 14-byte file header and the
// 40-byte info header that follows it (integers little-endian). Reading,
// building and writing bitmaps all name their fields from here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rb::preview::bmp {

inline constexpr std::size_t kSignatureField = 0;  // "BM"
inline constexpr std::size_t kFileSizeField = 2;
inline constexpr std::size_t kPixelOffsetField = 10;
inline constexpr std::size_t kFileHeaderSize = 14;

inline constexpr std::size_t kInfoHeaderSizeField = 14;
inline constexpr std::size_t kWidthField = 18;
inline constexpr std::size_t kHeightField = 22;  // positive: rows stored bottom-up
inline constexpr std::size_t kPlanesField = 26;
inline constexpr std::size_t kBitsPerPixelField = 28;
inline constexpr std::size_t kCompressionField = 30;
inline constexpr std::size_t kImageSizeField = 34;
inline constexpr std::size_t kHorizontalResolutionField = 38;
inline constexpr std::size_t kVerticalResolutionField = 42;
inline constexpr std::size_t kColoursUsedField = 46;
inline constexpr std::size_t kImportantColoursField = 50;
inline constexpr std::uint32_t kInfoHeaderSize = 40;

inline constexpr std::uint16_t kPlanes = 1;
inline constexpr std::uint32_t kNoCompression = 0;
// Palette entries: blue, green, red, unused.
inline constexpr std::size_t kPaletteEntryBytes = 4;
// Every stored row is padded to a multiple of four bytes.
inline constexpr std::size_t kRowAlignment = 4;

}  // namespace rb::preview::bmp
