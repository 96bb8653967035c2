// The layout of a track file (.trk) and of the track buffer that holds it:
// every fixed offset, size and limit of the format in one place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rb::layout {

// The track buffer: the file from offset 0, the preview work area behind it.
inline constexpr std::size_t kTrackBufferSize = 2'000'000;
inline constexpr std::size_t kPreviewWorkAreaOffset = 1'000'000;
// A track must end below the preview work area.
inline constexpr std::size_t kMaxDocumentLength = kPreviewWorkAreaOffset;

// Header (20 bytes).
inline constexpr std::size_t kFormatVersionOffset = 0;
inline constexpr std::int16_t kFormatVersion = 261;
inline constexpr std::size_t kTagOffset = 2;
inline constexpr char kTag[2] = {'K', 'V'};
inline constexpr std::size_t kInfoOffsetOffset = 4;
inline constexpr std::size_t kScaleDivisorOffset = 8;
inline constexpr std::size_t kWaterLevelOffset = 9;
inline constexpr std::size_t kRunCountOffset = 16;
inline constexpr std::size_t kHeaderSize = 20;

// Terrain runs: L + 1 pairs of two bytes from offset 20.
inline constexpr std::size_t kRunPairsOffset = 20;
inline constexpr std::size_t kRunPairSize = 2;

// Height grid: 64 x 64 unsigned bytes right behind the last run pair. With
// L + 1 pairs it starts at 22 + 2L: 22 = 20 (the header) + 2 (the first pair).
inline constexpr std::size_t kHeightGridSide = 64;
inline constexpr std::size_t kHeightGridSize = kHeightGridSide * kHeightGridSide;
inline constexpr std::int64_t kHeightGridBase = 22;  // + 2L
static_assert(kHeightGridBase == static_cast<std::int64_t>(kRunPairsOffset + kRunPairSize));

// Object table: a signed 16-bit count, then 8-byte records. It starts right
// behind the height grid, at 4,118 + 2L: 4,118 = 22 + 64 x 64.
inline constexpr std::int64_t kObjectTableBase = 4'118;  // + 2L
static_assert(kObjectTableBase == kHeightGridBase + static_cast<std::int64_t>(kHeightGridSize));
inline constexpr std::size_t kObjectCountSize = 2;
inline constexpr std::size_t kObjectRecordSize = 8;
inline constexpr std::int32_t kMaxObjectCount = 32'767;

// Object record fields.
inline constexpr std::size_t kRecordKind = 0;
inline constexpr std::size_t kRecordX = 2;
inline constexpr std::size_t kRecordY = 4;
inline constexpr std::size_t kRecordAngle = 7;

// Object kinds the system distinguishes.
inline constexpr std::uint8_t kKindOfficeBlock = 13;

// A round office block: 21 office-block records, 3 angle units apart.
inline constexpr int kRoundOfficeBlockRecords = 21;
inline constexpr int kRoundOfficeBlockAngleStep = 3;
inline constexpr std::size_t kRoundOfficeBlockBytes = kRoundOfficeBlockRecords * kObjectRecordSize;
static_assert(kRoundOfficeBlockBytes == 168);

// From a preview pixel to track units: x = 2 px, y = 1024 - 2 py.
inline constexpr int kTrackUnitsPerPixel = 2;
inline constexpr int kPreviewToTrackYBase = 1'024;

// The preview map: pixels 0..511 in both directions.
inline constexpr int kMapSide = 512;

}  // namespace rb::layout
