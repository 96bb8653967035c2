// Decoding the terrain run pairs of a track straight into the map's pixel
// bytes of the preview bitmap. Reads only inside the given document bytes
// and writes only inside the given map bytes, whatever the run count and
// the run lengths say.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace rb::preview {

// Takes the run count at offset 16 and the run pairs from offset 20 of
// document, and writes each pair's palette index (palette_map of its terrain
// code) into its run length of map bytes, from map byte 0 on, across pairs
// and rows. Pairs that do not lie whole inside document are not read, and
// decoding stops when the map bytes are full. Returns the number of map
// bytes written from the start.
std::size_t decode_runs(std::span<const std::uint8_t> document, std::span<std::uint8_t> map,
                        const std::array<std::uint8_t, 16>& palette_map);

}  // namespace rb::preview
