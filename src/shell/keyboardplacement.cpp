/*
 * Decides whether the keyboard or the pointer holds the disk. arrow takes the disk over and moves
 * a position kept in map pixels; follow, called once per step, gives it back to the pointer or
 * returns that position shifted by the control's corner.
 */
#include "keyboardplacement.h"

#include <algorithm>

#include "preview/pointertracker.h"
#include "track/tracklayout.h"

namespace rb::shell {

namespace {

constexpr int kFirstMapPixel = 1;
constexpr int kLastMapPixel = layout::kMapSide - 1;

bool over_map(ClientPoint pointer) {
    const int x = pointer.x - preview::kPreviewControlX;
    const int y = pointer.y - preview::kPreviewControlY;
    return pointer.x >= 0 && pointer.y >= 0 && x >= kFirstMapPixel && x <= kLastMapPixel &&
           y >= kFirstMapPixel && y <= kLastMapPixel;
}

}  // namespace

bool KeyboardPlacement::is_arrow(int key) {
    return key == kKeyLeft || key == kKeyRight || key == kKeyUp || key == kKeyDown;
}

void KeyboardPlacement::arrow(int key, bool shift) {
    if (!is_arrow(key)) {
        return;
    }
    if (!active_) {
        active_ = true;
        x_ = kStartX;
        y_ = kStartY;
    }
    const int step = shift ? kShiftStep : kStep;
    const int dx = key == kKeyLeft ? -step : key == kKeyRight ? step : 0;
    const int dy = key == kKeyUp ? -step : key == kKeyDown ? step : 0;
    // Clamping shortens a step at the edge: from 5, Shift+Left stops at 1.
    x_ = std::clamp(x_ + dx, kFirstMapPixel, kLastMapPixel);
    y_ = std::clamp(y_ + dy, kFirstMapPixel, kLastMapPixel);
}

ClientPoint KeyboardPlacement::follow(ClientPoint pointer) {
    const bool moved = pointer != last_pointer_;
    // Stored even while the pointer has the disk, so a pointer resting on the map does not count
    // as moved after the first arrow.
    last_pointer_ = pointer;
    if (active_ && moved && over_map(pointer)) {
        active_ = false;
    }
    if (!active_) {
        return pointer;
    }
    return {x_ + preview::kPreviewControlX, y_ + preview::kPreviewControlY};
}

}  // namespace rb::shell
