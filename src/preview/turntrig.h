// The angle of a rotated rectangle and its sines and cosines. A figure's
// angle takes one of 244 turns and its pass one of two radian factors, so
// the sines and cosines are looked up in a table of exact doubles made once
// (tools/make-turn-table.py) instead of asking the C library, whose last
// bit may differ from machine to machine: the corners, and so the pixels,
// are the same everywhere. Pure lookups; any turn is taken modulo 244.
#pragma once

namespace rb::preview {

// Passes 3 and 4 (buildings and office blocks) turn with one factor,
// pass 5 (the thin figures) with another.
enum class RadianFactor { kBuildings, kThin };

// The factors as stored: 0.0174533 and 0.01745 as 32-bit floats.
constexpr float radians_per_degree(RadianFactor factor) {
    return factor == RadianFactor::kThin ? 0.01745f : 0.0174533f;
}

// Degrees per angle unit, as stored: not the float nearest to 360 / 244.
inline constexpr float kDegreesPerUnit = 1.47541f;
// pi / 2 rounded to a 32-bit float.
inline constexpr float kHalfPi = 1.5707964f;

// Turns run from 1 to 244.
inline constexpr int kTurnCount = 244;
constexpr int wrap_turn(int turn) {
    const int r = (turn - 1) % kTurnCount;
    return (r < 0 ? r + kTurnCount : r) + 1;
}

// theta = float(float(t x 1.47541) x factor), the products in double.
float turn_theta(int turn, RadianFactor factor);

struct TurnTrig {
    double theta;      // turn_theta, widened
    double sin_theta;  // sin(theta)
    double cos_theta;
    double sin_cross;  // sin(1.5707964 - theta), the difference in double
    double cos_cross;
};

const TurnTrig& turn_trig(RadianFactor factor, int turn);

}  // namespace rb::preview
