#include "qtdensity.h"

#include <cmath>

#include "preview/pointertracker.h"
#include "shell/dpiscale.h"

namespace rb::platform::qt {

namespace {

// Qt hands a pointer on screen pixel p to the window as p / ratio; times
// the ratio again it may come out a hair below p. Screen positions finer
// than this are not reported (the X server's finest step is 1 / 65536).
constexpr double kRoundTripSlack = 1e-6;

double sane(double ratio) {
    return ratio > 0 ? ratio : 1.0;
}

}  // namespace

int density_dpi(double ratio) {
    return static_cast<int>(std::lround(shell::kLayoutDpi * sane(ratio)));
}

int screen_pixel(double position, double ratio) {
    return static_cast<int>(std::floor(position * sane(ratio) + kRoundTripSlack));
}

int screen_edge(double position, double ratio) {
    return static_cast<int>(std::floor(position * sane(ratio) + 0.5));
}

int image_offset(double position, double control_edge, double ratio) {
    return shell::image_pixel(screen_pixel(position, ratio) - screen_edge(control_edge, ratio),
                              density_dpi(ratio));
}

shell::ClientPoint layout_point(double x, double y, double ratio) {
    if (screen_pixel(x, ratio) < 0 || screen_pixel(y, ratio) < 0) {
        return {};
    }
    // Counted from the preview's own edge, as the control counts its
    // presses, so both name the same pixel at any ratio.
    return {preview::kPreviewControlX + image_offset(x, preview::kPreviewControlX, ratio),
            preview::kPreviewControlY + image_offset(y, preview::kPreviewControlY, ratio)};
}

}  // namespace rb::platform::qt
