/*
 * Expands the run pairs into palette bytes in one forward pass, with the pair count and each run's
 * length cut to what the two spans hold.
 */
#include "rundecoder.h"

#include <algorithm>

#include "track/bytefields.h"
#include "track/tracklayout.h"

namespace rb::preview {

namespace {

constexpr std::uint8_t kCodeMask = 0x0F;
constexpr int kLowLengthShift = 4;
constexpr int kHighLengthFactor = 16;

}  // namespace

std::size_t decode_runs(std::span<const std::uint8_t> document, std::span<std::uint8_t> map,
                        const std::array<std::uint8_t, 16>& palette_map) {
    // Also keeps the unsigned subtraction below from wrapping round.
    if (document.size() < layout::kRunPairsOffset) {
        return 0;
    }
    // L + 1 pairs, as many of them as lie whole inside the document.
    const std::int64_t run_count = read_i32(document, layout::kRunCountOffset);
    const auto pairs_present = static_cast<std::int64_t>(
        (document.size() - layout::kRunPairsOffset) / layout::kRunPairSize);
    // The sum is taken in 64 bits, so the largest 32-bit count cannot overflow; a count of -1 or
    // less gives no pairs.
    const std::int64_t pairs = std::clamp<std::int64_t>(run_count + 1, 0, pairs_present);

    std::size_t written = 0;
    for (std::int64_t p = 0; p < pairs && written < map.size(); ++p) {
        const std::size_t at =
            layout::kRunPairsOffset + layout::kRunPairSize * static_cast<std::size_t>(p);
        const std::uint8_t b0 = read_u8(document, at);
        const std::uint8_t b1 = read_u8(document, at + 1);
        // Bytes 0x53, 0x02 give length 2 * 16 + 5 = 37 and code 3; the longest run is 4095.
        const std::size_t length = std::size_t{b1} * kHighLengthFactor + (b0 >> kLowLengthShift);
        // Pixels beyond the map would lie outside the bitmap: cut the run.
        const std::size_t take = std::min(length, map.size() - written);
        std::fill_n(map.begin() + static_cast<std::ptrdiff_t>(written), take,
                    palette_map[b0 & kCodeMask]);
        written += take;
    }
    // When the pairs run out early, the bytes from here on keep what the caller put there.
    return written;
}

}  // namespace rb::preview
