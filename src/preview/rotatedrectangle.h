// The corners of a rotated rectangle of the object overlay, computed so that
// every machine gets the same pixels: each working value is rounded to a
// 32-bit float when it is formed, the arithmetic between two such values is
// done in double, the sines and cosines come from the table of turns
// (turntrig.h), not from the C library, and the corners are rounded halves
// away from zero. Pure computation; no failure.
#pragma once

#include <array>

#include "turntrig.h"

namespace rb::preview {

struct Point {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Point&) const = default;
};

// The turn t of a figure: angle + 61, less a full turn of 244 when it is
// beyond 244 (so angles 0..183 give 61..244 and 184..255 give 1..72). Two
// figures at one map position with the same turn have the same corners.
constexpr int turn_of_angle(int angle) {
    constexpr int kQuarterTurn = 61;
    constexpr int kFullTurn = 244;
    const int t = angle + kQuarterTurn;
    return t > kFullTurn ? t - kFullTurn : t;
}

// P1, P2 (the ends of the first end centre), P3, P4 (of the second) for the
// figure at map position (x, y) with angle a (angle units), half-width w,
// half-length l and the pass's radian factor.
std::array<Point, 4> rotated_rectangle_corners(int x, int y, int angle, int w, int l,
                                               RadianFactor factor);

}  // namespace rb::preview
