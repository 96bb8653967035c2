// The table of turns: theta as the renderer forms it from the turn and the
// pass's radian factor, and its sines and cosines exactly as the C library
// of the machine that made the table gives them.
#include "preview/turntrig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace rb::preview {
namespace {

constexpr RadianFactor kFactors[] = {RadianFactor::kBuildings, RadianFactor::kThin};

TEST(TurnTable, ThetaIsWhatTheRendererForms) {
    for (const RadianFactor factor : kFactors) {
        for (int turn = 1; turn <= kTurnCount; ++turn) {
            EXPECT_EQ(turn_trig(factor, turn).theta, double{turn_theta(turn, factor)})
                << "turn " << turn;
        }
    }
    // Worked out by hand (see the corner examples): turn 61 of passes 3 and
    // 4 is 90.0000076 degrees, theta 1.5707971; pass 5 keeps its own
    // factor, so turn 244 is 6.2820001, not a full turn, and turn 1 is
    // 0.0257459.
    EXPECT_NEAR(turn_trig(RadianFactor::kBuildings, 61).theta, 1.5707971, 5e-7);
    EXPECT_NEAR(turn_trig(RadianFactor::kThin, 244).theta, 6.2820001, 5e-7);
    EXPECT_NEAR(turn_trig(RadianFactor::kThin, 1).theta, 0.0257459, 5e-7);
}

TEST(TurnTable, SinesAndCosinesAreTheLibrarysBitForBit) {
#ifndef __GLIBC__
    GTEST_SKIP() << "the table was made with the GNU C library; others may differ in the last bit";
#else
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (const RadianFactor factor : kFactors) {
        for (int turn = 1; turn <= kTurnCount; ++turn) {
            const TurnTrig& t = turn_trig(factor, turn);
            const double cross = double{kHalfPi} - t.theta;
            EXPECT_EQ(bits(t.sin_theta), bits(std::sin(t.theta))) << "turn " << turn;
            EXPECT_EQ(bits(t.cos_theta), bits(std::cos(t.theta))) << "turn " << turn;
            EXPECT_EQ(bits(t.sin_cross), bits(std::sin(cross))) << "turn " << turn;
            EXPECT_EQ(bits(t.cos_cross), bits(std::cos(cross))) << "turn " << turn;
        }
    }
#endif
}

TEST(TurnTable, TurnsWrapModulo244) {
    const std::pair<int, int> cases[] = {{1, 1},    {244, 244},  {245, 1}, {0, 244},
                                         {-1, 243}, {-244, 244}, {489, 1}, {72, 72}};
    for (const auto& [turn, wrapped] : cases) {
        EXPECT_EQ(wrap_turn(turn), wrapped) << turn;
        for (const RadianFactor factor : kFactors) {
            EXPECT_EQ(&turn_trig(factor, turn), &turn_trig(factor, wrapped)) << turn;
        }
    }
    EXPECT_NE(&turn_trig(RadianFactor::kBuildings, 5), &turn_trig(RadianFactor::kThin, 5));
}

}  // namespace
}  // namespace rb::preview
