// Placing by keyboard: while a track is shown, each arrow key moves the
// disk one preview pixel (with Shift ten), and Return places the block
// where it is, as a click on that pixel would. The first arrow after the
// pointer had the disk starts from the map's centre, (256, 256), and moves
// it at once; the disk stays on the map (1 to 511). The keyboard keeps the
// disk until the pointer moves over the map. The shell feeds it the key
// events both backends queue and asks it, every step, which point pointer
// tracking follows. No failure.
#pragma once

#include "shellevents.h"
#include "shellplatform.h"

namespace rb::shell {

class KeyboardPlacement {
public:
    static constexpr int kStartX = 256;
    static constexpr int kStartY = 256;
    static constexpr int kStep = 1;
    static constexpr int kShiftStep = 10;

    // An arrow key (kKeyLeft to kKeyDown); other keys are not arrows.
    static bool is_arrow(int key);
    void arrow(int key, bool shift);

    // The point, in layout coordinates, that pointer tracking follows this
    // step: the keyboard's, until the pointer stands over the map at
    // another point than in the step before.
    ClientPoint follow(ClientPoint pointer);

    // A new track: the next arrow starts from the centre again.
    void reset() { active_ = false; }

    bool active() const { return active_; }
    int x() const { return x_; }
    int y() const { return y_; }

private:
    bool active_ = false;
    int x_ = kStartX;
    int y_ = kStartY;
    ClientPoint last_pointer_;
};

}  // namespace rb::shell
