// The sample generator's random numbers: SplitMix64, with integer ranges
// computed by the generator itself, so a seed gives the same numbers with
// every compiler and standard library (std::uniform_int_distribution does
// not promise that). Never fails.
#pragma once

#include <cstdint>

namespace rb::samplegen {

// One SplitMix64 step of state, also used as a hash of several integers.
constexpr std::uint64_t mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

class SampleRandom {
public:
    explicit SampleRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        state_ += kGolden;
        return mix64(state_);
    }
    // An integer from lo to hi, both included (lo <= hi). The modulo bias
    // is far below anything a sample track could show.
    int range(int lo, int hi) {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
        return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
    }
    // True in percent out of 100 cases.
    bool chance(int percent) { return range(0, 99) < percent; }

private:
    static constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;
    std::uint64_t state_;
};

}  // namespace rb::samplegen
