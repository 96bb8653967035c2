// Where the main window opens and at which scale, so that its whole outer
// frame lies on its monitor's work area (the screen less the taskbar): at
// the monitor's own density when the frame fits there, else at the
// largest of 1.75, 1.5, 1.25 and 1 below it that fits, and at 1 at the
// work area's top-left corner when none does. The corner goes where it is
// wanted ((10, 10) of the work area on opening) and moves up and left as
// far as the frame needs, never above or left of the work area.
// Everything in the window then grows by the scale chosen (dpiscale.h,
// with the chosen scale's density). Pure arithmetic; no failure.
#pragma once

#include <array>

#include "windowlayout.h"

namespace rb::shell {

// The densities of the scales tried below the monitor's own, largest
// first: 1.75, 1.5, 1.25 and 1.
inline constexpr std::array<int, 4> kFallbackDpis{168, 144, 120, 96};
// Where the corner goes on opening, from the work area's top-left.
inline constexpr int kOpeningInset = 10;

struct FrameSize {
    // What the system's frame (title bar, borders) adds to the client area.
    int width = 0;
    int height = 0;
};

struct WindowFit {
    int dpi = 96;  // the density the window is laid out for
    Rect outer;    // the outer frame on the screen
    bool operator==(const WindowFit&) const = default;
};

// The density to lay the window out for and its outer rectangle, for a
// client area of client_width x client_height at 96 dpi, a frame of
// frame, a work area, the monitor's density and the corner wanted.
WindowFit fit_window(int client_width, int client_height, FrameSize frame, const Rect& work_area,
                     int monitor_dpi, int wanted_x, int wanted_y);

// The same on opening: the corner wanted at (10, 10) of the work area.
WindowFit fit_opening_window(int client_width, int client_height, FrameSize frame,
                             const Rect& work_area, int monitor_dpi);

}  // namespace rb::shell
