// The order in which a poll lets the window system's input through, for
// every backend: one input per poll, the oldest first, and nothing that
// arrives later goes ahead of what arrived before it. Input that arrives
// while this poll has already let one through, or while older input still
// waits, waits behind it. What waits is either the backend's own input,
// handed back to the backend when its turn comes (a held native event), or
// a shell event the backend had to make the moment the input came (a drop,
// whose data lives only while the drop lasts), queued when its turn comes.
// The shortcuts and the close request are input like any other, so a
// close that arrives after a click is handled after the click's
// placement. No failure.
#pragma once

#include <deque>
#include <memory>

#include "eventqueue.h"
#include "shellevents.h"

namespace rb::shell {

// A backend's native input, kept to be handed on when its turn comes.
class HeldInput {
public:
    virtual ~HeldInput() = default;
    // Hands the input on to where it was going; false when that is gone
    // (the input then counts as none).
    virtual bool deliver() = 0;
};

class ArrivalOrder {
public:
    explicit ArrivalOrder(EventQueue& events) : events_(events) {}

    // A poll begins: it has let no input through yet.
    void begin_poll() { let_through_ = false; }
    // Input has just arrived: true when it goes on now as this poll's one;
    // false when the backend must hold it (hold) behind what came first.
    bool admit();
    void hold(std::unique_ptr<HeldInput> input);
    // An event the backend made at once from input that has just arrived:
    // queued now when admitted, else queued when its turn comes.
    void arrive(PolledEvent event);
    // Lets the oldest waiting input through, when this poll has let none
    // through yet (held input that goes nowhere is passed over).
    void let_next_through();
    // Whether this poll has let an input through.
    bool let_through() const { return let_through_; }
    bool waiting() const { return !waiting_.empty(); }
    void clear() { waiting_.clear(); }

private:
    EventQueue& events_;
    // Held native input, or (where none) an event made at once.
    struct Waiting {
        std::unique_ptr<HeldInput> held;
        PolledEvent made;
    };
    std::deque<Waiting> waiting_;
    bool let_through_ = false;
};

}  // namespace rb::shell
