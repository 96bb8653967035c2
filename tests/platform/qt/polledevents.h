// What the Qt platform's poll hands on until it has nothing more: the
// widget tests' way to read the events a step queued.
#pragma once

#include <ostream>
#include <vector>

#include "platform/qt/qtshellplatform.h"

namespace rb::shell {

// How a failing check shows an event.
inline void PrintTo(const PolledEvent& e, std::ostream* out) {
    *out << "{event " << e.number << " control " << e.control << " type " << e.type << " at " << e.x
         << "," << e.y << (e.shift ? " shift" : "") << (e.path.empty() ? "" : " ") << e.path << "}";
}

}  // namespace rb::shell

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
