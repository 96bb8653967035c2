// The walk from (x1, y1) to (x2, y2) takes n = max(|dx|, |dy|) steps along
// its major axis and d = min(|dx|, |dy|) along the other. Step k (0 to n)
// moves k pixels along the major axis and
//     m(k) = floor((2 d k + n) / (2 n))
// along the minor one, ties rounding toward the second end point. (For the
// usual form, err = dx + dy with a step along x when 2 err >= dy and along
// y when 2 err <= dx, the error term at pixel (i, j) from the start is
// |dx| (j + 1) - |dy| (i + 1), which gives exactly these steps.) Because
// m(k) never decreases, the steps inside the image form one interval of k,
// found with a few divisions, and the walk from its first step needs only
// the remainder r(k) = (2 d k + n) mod 2n to go on: each step adds 2d, and
// the minor coordinate moves on when r reaches 2n.
#include "linewalk.h"

#include <algorithm>
#include <cstdlib>

namespace rb::preview {

namespace {

// The products below reach 2^65 for end points near the ends of the int
// range; tracks give a few thousand at most, which the 64-bit path takes.
__extension__ typedef unsigned __int128 Wide;

// A line drawn as row spans when its rows hold at least this many pixels
// each; shorter runs are quicker as single steps. (Runs down the columns
// measured slower than single steps: each pixel of a column is a cache
// line of its own, and a loop per run only adds to that.)
constexpr std::int64_t kSpanMinimum = 4;
// Walks of fewer pixels go as one.
constexpr std::int64_t kHalvesMinimum = 32;

// Track figures stay in 32 bits, whose division takes a fraction of the
// time of the wider ones.
std::uint64_t divide(Wide numerator, std::uint64_t denominator) {
    if ((numerator >> 32) == 0 && (denominator >> 32) == 0) {
        return static_cast<std::uint32_t>(numerator) / static_cast<std::uint32_t>(denominator);
    }
    if ((numerator >> 64) == 0) {
        return static_cast<std::uint64_t>(numerator) / denominator;
    }
    return static_cast<std::uint64_t>(numerator / denominator);
}

std::uint64_t ceil_divide(Wide numerator, std::uint64_t denominator) {
    return divide(numerator + denominator - 1, denominator);
}

// Every step from the start, each pixel tested: the walk without savings.
void walk_every_step(std::span<std::uint32_t> pixels, int width, int height, int x1, int y1, int x2,
                     int y2, std::uint32_t pixel) {
    // 64 bits keep the error term from overflowing.
    const std::int64_t dx = std::llabs(std::int64_t{x2} - x1);
    const std::int64_t dy = -std::llabs(std::int64_t{y2} - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    std::int64_t err = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = pixel;
        }
        if (x == x2 && y == y2) {
            break;
        }
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// The line along its axes: start p1 and direction sp on the major axis,
// q1 and sq on the minor one, with the image's extent on each.
struct AxisLine {
    std::int64_t p1, q1;
    int sp, sq;
    std::int64_t n, d;
    std::int64_t major_extent, minor_extent;
};

// The steps k_first..k_last that land inside the image; empty when
// k_first > k_last.
struct StepRange {
    std::int64_t first;
    std::int64_t last;
};

// Along an axis that starts at `from` and moves by `step` (+1 or -1) a
// unit: the units u from 0 to `units` with 0 <= from + step u < extent.
StepRange units_inside(std::int64_t from, int step, std::int64_t extent, std::int64_t units) {
    StepRange r{0, units};
    if (step > 0) {
        r.first = std::max(r.first, -from);
        r.last = std::min(r.last, extent - 1 - from);
    } else {
        r.first = std::max(r.first, from - (extent - 1));
        r.last = std::min(r.last, from);
    }
    return r;
}

StepRange steps_inside(const AxisLine& line) {
    StepRange k = units_inside(line.p1, line.sp, line.major_extent, line.n);
    const StepRange m = units_inside(line.q1, line.sq, line.minor_extent, line.d);
    if (k.first > k.last || m.first > m.last) {
        return {1, 0};
    }
    if (line.d == 0) {
        return k;  // the minor coordinate stays at q1, which lies inside
    }
    const auto n = static_cast<std::uint64_t>(line.n);
    const auto two_d = 2 * static_cast<std::uint64_t>(line.d);
    // m(k) >= M from k = ceil((2M - 1) n / 2d) on; m(k) <= M up to
    // ceil((2M + 1) n / 2d) - 1.
    if (m.first > 0) {
        const Wide numerator = Wide{2 * static_cast<std::uint64_t>(m.first) - 1} * n;
        k.first = std::max(k.first, static_cast<std::int64_t>(ceil_divide(numerator, two_d)));
    }
    if (m.last < line.d) {
        const Wide numerator = Wide{2 * static_cast<std::uint64_t>(m.last) + 1} * n;
        k.last = std::min(k.last, static_cast<std::int64_t>(ceil_divide(numerator, two_d)) - 1);
    }
    return k;
}

// Where the walk stands at step k: the pixel's index and the remainder.
struct WalkState {
    std::int64_t at;
    std::int64_t r;
};

WalkState state_at(const AxisLine& line, std::int64_t k, bool x_major, std::int64_t row) {
    std::int64_t m = 0;
    std::int64_t r = line.n;
    if (line.n > 0) {
        const auto two_n = 2 * static_cast<std::uint64_t>(line.n);
        const Wide numerator =
            Wide{2 * static_cast<std::uint64_t>(line.d)} * static_cast<std::uint64_t>(k) +
            static_cast<std::uint64_t>(line.n);
        const std::uint64_t quotient = divide(numerator, two_n);
        m = static_cast<std::int64_t>(quotient);
        r = static_cast<std::int64_t>(numerator - Wide{quotient} * two_n);
    }
    const std::int64_t p = line.p1 + line.sp * k;
    const std::int64_t q = line.q1 + line.sq * m;
    return x_major ? WalkState{q * row + p, r} : WalkState{p * row + q, r};
}

void walk_clipped(std::span<std::uint32_t> pixels, int width, int height, int x1, int y1, int x2,
                  int y2, std::uint32_t pixel, bool runs_as_spans) {
    const std::int64_t a = std::llabs(std::int64_t{x2} - x1);
    const std::int64_t b = std::llabs(std::int64_t{y2} - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    const bool x_major = a >= b;
    const AxisLine line = x_major ? AxisLine{x1, y1, sx, sy, a, b, width, height}
                                  : AxisLine{y1, x1, sy, sx, b, a, height, width};
    const StepRange k = steps_inside(line);
    if (k.first > k.last) {
        return;
    }
    const std::int64_t two_n = 2 * line.n;
    const std::int64_t two_d = 2 * line.d;
    const std::int64_t row = width;
    const std::int64_t major_step = x_major ? line.sp : line.sp * row;
    const std::int64_t minor_step = x_major ? line.sq * row : line.sq;
    std::int64_t left = k.last - k.first + 1;
    std::uint32_t* const out = pixels.data();
    WalkState w = state_at(line, k.first, x_major, row);

    if (runs_as_spans && x_major && (line.d == 0 || line.n >= kSpanMinimum * line.d)) {
        // Runs along the rows. The first one goes on from here until r
        // reaches 2n; after it every run starts with r < 2d and holds q or
        // q + 1 pixels, 2n = q 2d + rest: q + 1 exactly when rest > r.
        std::int64_t run = line.d == 0 ? left : (two_n - w.r + two_d - 1) / two_d;
        const std::int64_t whole = line.d == 0 ? 0 : two_n / two_d;
        const std::int64_t rest = line.d == 0 ? 0 : two_n % two_d;
        for (;;) {
            const std::int64_t span = std::min(run, left);
            std::uint32_t* const begin = line.sp > 0 ? out + w.at : out + w.at - (span - 1);
            std::fill(begin, begin + span, pixel);
            left -= span;
            if (left == 0) {
                break;
            }
            w.at += major_step * span + minor_step;
            w.r += two_d * run - two_n;
            run = whole + (rest > w.r ? 1 : 0);
        }
        return;
    }

    // Single steps, with no branch on the minor step: r + 2d - 2n is
    // negative exactly when the minor coordinate stays. Each step depends
    // on the one before, so the second half of the steps is walked beside
    // the first (one line has one colour: the order of its pixels does not
    // matter).
    const std::int64_t up = two_d - two_n;
    const auto step = [&](WalkState& s) {
        const std::int64_t stepped = s.r + up;
        const std::int64_t stays = stepped >> 63;  // all ones or zero
        s.r = stepped + (two_n & stays);
        s.at += major_step + (minor_step & ~stays);
    };
    // Short walks are not worth the division that finds the second half.
    const std::int64_t half = left >= kHalvesMinimum ? left / 2 : 0;
    WalkState second = half > 0 ? state_at(line, k.first + half, x_major, row) : w;
    for (std::int64_t i = 0; i < half; ++i) {
        out[w.at] = pixel;
        out[second.at] = pixel;
        step(w);
        step(second);
    }
    // The rest (the odd pixel, or a short walk whole) after the first half.
    for (std::int64_t i = 2 * half; i < left; ++i) {
        out[second.at] = pixel;
        step(second);
    }
}

}  // namespace

void walk_line(std::span<std::uint32_t> pixels, int width, int height, int x1, int y1, int x2,
               int y2, std::uint32_t pixel, const LineSavings& savings) {
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return;
    }
    // Every pixel of the line lies in the box spanned by its end points.
    if (savings.skip_off_image && (std::max(x1, x2) < 0 || std::min(x1, x2) >= width ||
                                   std::max(y1, y2) < 0 || std::min(y1, y2) >= height)) {
        return;
    }
    if (savings.clip_before_walk) {
        walk_clipped(pixels, width, height, x1, y1, x2, y2, pixel, savings.runs_as_spans);
    } else {
        walk_every_step(pixels, width, height, x1, y1, x2, y2, pixel);
    }
}

}  // namespace rb::preview
