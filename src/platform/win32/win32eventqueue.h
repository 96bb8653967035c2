// The Windows side of the event queue: the queue the window procedures
// fill while a message is dispatched, and the number a poll reports for
// other window traffic.
#pragma once

#include "shell/eventqueue.h"
#include "shell/shellevents.h"

namespace rb::platform::win32 {

using EventQueue = shell::EventQueue;

// The number a poll reports for window traffic that gave no event: the
// message's own number, except where that would read as "nothing pending",
// a close request or a control event; those report kOtherTraffic.
inline constexpr int kOtherTraffic = 0x8000;  // WM_APP, a number no event has
inline int traffic_event_number(unsigned message) {
    const auto number = static_cast<int>(message);
    if (number == shell::kEventNone || number == shell::kEventCloseRequest ||
        number == shell::kEventControl || shell::is_control_key_event(number) || number < 0) {
        return kOtherTraffic;
    }
    return number;
}

}  // namespace rb::platform::win32
