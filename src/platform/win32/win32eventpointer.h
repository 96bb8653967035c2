// Where the pointer is, as the main window's own mouse messages last said:
// a motion or button message taken from the queue for the window or one of
// its children gives the pointer's screen point then (the message's client
// coordinates, signed 16-bit, mapped from the window it went to). The point
// answers once: the next question after that message, when the pointer is
// known to be in the window and there; with no message since, it answers
// nothing, for the pointer may have left without a word or another window
// may cover ours, and the caller asks the system. Forgotten when the window
// is disabled by a modal dialog, hidden, or a control's capture ends. Never
// fails; works on the thread of the window.
#pragma once

#include <windows.h>

#include <optional>

namespace rb::platform::win32 {

class EventPointer {
public:
    // A message taken from the queue; only mouse messages with a client
    // position, to main or to a child of it, are kept.
    void take(const MSG& msg, HWND main);
    // The screen point of the last such message, when one came since the
    // last answer.
    std::optional<POINT> answer();
    void forget() { fresh_.reset(); }

private:
    std::optional<POINT> fresh_;
};

}  // namespace rb::platform::win32
