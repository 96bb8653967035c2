// The events the window procedures produced and the poll has not yet
// handed out, oldest first. Filled while a message is dispatched (a click
// on the image control, a pressed button, the close request); emptied one
// event per poll.
#pragma once

#include <deque>
#include <optional>

#include "shell/shellevents.h"

namespace rb::platform::win32 {

class EventQueue {
public:
    void push(shell::PolledEvent event) { events_.push_back(event); }
    void push_control(int control, int type) { push({shell::kEventControl, control, type}); }
    // The oldest event, or none.
    std::optional<shell::PolledEvent> pop() {
        if (events_.empty()) {
            return std::nullopt;
        }
        const shell::PolledEvent event = events_.front();
        events_.pop_front();
        return event;
    }
    bool empty() const { return events_.empty(); }
    void clear() { events_.clear(); }

private:
    std::deque<shell::PolledEvent> events_;
};

// The number a poll reports for window traffic that gave no event: the
// message's own number, except where that would read as "nothing pending",
// a close request or a control event; those report kOtherTraffic.
inline constexpr int kOtherTraffic = 0x8000;  // WM_APP, a number no event has
inline int traffic_event_number(unsigned message) {
    const auto number = static_cast<int>(message);
    if (number == shell::kEventNone || number == shell::kEventCloseRequest ||
        number == shell::kEventControl || number < 0) {
        return kOtherTraffic;
    }
    return number;
}

}  // namespace rb::platform::win32
