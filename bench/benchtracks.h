// The tracks the benchmarks run on: the worst cases a user could open.
#pragma once

#include <cstdint>
#include <vector>

namespace rb::bench {

// A track with a tail of tail_bytes bytes behind an empty object table.
std::vector<std::uint8_t> track_with_tail(std::size_t tail_bytes);

// 32,767 kind-17 records at scale divisor 13, all on one spot or at random
// spots and angles (a fixed seed, so every run measures the same track).
std::vector<std::uint8_t> buildings_on_one_spot();
std::vector<std::uint8_t> buildings_at_random();

}  // namespace rb::bench
