// Writes the end-to-end test's track: bands of several terrain codes, a
// lake under the water level, a few objects of different kinds and a tail
// with an info section. Usage: e2etrack OUT.trk
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "support/trackbuilder.h"

namespace {

constexpr int kMapPixels = 512 * 512;
constexpr std::uint16_t kLongestRun = 4095;
constexpr std::uint8_t kScaleDivisor = 50;  // placement radius (8800 / 50) / 2 = 88
constexpr std::uint8_t kWaterLevel = 60;

std::vector<rb::testing::RunPair> banded_runs() {
    // Codes cycle every 37 rows, runs cut at the longest length a pair holds.
    const std::uint8_t codes[] = {2, 3, 4, 5, 7, 8, 1, 12};
    std::vector<rb::testing::RunPair> runs;
    int written = 0;
    int band = 0;
    while (written < kMapPixels) {
        int left = std::min(37 * 512, kMapPixels - written);
        const std::uint8_t code = codes[band % 8];
        while (left > 0) {
            const int length = std::min<int>(left, kLongestRun);
            runs.push_back({code, static_cast<std::uint16_t>(length)});
            left -= length;
            written += length;
        }
        ++band;
    }
    return runs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: e2etrack OUT.trk\n";
        return 2;
    }
    rb::testing::TrackBuilder b;
    b.scale_divisor = kScaleDivisor;
    b.water_level = kWaterLevel;
    b.runs = banded_runs();
    for (std::size_t row = 0; row < rb::layout::kHeightGridSide; ++row) {
        for (std::size_t col = 0; col < rb::layout::kHeightGridSide; ++col) {
            const bool lake = row >= 40 && row < 52 && col >= 8 && col < 30;
            b.heights[row * rb::layout::kHeightGridSide + col] = lake ? 20 : 140;
        }
    }
    b.objects = {
        {9, 300, 700, 0},   {10, 320, 720, 0}, {17, 600, 300, 30}, {18, 700, 500, 61},
        {13, 800, 800, 10}, {1, 200, 200, 15}, {23, 900, 150, 40},
    };
    const std::vector<std::uint8_t> bytes = b.build();
    std::FILE* out = std::fopen(argv[1], "wb");
    const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out && std::fclose(out) != 0) {
        return 1;
    }
    if (!written) {
        std::cerr << "e2etrack: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
