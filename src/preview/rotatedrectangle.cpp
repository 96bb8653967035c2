#include "rotatedrectangle.h"

#include <cmath>

namespace rb::preview {

namespace {

// Degrees per angle unit, as stored: not the float nearest to 360 / 244.
constexpr float kDegreesPerUnit = 1.47541f;
constexpr float kHalfPi = 1.5707964f;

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

std::array<Point, 4> rotated_rectangle_corners(int x, int y, int angle, int w, int l, float k) {
    // Each named float below is one rounding; everything inside its
    // initialiser is double. Widening the float literals keeps their float
    // values, and sin and cos are the double functions.
    // The turn is a small whole number, which a float holds exactly.
    float t = static_cast<float>(turn_of_angle(angle));
    t = static_cast<float>(double{t} * double{kDegreesPerUnit});
    const float theta = static_cast<float>(double{t} * double{k});
    const double sin_theta = std::sin(double{theta});
    const double cos_theta = std::cos(double{theta});
    const double cross = double{kHalfPi} - double{theta};

    const float a = static_cast<float>(w * std::sin(cross));
    const float b = static_cast<float>(w * std::cos(cross));

    float u = static_cast<float>(x + l * sin_theta);
    float v = static_cast<float>(y - l * cos_theta);
    const Point p1 = corner(static_cast<float>(double{u} - double{a}),
                            static_cast<float>(double{v} - double{b}));
    const Point p2 = corner(static_cast<float>(double{u} + double{a}),
                            static_cast<float>(double{v} + double{b}));
    u = static_cast<float>(x - l * sin_theta);
    v = static_cast<float>(y + l * cos_theta);
    const Point p3 = corner(static_cast<float>(double{u} - double{a}),
                            static_cast<float>(double{v} - double{b}));
    const Point p4 = corner(static_cast<float>(double{u} + double{a}),
                            static_cast<float>(double{v} + double{b}));
    return {p1, p2, p3, p4};
}

}  // namespace rb::preview
