// The ground of a sample track at preview resolution: a height and a
// terrain code for each of the 512 x 512 map pixels, built from integer
// value noise, hills and hollows, and turned into the track's run pairs
// and 64 x 64 height grid. Integer arithmetic only, so a seed always gives
// the same bytes. Pixel and cell accessors expect positions on the map
// (see on_map); painting clips at the edges. Nothing fails.
#pragma once

#include <cstdint>
#include <vector>

#include "support/trackbuilder.h"

namespace rb::samplegen {

// Map pixels: x from the left, v from the bottom (v = track y / 2, the
// order in which the run pairs cover the map).
inline constexpr int kMapSide = 512;
inline constexpr int kCellSide = 8;
inline constexpr int kGridSide = kMapSide / kCellSide;
inline constexpr int kMaxRunLength = 4'095;

// A round hill (amplitude > 0) or hollow (amplitude < 0) whose profile
// falls from the centre to nothing at the radius.
struct Bump {
    int x = 0;
    int v = 0;
    int radius = 1;
    int amplitude = 0;
};

// Smooth noise from 0 to 65,535: octaves of bilinear value noise with
// periods from largest_period down to 8 pixels, each half the weight of
// the one before.
int fractal_noise(std::uint64_t seed, int x, int v, int largest_period);

class Landscape {
public:
    Landscape();

    static bool on_map(int x, int v) { return x >= 0 && v >= 0 && x < kMapSide && v < kMapSide; }

    int height(int x, int v) const { return heights_[index(x, v)]; }
    void set_height(int x, int v, int h) { heights_[index(x, v)] = h; }
    std::uint8_t code(int x, int v) const { return codes_[index(x, v)]; }
    void set_code(int x, int v, std::uint8_t c) { codes_[index(x, v)] = c; }

    // Heights low to high from fractal noise.
    void fill_with_noise(std::uint64_t seed, int low, int high, int largest_period);
    void add_bump(const Bump& bump);
    // The height of a grid cell: its centre pixel, clamped to 0..255.
    std::uint8_t cell_height(int column, int row) const;
    // A square of half-size half_width around (x, v) gets code c.
    void paint_square(int x, int v, int half_width, std::uint8_t c);

    // The codes as run pairs, bottom row first, merged across rows and
    // split at the longest run a pair can hold; they cover the map exactly.
    std::vector<testing::RunPair> runs() const;
    // The 4,096 cell heights, bottom row of cells first.
    std::vector<std::uint8_t> height_grid() const;

private:
    static std::size_t index(int x, int v) {
        return static_cast<std::size_t>(v) * kMapSide + static_cast<std::size_t>(x);
    }

    std::vector<int> heights_;
    std::vector<std::uint8_t> codes_;
};

}  // namespace rb::samplegen
