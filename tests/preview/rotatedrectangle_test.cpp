// The corners of the rotated rectangles, worked out by hand with every
// (float) value rounded to a 32-bit float when it is formed and the
// arithmetic in between in double.
#include "preview/rotatedrectangle.h"

#include <gtest/gtest.h>

#include <tuple>

namespace rb::preview {
namespace {

struct CornerCase {
    const char* what;
    int x, y, angle, w, l;
    RadianFactor k;
    std::array<Point, 4> corners;
};

// Pass 4 at scale 40: W = L = (6200 / 40) / 2 = 77.
//
// Angle 0 at (256, 255): t = 61, times 1.47541f = 90.0000076 degrees,
// theta = float(90.0000076 * 0.0174533f) = 1.5707971. sin(theta) = 1 - 2e-13,
// cos(theta) = -7.6e-7. U = float(256 + 77 sin) = 333, V = float(255 + 5.9e-5)
// = 255.00006; A = float(77 sin(1.5707964 - theta)) = -0.00006, B = 77.
// P1 = (333.00006, 178.00006) -> (333, 178); P2 = (332.99994, 332.00006)
// -> (333, 332); U = 179, V = 254.99994: P3 = (179.00006, 177.99994) ->
// (179, 178), P4 -> (179, 332). The long side is horizontal.
//
// Angle 30 at (256, 255): t = 91, 134.2623138 degrees, theta = 2.3433204;
// sin = 0.7161, cos = -0.6979. U = 256 + 55.14365 = 311.14365, V = 255 +
// 53.74176 = 308.74176; A = 77 sin(-0.7725240) = -53.74177, B = 77
// cos(-0.7725240) = 55.14365. P1 = (364.88542, 253.59811) -> (365, 254);
// P2 = (257.40188, 363.88541) -> (257, 364); U = 200.85635, V = 201.25822:
// P3 = (254.59812, 146.11457) -> (255, 146); P4 = (147.11458, 256.40187)
// -> (147, 256).
//
// Pass 5 at scale 40: W = 5, L = 38, k = 0.01745f. Angle 183 gives t = 244,
// 360.0000305 degrees, theta = 6.2820001 (0.01745 is below pi / 180, so
// this is not a full turn): U = 199.95496, V = 262.00003, A = 5.0, B =
// -0.00593: P1 = (194.95496, 262.00596) -> (195, 262), P2 -> (205, 262),
// and the far end (195, 338), (205, 338). Angle 184 gives t = 1: 1.47541
// degrees, theta = 0.0257459; U = 200.97824, V = 262.01260, A = 4.99834,
// B = 0.12872: P1 = (195.97990, 261.88388) -> (196, 262), P2 = (205.97658,
// 262.14132) -> (206, 262); U = 199.02176, V = 337.98740: P3 = (194.02342,
// 337.85868) -> (194, 338), P4 = (204.02010, 338.11612) -> (204, 338).
//
// Two corners that fall on a half exactly. Pass 3 at scale 122 (W = 25,
// L = 65), angle 90 at (468, 38): theta = 3.8883667, U = 512.15289 and
// A = -18.34710 for the far end, so P3.x = float(530.49999...) = 530.5,
// which rounds away from zero to 531 (computed in float throughout, the
// x of P3 comes out 530). Pass 5 at scale 45 (W = 4, L = 34), angle 139 at
// (32, 4): P4.x = float(62.80786 + 1.69214) = 64.5 -> 65 (float: 64).
//
// Corners close to a half tell the rule from its near misses; each value
// below is the float before rounding. Pass 3 at scale 47 (W = 65, L = 169),
// angle 151 at (65, 65): P2.y = -97.5 exactly, away from zero -98 (floor of
// v + 0.5 would give -97); P3.y = 227.49998 -> 227, but 228 when
// 1.5707964 - theta is taken in float. Pass 4 at scale 29 (W = L = 106),
// angle 51 at (106, 127): P2.y = 256.49997 -> 256, but 257 with sinf and
// cosf for A and B. Pass 5 at scale 6 (W = 33, L = 258), angle 24 at
// (33, 33): P1.y = 155.5 -> 156 and P4.y = -89.49998 -> -89, but -90 with
// sinf and cosf for U and V.
//
// Pass 5 at scale 1 (W = 200, L = 1550), angle 183: t = 244 is kept (only
// t > 244 wraps), theta = 6.2820001, sin = -0.0011853, so U = 248.16287,
// V = -1299.99890, A = 199.99986, B = -0.23706: P1 = (48.16301,
// -1299.76184) -> (48, -1300), P2 -> (448, -1300), P3 = (51.83727,
// 1800.23596) -> (52, 1800), P4 -> (452, 1800). Wrapping 244 to 0 would
// give (50, -1300), (450, -1300), (50, 1800), (450, 1800).
//
// Scale 255, pass 5: W = 0, so the corners coincide in pairs: a single
// line from (106, 200) to (94, 200) through the map position (100, 200).
const CornerCase kCases[] = {
    {"pass 4, angle 0",
     256,
     255,
     0,
     77,
     77,
     RadianFactor::kBuildings,
     {{{333, 178}, {333, 332}, {179, 178}, {179, 332}}}},
    {"pass 4, angle 30",
     256,
     255,
     30,
     77,
     77,
     RadianFactor::kBuildings,
     {{{365, 254}, {257, 364}, {255, 146}, {147, 256}}}},
    {"pass 5, angle 183",
     200,
     300,
     183,
     5,
     38,
     RadianFactor::kThin,
     {{{195, 262}, {205, 262}, {195, 338}, {205, 338}}}},
    {"pass 5, angle 184",
     200,
     300,
     184,
     5,
     38,
     RadianFactor::kThin,
     {{{196, 262}, {206, 262}, {194, 338}, {204, 338}}}},
    {"pass 3, scale 122, a half",
     468,
     38,
     90,
     25,
     65,
     RadianFactor::kBuildings,
     {{{442, 103}, {406, 69}, {531, 7}, {494, -27}}}},
    {"pass 5, scale 45, a half",
     32,
     4,
     139,
     4,
     34,
     RadianFactor::kThin,
     {{{0, -7}, {3, -14}, {61, 22}, {65, 15}}}},
    {"pass 3, scale 47, near halves",
     65,
     65,
     151,
     65,
     169,
     RadianFactor::kBuildings,
     {{{-103, -2}, {-15, -98}, {145, 227}, {233, 132}}}},
    {"pass 4, scale 29, near halves",
     106,
     127,
     51,
     106,
     106,
     RadianFactor::kBuildings,
     {{{235, 203}, {30, 256}, {182, -2}, {-23, 51}}}},
    {"pass 5, scale 6, near halves",
     33,
     33,
     24,
     33,
     258,
     RadianFactor::kThin,
     {{{262, 156}, {224, 209}, {-158, -143}, {-196, -89}}}},
    {"pass 5, scale 1, angle 183",
     250,
     250,
     183,
     200,
     1550,
     RadianFactor::kThin,
     {{{48, -1300}, {448, -1300}, {52, 1800}, {452, 1800}}}},
    {"pass 5, scale 255",
     100,
     200,
     0,
     0,
     6,
     RadianFactor::kThin,
     {{{106, 200}, {106, 200}, {94, 200}, {94, 200}}}},
};

TEST(ObjectCorners, WorkedExamples) {
    for (const CornerCase& c : kCases) {
        const auto corners = rotated_rectangle_corners(c.x, c.y, c.angle, c.w, c.l, c.k);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(corners[i], c.corners[i]) << c.what << ", P" << i + 1 << " is ("
                                                << corners[i].x << ", " << corners[i].y << ")";
        }
    }
}

TEST(ObjectCorners, AnglesBeyondAFullTurnRepeatTheFirstTwelve) {
    for (int a = 244; a <= 255; ++a) {
        for (const auto& [w, l, k] : {std::tuple{12, 31, RadianFactor::kBuildings},
                                      {77, 77, RadianFactor::kBuildings},
                                      {5, 38, RadianFactor::kThin}}) {
            EXPECT_EQ(rotated_rectangle_corners(300, 200, a, w, l, k),
                      rotated_rectangle_corners(300, 200, a - 244, w, l, k))
                << "angle " << a;
        }
    }
}

}  // namespace
}  // namespace rb::preview
