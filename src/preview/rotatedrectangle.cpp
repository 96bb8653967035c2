#include "rotatedrectangle.h"

#include <cmath>

namespace rb::preview {

namespace {

// Rounds halves away from zero; the corner fits a 32-bit integer because
// map positions and half-sizes are a few thousand pixels at most.
int round_away(float v) {
    const double d = v;
    return static_cast<int>(d > 0 ? std::floor(d + 0.5) : std::ceil(d - 0.5));
}

Point corner(float u, float v) {
    return {round_away(u), round_away(v)};
}

}  // namespace

std::array<Point, 4> rotated_rectangle_corners(int x, int y, int angle, int w, int l,
                                               RadianFactor factor) {
    // Each named float below is one rounding; everything inside its
    // initialiser is double. The sines and cosines are those of theta and
    // of 1.5707964 - theta (taken in double) as the table holds them.
    const TurnTrig& trig = turn_trig(factor, turn_of_angle(angle));

    const float a = static_cast<float>(w * trig.sin_cross);
    const float b = static_cast<float>(w * trig.cos_cross);

    float u = static_cast<float>(x + l * trig.sin_theta);
    float v = static_cast<float>(y - l * trig.cos_theta);
    const Point p1 = corner(static_cast<float>(double{u} - double{a}),
                            static_cast<float>(double{v} - double{b}));
    const Point p2 = corner(static_cast<float>(double{u} + double{a}),
                            static_cast<float>(double{v} + double{b}));
    u = static_cast<float>(x - l * trig.sin_theta);
    v = static_cast<float>(y + l * trig.cos_theta);
    const Point p3 = corner(static_cast<float>(double{u} - double{a}),
                            static_cast<float>(double{v} - double{b}));
    const Point p4 = corner(static_cast<float>(double{u} + double{a}),
                            static_cast<float>(double{v} + double{b}));
    return {p1, p2, p3, p4};
}

}  // namespace rb::preview
