/*
 * Layers the ground over two row-major arrays, heights and codes, that share one pixel index.
 * Noise assigns every height, so it has to run before bumps, which add to what is there. Callers
 * set or paint the codes, and runs() reads them as they stand at that moment. Heights may leave
 * 0..255 while layers pile up; they are clamped only when a cell is read.
 */
#include "landscape.h"

#include <algorithm>

#include "samplerandom.h"

namespace rb::samplegen {

namespace {

constexpr int kNoiseMax = 65'535;
constexpr int kFractionBits = 16;
constexpr std::int64_t kFractionOne = std::int64_t{1} << kFractionBits;
constexpr int kSmallestPeriod = 8;
constexpr int kMaxHeight = 255;

// Hashes the lattice point instead of storing a table, so the order of calls does not matter. The
// period is in the key to give each octave its own pattern.
int lattice_value(std::uint64_t seed, int ix, int iv, int period) {
    const std::uint64_t key =
        seed ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ix)) << 32) ^
        static_cast<std::uint32_t>(iv) ^ (static_cast<std::uint64_t>(period) << 48);
    return static_cast<int>(mix64(mix64(key)) & kNoiseMax);
}

// 3f^2 - 2f^3 in 16-bit fixed point: the weights have no kink at the
// lattice points, so the noise shows no grid.
std::int64_t smooth(std::int64_t f) {
    // A quarter, 16,384, becomes 10,240, and a half stays 32,768. The product stays within 2^48,
    // so 64 bits hold it.
    return (f * f * (3 * kFractionOne - 2 * f)) >> (2 * kFractionBits);
}

std::int64_t blend(std::int64_t a, std::int64_t b, std::int64_t w) {
    return a + (((b - a) * w) >> kFractionBits);
}

// Expects x and v of 0 or more, as division truncates toward zero. At x = 20 with period 8, ix is
// 2 and the remainder 4 is half a cell, so fx is 32,768.
int value_noise(std::uint64_t seed, int x, int v, int period) {
    const int ix = x / period;
    const int iv = v / period;
    const std::int64_t fx =
        smooth((static_cast<std::int64_t>(x % period) << kFractionBits) / period);
    const std::int64_t fv =
        smooth((static_cast<std::int64_t>(v % period) << kFractionBits) / period);
    const std::int64_t bottom =
        blend(lattice_value(seed, ix, iv, period), lattice_value(seed, ix + 1, iv, period), fx);
    const std::int64_t top = blend(lattice_value(seed, ix, iv + 1, period),
                                   lattice_value(seed, ix + 1, iv + 1, period), fx);
    return static_cast<int>(blend(bottom, top, fv));
}

}  // namespace

int fractal_noise(std::uint64_t seed, int x, int v, int largest_period) {
    std::int64_t sum = 0;
    std::int64_t weights = 0;
    std::int64_t weight = 1 << 10;
    // From 128, five octaves weigh 1,024 down to 64, together 1,984; dividing by that total keeps
    // the result in 0..65,535. A largest_period below 8 runs no octave and gives 0.
    for (int period = largest_period; period >= kSmallestPeriod && weight > 0; period /= 2) {
        sum += weight * value_noise(seed, x, v, period);
        weights += weight;
        weight /= 2;
    }
    return weights == 0 ? 0 : static_cast<int>(sum / weights);
}

Landscape::Landscape()
    : heights_(static_cast<std::size_t>(kMapSide) * kMapSide, 0),
      codes_(static_cast<std::size_t>(kMapSide) * kMapSide, 0) {}

void Landscape::fill_with_noise(std::uint64_t seed, int low, int high, int largest_period) {
    for (int v = 0; v < kMapSide; ++v) {
        for (int x = 0; x < kMapSide; ++x) {
            const std::int64_t n = fractal_noise(seed, x, v, largest_period);
            // From 85 to 150, n = 32,768 gives 85 + 32 = 117; high itself needs n = 65,535.
            set_height(x, v, low + static_cast<int>((high - low) * n / kNoiseMax));
        }
    }
}

void Landscape::add_bump(const Bump& bump) {
    const std::int64_t r2 = static_cast<std::int64_t>(bump.radius) * bump.radius;
    const int x0 = std::max(0, bump.x - bump.radius);
    const int x1 = std::min(kMapSide - 1, bump.x + bump.radius);
    const int v0 = std::max(0, bump.v - bump.radius);
    const int v1 = std::min(kMapSide - 1, bump.v + bump.radius);
    for (int v = v0; v <= v1; ++v) {
        for (int x = x0; x <= x1; ++x) {
            const std::int64_t dx = x - bump.x;
            const std::int64_t dv = v - bump.v;
            const std::int64_t d2 = dx * dx + dv * dv;
            // With radius 0 this skips the centre too, so the division by r2 never sees zero.
            if (d2 >= r2) {
                continue;
            }
            // (1 - d^2/r^2)^2 in fixed point: a rounded top, a soft foot.
            const std::int64_t t = ((r2 - d2) << kFractionBits) / r2;
            // Halfway to the radius t is 49,152 and the profile 36,864, so amplitude 40 adds 22.
            const std::int64_t profile = (t * t) >> kFractionBits;
            set_height(
                x, v, height(x, v) + static_cast<int>((bump.amplitude * profile) >> kFractionBits));
        }
    }
}

std::uint8_t Landscape::cell_height(int column, int row) const {
    const int h = height(column * kCellSide + kCellSide / 2, row * kCellSide + kCellSide / 2);
    // Clamped before the cast, since 256 would otherwise wrap to 0.
    return static_cast<std::uint8_t>(std::clamp(h, 0, kMaxHeight));
}

void Landscape::paint_square(int x, int v, int half_width, std::uint8_t c) {
    for (int dv = -half_width; dv <= half_width; ++dv) {
        for (int dx = -half_width; dx <= half_width; ++dx) {
            if (on_map(x + dx, v + dv)) {
                set_code(x + dx, v + dv, c);
            }
        }
    }
}

std::vector<testing::RunPair> Landscape::runs() const {
    std::vector<testing::RunPair> result;
    std::uint8_t current = codes_.front();
    int length = 0;
    for (const std::uint8_t c : codes_) {
        // A full run is closed even when the code goes on: a map of one code gives 64 pairs of
        // 4,095 and one of 64.
        if (c != current || length == kMaxRunLength) {
            result.push_back({current, static_cast<std::uint16_t>(length)});
            current = c;
            length = 0;
        }
        ++length;
    }
    // A run is closed only when a later pixel arrives, so the last one is still open here.
    result.push_back({current, static_cast<std::uint16_t>(length)});
    return result;
}

std::vector<std::uint8_t> Landscape::height_grid() const {
    std::vector<std::uint8_t> grid;
    grid.reserve(static_cast<std::size_t>(kGridSide) * kGridSide);
    for (int row = 0; row < kGridSide; ++row) {
        for (int column = 0; column < kGridSide; ++column) {
            grid.push_back(cell_height(column, row));
        }
    }
    return grid;
}

}  // namespace rb::samplegen
