/*
 * Lets one input through per poll and keeps the rest in arrival order; let_through_ and waiting_
 * together decide whether new input may pass at once.
 */
#include "arrivalorder.h"

#include <utility>

namespace rb::shell {

bool ArrivalOrder::admit() {
    if (let_through_ || !waiting_.empty()) {
        return false;
    }
    let_through_ = true;
    return true;
}

void ArrivalOrder::hold(std::unique_ptr<HeldInput> input) {
    waiting_.push_back({std::move(input), {}});
}

void ArrivalOrder::arrive(PolledEvent event) {
    if (admit()) {
        events_.push(std::move(event));
    } else {
        waiting_.push_back({nullptr, std::move(event)});
    }
}

void ArrivalOrder::let_next_through() {
    while (!let_through_ && !waiting_.empty()) {
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        // Set first: what the input does on its way is this poll's.
        let_through_ = true;
        if (next.held) {
            // A false result clears the flag again, so the loop goes on to the next oldest input;
            // true ends it.
            let_through_ = next.held->deliver();
        } else {
            events_.push(std::move(next.made));
        }
    }
}

}  // namespace rb::shell
