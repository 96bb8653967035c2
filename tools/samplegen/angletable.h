// Sine and cosine of the track's angle units (244 to a full turn) as
// integers scaled by 4096. The table is computed by the compiler during
// constant evaluation, with plain IEEE double operations and no library
// call, so the generator's object positions are the same on every machine.
#pragma once

#include <array>
#include <cstdint>

namespace rb::samplegen {

inline constexpr int kAngleUnitsPerTurn = 244;
inline constexpr int kAngleQuarterTurn = 61;
inline constexpr int kTrigScale = 4096;

namespace detail {

constexpr double kPi = 3.14159265358979323846;

// Taylor series on [-pi, pi], folded to [-pi/2, pi/2] where it converges
// fast; 12 terms are far beyond the 1 / 4096 the table keeps.
constexpr double series_sin(double x) {
    if (x > kPi / 2) {
        x = kPi - x;
    } else if (x < -kPi / 2) {
        x = -kPi - x;
    }
    double term = x;
    double sum = x;
    for (int n = 1; n < 12; ++n) {
        term *= -x * x / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

constexpr std::array<int, kAngleUnitsPerTurn> make_sine_table() {
    std::array<int, kAngleUnitsPerTurn> table{};
    for (int a = 0; a < kAngleUnitsPerTurn; ++a) {
        double x = 2.0 * kPi * a / kAngleUnitsPerTurn;
        if (x > kPi) {
            x -= 2.0 * kPi;
        }
        const double scaled = series_sin(x) * kTrigScale;
        table[static_cast<std::size_t>(a)] =
            static_cast<int>(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
    }
    return table;
}

}  // namespace detail

inline constexpr std::array<int, kAngleUnitsPerTurn> kSineTable = detail::make_sine_table();

// Any angle, also negative or beyond one turn.
constexpr int wrap_angle(int a) {
    const int r = a % kAngleUnitsPerTurn;
    return r < 0 ? r + kAngleUnitsPerTurn : r;
}
constexpr int sine_units(int a) {
    return kSineTable[static_cast<std::size_t>(wrap_angle(a))];
}
constexpr int cosine_units(int a) {
    return sine_units(a + kAngleQuarterTurn);
}

static_assert(kSineTable[0] == 0);
static_assert(kSineTable[kAngleQuarterTurn] == kTrigScale);
static_assert(kSineTable[2 * kAngleQuarterTurn] == 0);
static_assert(kSineTable[3 * kAngleQuarterTurn] == -kTrigScale);

}  // namespace rb::samplegen
