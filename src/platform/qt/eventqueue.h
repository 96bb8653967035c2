// The events the window system delivered and the poll has not yet handed
// out, oldest first. Filled by the main window and its controls while Qt
// processes its events; emptied one event per poll.
#pragma once

#include <deque>

#include "shell/shellevents.h"

namespace rb::platform {

class EventQueue {
public:
    void push(shell::PolledEvent event) { events_.push_back(event); }
    void push_control(int control, int type) { push({shell::kEventControl, control, type}); }
    // The oldest event, or kEventNone when there is none.
    shell::PolledEvent pop() {
        if (events_.empty()) {
            return {};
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

}  // namespace rb::platform
