// The start-up colour table and terrain palette map.
#include "colour.h"

namespace rb::preview {

// Entries not assigned here are zeroed by the braces. Entry 7, for example, becomes 0xFFF6FBFE
// through pixel().
std::array<Colour, 16> colour_table() {
    std::array<Colour, 16> table{};
    table[0] = {160, 160, 160};
    table[1] = {180, 180, 180};
    table[4] = {150, 140, 100};
    table[7] = {246, 251, 254};
    table[9] = {255, 255, 255};
    table[10] = {255, 255, 0};
    table[11] = {255, 0, 0};
    return table;
}

std::array<std::uint8_t, 16> terrain_palette_map() {
    // The position is the terrain code: code 3 gives 154, codes 13 to 15 give 0.
    return {23, 26, 42, 154, 59, 83, 89, 104, 100, 242, 245, 244, 9, 0, 0, 0};
}

}  // namespace rb::preview
