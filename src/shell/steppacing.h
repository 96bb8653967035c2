// When the loop's next 5 ms step ends: steps follow one another on a grid,
// so the loop's own work (polling, drawing, and a sleep that overran) counts
// into its step instead of adding to it. A loop that falls behind by a
// whole step starts a new grid from now rather than racing to catch up; a
// step never ends more than one step from now. Pure arithmetic over the
// backend's steady clock.
#pragma once

#include <chrono>
#include <optional>

namespace rb::shell {

using StepClock = std::chrono::steady_clock;

// previous_end: when the step before ended, as this function said; none
// for the first step and after a wait for events.
inline StepClock::time_point next_step_end(std::optional<StepClock::time_point> previous_end,
                                           StepClock::time_point now, StepClock::duration step) {
    if (!previous_end) {
        return now + step;
    }
    const StepClock::time_point on_grid = *previous_end + step;
    if (on_grid < now) {
        return now;  // behind: no sleep, and the grid starts again here
    }
    return on_grid > now + step ? now + step : on_grid;
}

}  // namespace rb::shell
