#include "windowfit.h"

#include <algorithm>

#include "dpiscale.h"

namespace rb::shell {

namespace {

Rect outer_at(int client_width, int client_height, FrameSize frame, int dpi) {
    return {0, 0, scaled_length(client_width, dpi) + frame.width,
            scaled_length(client_height, dpi) + frame.height};
}

bool fits(const Rect& outer, const Rect& work_area) {
    return outer.width <= work_area.width && outer.height <= work_area.height;
}

// The wanted coordinate moved back as far as the length needs to end by
// the area's end, but never before the area's start.
int placed(int wanted, int length, int area_start, int area_length) {
    return std::max(area_start, std::min(wanted, area_start + area_length - length));
}

}  // namespace

WindowFit fit_window(int client_width, int client_height, FrameSize frame, const Rect& work_area,
                     int monitor_dpi, int wanted_x, int wanted_y) {
    const int own = monitor_dpi >= 1 ? monitor_dpi : kLayoutDpi;
    // The monitor's own density, then each fallback below it; the last
    // one tried is taken when none fits.
    int chosen = own;
    Rect outer = outer_at(client_width, client_height, frame, own);
    for (const int dpi : kFallbackDpis) {
        if (fits(outer, work_area)) {
            break;
        }
        if (dpi >= own) {
            continue;  // not below the monitor's own scale
        }
        chosen = dpi;
        outer = outer_at(client_width, client_height, frame, dpi);
    }
    if (!fits(outer, work_area)) {
        // Nothing fits: the corner at the work area's own, so that as much
        // of the window as can be lies on it, the title bar first.
        outer.x = work_area.x;
        outer.y = work_area.y;
        return {chosen, outer};
    }
    outer.x = placed(wanted_x, outer.width, work_area.x, work_area.width);
    outer.y = placed(wanted_y, outer.height, work_area.y, work_area.height);
    return {chosen, outer};
}

WindowFit fit_opening_window(int client_width, int client_height, FrameSize frame,
                             const Rect& work_area, int monitor_dpi) {
    return fit_window(client_width, client_height, frame, work_area, monitor_dpi,
                      work_area.x + kOpeningInset, work_area.y + kOpeningInset);
}

}  // namespace rb::shell
