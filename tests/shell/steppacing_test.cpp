// The loop's steps on a grid: the work inside a step counts into it, a late
// wake shortens the next sleep, and a loop behind by a step starts anew.
#include "shell/steppacing.h"

#include <gtest/gtest.h>

namespace rb::shell {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(StepPacing, StepsEndOnAGridThatTheLoopsWorkAndLateWakesDoNotShift) {
    const StepClock::time_point t0{};
    const auto step = milliseconds(5);
    struct Case {
        const char* what;
        std::optional<StepClock::time_point> previous;
        StepClock::time_point now;
        StepClock::time_point end;
    };
    const Case cases[] = {
        {"the first step: a whole step", std::nullopt, t0 + microseconds(1234),
         t0 + microseconds(6234)},
        {"work of 0.7 ms counts into the step", t0, t0 + microseconds(700), t0 + step},
        {"a wake 1 ms late: the next sleep is shorter", t0,
         t0 + microseconds(1000) + microseconds(300), t0 + step},
        {"exactly on the next grid point: no sleep", t0, t0 + step, t0 + step},
        {"behind by more than a step: a new grid from now", t0, t0 + microseconds(7500),
         t0 + microseconds(7500)},
        {"a clock that went back: never more than a step from now", t0 + milliseconds(50), t0,
         t0 + step},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(next_step_end(c.previous, c.now, step), c.end) << c.what;
    }
}

TEST(StepPacing, ALoopWithWorkInEachStepKeepsTwoHundredStepsASecond) {
    // 1.5 ms of work and a sleep that always wakes 0.8 ms late: the steps
    // still end every 5 ms.
    std::optional<StepClock::time_point> end;
    StepClock::time_point now{};
    StepClock::time_point first{};
    for (int i = 0; i < 200; ++i) {
        now += microseconds(1500);
        end = next_step_end(end, now, milliseconds(5));
        if (i == 0) {
            first = *end;
        }
        now = std::max(now, *end) + microseconds(800);
    }
    EXPECT_EQ(*end - first, milliseconds(5) * 199);
}

}  // namespace
}  // namespace rb::shell
