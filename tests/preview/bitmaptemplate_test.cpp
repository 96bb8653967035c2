// The bitmap template: its header fields, its palette (the terrain colours,
// the background and the ramps) and its pixel bytes.
#include "preview/bitmaptemplate.h"

#include <gtest/gtest.h>

#include "preview/colour.h"
#include "track/bytefields.h"

namespace rb::preview {
namespace {

// Reads one palette entry of the template back as a red, green, blue colour for the tests below.
// The palette starts after the 54 header bytes, so entry 240 is at 54 + 4 * 240 = 1014. The fourth
// byte is checked with EXPECT, since ASSERT needs a function that returns void.
Colour palette_entry(std::size_t index) {
    const auto& t = bitmap_template();
    const std::size_t at = 54 + 4 * index;
    EXPECT_EQ(t[at + 3], 0) << "entry " << index;
    return {t[at + 2], t[at + 1], t[at]};  // stored blue, green, red, 0
}

TEST(BmpTemplate, HeaderFieldsAsStored) {
    const auto& t = bitmap_template();
    // The size is 54 header bytes, 256 palette entries of 4 bytes and 256 pixel bytes. ASSERT ends
    // the test here, because the reads below index up to byte 1333.
    ASSERT_EQ(t.size(), 1334u);
    EXPECT_EQ(t[0], 'B');
    EXPECT_EQ(t[1], 'M');
    struct Field {
        std::size_t offset;
        int width;
        std::uint32_t value;
    };
    const Field fields[] = {
        {2, 4, 1334}, {6, 2, 0},    {8, 2, 0},  {10, 4, 1078}, {14, 4, 40},
        {18, 4, 512}, {22, 4, 560}, {26, 2, 1}, {28, 2, 8},    {30, 4, 0},
        {34, 4, 256}, {38, 4, 0},   {42, 4, 0}, {46, 4, 256},  {50, 4, 256},
    };
    for (const Field& f : fields) {
        // The width matters because the fields touch: the 1 at offset 26 read as four
        // little-endian bytes would take in the 8 at offset 28 and give 524289.
        const std::uint32_t stored = f.width == 2 ? read_u16(t, f.offset) : read_u32(t, f.offset);
        EXPECT_EQ(stored, f.value) << "offset " << f.offset;
    }
    // The header promises 512 x 560 pixels, yet only 256 pixel bytes follow the palette, half of
    // one row.
    for (std::size_t i = 1078; i < 1334; ++i) {
        ASSERT_EQ(t[i], 240) << "pixel byte " << i - 1078;
    }
}

TEST(BmpTemplate, TerrainCodesAndBackgroundHaveTheirColours) {
    const Colour expected[16] = {{158, 158, 158}, {179, 179, 179}, {145, 202, 91},  {190, 210, 130},
                                 {160, 135, 110}, {211, 172, 158}, {250, 220, 210}, {245, 250, 255},
                                 {220, 230, 239}, {255, 255, 255}, {255, 255, 0},   {255, 0, 0},
                                 {62, 62, 62},    {0, 0, 0},       {0, 0, 0},       {0, 0, 0}};
    // Codes 13 to 15 share entry 0, so they come out black.
    const std::uint8_t indices[16] = {23,  26,  42,  154, 59, 83, 89, 104,
                                      100, 242, 245, 244, 9,  0,  0,  0};
    const auto map = terrain_palette_map();
    for (std::size_t code = 0; code < 16; ++code) {
        // The index is checked as well as the colour, because colours repeat in the palette:
        // entries 242 and 255 are both white, and the colour alone would not tell them apart.
        EXPECT_EQ(map[code], indices[code]) << "code " << code;
        EXPECT_EQ(palette_entry(map[code]), expected[code]) << "code " << code;
    }
    EXPECT_EQ(palette_entry(kBackgroundIndex), (Colour{0, 100, 150}));
}

TEST(BmpTemplate, RampsAndSingleColours) {
    // start + (end - start) * k / (n - 1), truncated, worked out by hand.
    struct Entry {
        std::size_t index;
        Colour colour;
    };
    // Entry 106 shows the truncation: it is step 1 of the ramp from entry 105 to entry 109, so red
    // is 200 + 55 * 1 / 4 = 213.75, stored as 213, and green is 200 + 50 * 1 / 4 = 212.5, stored
    // as 212.
    const Entry entries[] = {
        {0, {0, 0, 0}},         {15, {103, 103, 103}},  {29, {200, 200, 200}},
        {30, {60, 100, 40}},    {37, {110, 160, 70}},   {44, {160, 220, 100}},
        {45, {70, 60, 50}},     {52, {115, 97, 80}},    {60, {100, 70, 40}},
        {74, {220, 180, 160}},  {75, {160, 110, 90}},   {90, {160, 180, 200}},
        {105, {200, 200, 200}}, {106, {213, 212, 211}}, {109, {255, 250, 245}},
        {110, {200, 200, 0}},   {114, {255, 250, 60}},  {115, {200, 0, 0}},
        {117, {227, 30, 30}},   {119, {255, 60, 60}},   {240, {0, 100, 150}},
        {241, {0, 50, 75}},     {242, {255, 255, 255}}, {243, {255, 100, 100}},
        {244, {255, 0, 0}},     {245, {255, 255, 0}},   {248, {64, 160, 255}},
        {251, {145, 200, 255}}, {255, {255, 255, 255}},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(palette_entry(e.index), e.colour) << "entry " << e.index;
    }
}

TEST(BmpTemplate, ColourTableEntriesThatAreRead) {
    const auto table = colour_table();
    // This table is separate from the terrain palette: its entry 0 is 160 grey, while terrain code
    // 0 shows as 158 grey.
    EXPECT_EQ(table[0], (Colour{160, 160, 160}));
    EXPECT_EQ(table[1], (Colour{180, 180, 180}));
    EXPECT_EQ(table[4], (Colour{150, 140, 100}));
    EXPECT_EQ(table[7], (Colour{246, 251, 254}));
    EXPECT_EQ(table[9], (Colour{255, 255, 255}));
    EXPECT_EQ(table[10], (Colour{255, 255, 0}));
    EXPECT_EQ(table[11], (Colour{255, 0, 0}));
    // The outline colour of the buildings bounds their fills only if no
    // other colour equals it.
    for (const Colour c : table) {
        EXPECT_FALSE(c == (Colour{170, 170, 170}));
    }
}

}  // namespace
}  // namespace rb::preview
