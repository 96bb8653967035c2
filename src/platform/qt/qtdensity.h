// How a window that Qt scales by itself (QT_SCALE_FACTOR, Xft.dpi) meets
// the shell's density rule. Qt lays the window out in layout units and
// shows it at a device pixel ratio; the preview control paints its image
// grown by the shell's rule for the density that ratio stands for, from
// the screen pixel where the control begins, and the pointer is mapped
// back from the screen pixel it falls in. So a position names the image
// pixel that screen pixel shows, also where a control's corner falls
// between screen pixels (at 1.25 the preview's corner, layout 10, lies at
// 12.5, and Qt begins the control on pixel 13). Pure arithmetic; a ratio
// that is not above 0 counts as 1.
#pragma once

#include "shell/shellplatform.h"

namespace rb::platform::qt {

// round(96 x ratio): the density whose rule the preview follows.
int density_dpi(double ratio);

// The screen pixel a logical position falls in, floor(position x ratio);
// a position Qt worked out as a whole pixel divided by the ratio counts
// as that pixel, whatever the division's rounding left.
int screen_pixel(double position, double ratio);

// The screen pixel on which an edge at this logical position begins, as
// Qt clips a control there: position x ratio, halves up.
int screen_edge(double position, double ratio);

// The image pixel shown at a logical position, along one axis of a
// control whose edge lies at control_edge (both in the window's units).
int image_offset(double position, double control_edge, double ratio);

// A position in the window (its units) as the layout counts it: one unit
// per image pixel over the preview control, by the rule above.
shell::ClientPoint layout_point(double x, double y, double ratio);

}  // namespace rb::platform::qt
