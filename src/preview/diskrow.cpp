#include "diskrow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rb::preview {

namespace {

// Roots below this have squares that fit 64 bits.
constexpr std::uint64_t kMaxRoot = 0xFFFFFFFFu;

// The largest s with s * s <= v.
std::uint64_t isqrt(std::uint64_t v) {
    auto s = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(v)));
    s = std::min(s, kMaxRoot);
    while (s * s > v) {
        --s;
    }
    while (s < kMaxRoot && (s + 1) * (s + 1) <= v) {
        ++s;
    }
    return s;
}

}  // namespace

DiskRows::DiskRows(int x, int y, int r, int width)
    : x_(x), y_(y), r_(r), width_(width), diameter_squared_(0) {
    if (r > 0) {
        const std::uint64_t diameter = 2 * static_cast<std::uint64_t>(r);
        diameter_squared_ = diameter * diameter;  // below 2^64
    }
}

RowSpan DiskRows::row(int j) {
    // Doubled, the rule (i + 0.5 - x)^2 + (j + 0.5 - y)^2 <= r^2 reads
    // u^2 + v^2 <= (2r)^2 with u = 2(i - x) + 1 and v = 2(j - y) + 1, all
    // integers: exact, and the same on every machine.
    if (r_ <= 0 || j < y_ - r_ || j > y_ + r_ - 1) {
        return {};
    }
    // |v| <= 2r - 1 in every row of the square, so the rest is positive.
    const auto v = static_cast<std::uint64_t>(std::llabs(2 * (j - y_) + 1));
    const std::uint64_t rest = diameter_squared_ - v * v;
    std::uint64_t room = 0;
    if (known_ && (v + 2 == last_v_ || v == last_v_ + 2 || v == last_v_)) {
        // The neighbour row's root moves a few steps at most near the
        // centre; in all at most 2r over the disk.
        room = last_room_;
        while (room * room > rest) {
            --room;
        }
        while (room < kMaxRoot && (room + 1) * (room + 1) <= rest) {
            ++room;
        }
    } else {
        room = isqrt(rest);
    }
    known_ = true;
    last_v_ = v;
    last_room_ = room;
    if (room == 0) {
        return {};
    }
    // The odd u with |u| <= room: i - x from -(m + 1) to m.
    const auto m = static_cast<std::int64_t>((room - 1) / 2);
    const std::int64_t left = std::max<std::int64_t>(x_ - m - 1, 0);
    const std::int64_t right = std::min<std::int64_t>(x_ + m, width_ - 1);
    if (left > right) {
        return {};
    }
    return {static_cast<int>(left), static_cast<int>(right)};
}

}  // namespace rb::preview
