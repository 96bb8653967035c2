// What the Qt platform's poll hands on until it has nothing more: the
// widget tests' way to read the events a step queued.
#pragma once

#include <vector>

#include "platform/qt/qtshellplatform.h"

namespace rb::platform::qt {

inline std::vector<shell::PolledEvent> drain_events(QtShellPlatform& platform) {
    std::vector<shell::PolledEvent> events;
    for (shell::PolledEvent e = platform.poll_event(); e.number != shell::kEventNone;
         e = platform.poll_event()) {
        events.push_back(e);
    }
    return events;
}

}  // namespace rb::platform::qt
