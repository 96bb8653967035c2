// The colours the preview must show, written down once for the tests as
// the tool's users see them, independent of the tables in src/preview.
#pragma once

#include "preview/colour.h"

namespace rb::preview::expected {

inline constexpr Colour kBackground{0, 100, 150};
inline constexpr Colour kWater{0, 64, 255};
// The outline of buildings; no other drawing uses it.
inline constexpr Colour kGrey{170, 170, 170};
// Colour-table entries 0, 1, 4, 7, 9, 10, 11.
inline constexpr Colour kEntry0{160, 160, 160};
inline constexpr Colour kEntry1{180, 180, 180};
inline constexpr Colour kEntry4{150, 140, 100};
inline constexpr Colour kEntry7{246, 251, 254};
inline constexpr Colour kEntry9{255, 255, 255};
inline constexpr Colour kEntry10{255, 255, 0};
inline constexpr Colour kEntry11{255, 0, 0};
// The palette colours of terrain codes 0 to 15.
inline constexpr Colour kTerrain[16] = {
    {158, 158, 158}, {179, 179, 179}, {145, 202, 91},  {190, 210, 130},
    {160, 135, 110}, {211, 172, 158}, {250, 220, 210}, {245, 250, 255},
    {220, 230, 239}, {255, 255, 255}, {255, 255, 0},   {255, 0, 0},
    {62, 62, 62},    {0, 0, 0},       {0, 0, 0},       {0, 0, 0}};

}  // namespace rb::preview::expected
