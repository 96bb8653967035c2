// The events a window system backend has received and its poll has not yet
// handed out, oldest first: filled while the backend processes the window
// system's traffic (a click on the image control, a pressed button, the
// close request), emptied one event per poll. No failure.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "shellevents.h"

namespace rb::shell {

class EventQueue {
public:
    void push(PolledEvent event) { events_.push_back(event); }
    void push_control(int control, int type, int x = -1, int y = -1) {
        push({kEventControl, control, type, x, y});
    }
    void push_key(int key, bool shift) { push({kEventKey, 0, key, -1, -1, shift}); }
    void push_drop(std::string path) {
        push({kEventDrop, 0, kDropFile, -1, -1, false, std::move(path)});
    }
    // The oldest event, or none.
    std::optional<PolledEvent> pop() {
        if (events_.empty()) {
            return std::nullopt;
        }
        PolledEvent event = std::move(events_.front());
        events_.pop_front();
        return event;
    }
    bool empty() const { return events_.empty(); }
    void clear() { events_.clear(); }

private:
    std::deque<PolledEvent> events_;
};

}  // namespace rb::shell
