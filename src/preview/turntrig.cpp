#include "turntrig.h"

namespace rb::preview {

float turn_theta(int turn, RadianFactor factor) {
    // Each cast to float is one rounding; the products are double. The
    // turn is a small whole number, which a float holds exactly.
    const float t = static_cast<float>(wrap_turn(turn));
    const float degrees = static_cast<float>(double{t} * double{kDegreesPerUnit});
    return static_cast<float>(double{degrees} * double{radians_per_degree(factor)});
}

}  // namespace rb::preview
