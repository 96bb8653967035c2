// The arrival rule the backends' polls follow: one input per poll, the
// oldest first, events made at once (a drop) in their place among held
// native input, and held input whose target is gone passed over.
#include "shell/arrivalorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rb::shell {
namespace {

// Native input that, delivered, queues the event it stands for, as a
// window's handler would; or goes nowhere.
class FakeInput final : public HeldInput {
public:
    FakeInput(EventQueue& events, PolledEvent makes, bool target_alive = true)
        : events_(events), makes_(std::move(makes)), alive_(target_alive) {}
    bool deliver() override {
        if (alive_) {
            events_.push(makes_);
        }
        return alive_;
    }

private:
    EventQueue& events_;
    PolledEvent makes_;
    bool alive_;
};

PolledEvent click(int x) {
    return {kEventControl, 1, kTypeClick, x, 0};
}

// One poll of a backend over the rule: the waiting input first, then what
// arrives now (natives admitted are handled at once, as a window would).
struct Arrival {
    enum Kind { kNative, kMade, kGoneNative } kind;
    PolledEvent event;
};

std::vector<PolledEvent> polls(ArrivalOrder& order, EventQueue& events,
                               const std::vector<Arrival>& arriving, int poll_count) {
    std::vector<PolledEvent> out;
    for (int poll = 0; poll < poll_count; ++poll) {
        order.begin_poll();
        order.let_next_through();
        if (poll == 0) {
            for (const Arrival& a : arriving) {
                if (a.kind == Arrival::kMade) {
                    order.arrive(a.event);
                } else if (order.admit()) {
                    events.push(a.event);
                } else {
                    order.hold(
                        std::make_unique<FakeInput>(events, a.event, a.kind == Arrival::kNative));
                }
            }
        }
        while (const auto e = events.pop()) {
            out.push_back(*e);
        }
    }
    return out;
}

TEST(ArrivalOrder, EveryInputComesOutInArrivalOrderOnePerPoll) {
    const PolledEvent close{kEventCloseRequest};
    const PolledEvent undo{kEventUndo};
    const PolledEvent drop{kEventDrop, 0, 0, -1, -1, false, "/t/a.trk"};
    struct Case {
        std::string what;
        std::vector<Arrival> arriving;
        std::vector<PolledEvent> expected;
    };
    const std::vector<Case> cases = {
        {"a click, then the close request",
         {{Arrival::kNative, click(5)}, {Arrival::kNative, close}},
         {click(5), close}},
        {"a key burst with undo",
         {{Arrival::kNative, click(1)}, {Arrival::kNative, undo}, {Arrival::kNative, click(2)}},
         {click(1), undo, click(2)}},
        {"a drop made at once behind held clicks, before the close",
         {{Arrival::kNative, click(1)},
          {Arrival::kNative, click(2)},
          {Arrival::kMade, drop},
          {Arrival::kNative, close}},
         {click(1), click(2), drop, close}},
        {"held input whose window is gone is passed over",
         {{Arrival::kNative, click(1)}, {Arrival::kGoneNative, click(2)}, {Arrival::kMade, drop}},
         {click(1), drop}},
    };
    for (const Case& c : cases) {
        EventQueue events;
        ArrivalOrder order(events);
        EXPECT_EQ(polls(order, events, c.arriving, 8), c.expected) << c.what;
        EXPECT_FALSE(order.waiting()) << c.what;
    }
}

TEST(ArrivalOrder, APollLetsOneInputThroughAndTheRestWait) {
    EventQueue events;
    ArrivalOrder order(events);
    order.begin_poll();
    EXPECT_TRUE(order.admit()) << "the poll's first input goes on at once";
    EXPECT_FALSE(order.admit()) << "a second input in the same poll must wait";
    order.arrive({kEventCloseRequest});
    EXPECT_TRUE(events.empty()) << "a made event waits behind the poll's input too";
    order.begin_poll();
    EXPECT_FALSE(order.admit()) << "new input waits while older input waits";
    order.let_next_through();
    EXPECT_TRUE(order.let_through());
    EXPECT_EQ(events.pop(), PolledEvent{kEventCloseRequest});
    order.begin_poll();
    order.let_next_through();
    EXPECT_FALSE(order.let_through()) << "nothing was waiting";
    EXPECT_TRUE(order.admit());
}

}  // namespace
}  // namespace rb::shell
