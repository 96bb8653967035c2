#include "thumbnailscale.h"

#include <algorithm>
#include <bit>

// The shrinking sums are also built for AVX2, which does them some four
// times as fast as the baseline SSE2 of x86-64; the processor is asked once
// which to run. Both add the same integers, so the pixels are the same.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define RB_THUMBNAIL_AVX2 1
#endif
// The loops are written once and inlined into each build of them.
#define RB_INLINE_LOOPS inline __attribute__((always_inline))

namespace rb::preview {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000U;
constexpr std::uint32_t kTransparent = 0x00000000U;
// The sums of shrinking are 32-bit: at most 255 x the source's area.
constexpr std::int64_t kMaxAveragedArea = 0xFFFFFFFF / 255;

// The source pixels under each thumbnail pixel along one axis: thumbnail
// pixel i takes `taps` source pixels from first[i], each with the length it
// contributes (in units where a source pixel is `to` long and a thumbnail
// pixel `from` long, so the lengths add up to `from`). Every thumbnail pixel
// has the same number of taps, the shorter footprints padded with zero
// weights, so the sums across run without a branch that depends on the
// pixel.
struct Footprints {
    int taps = 0;
    std::vector<int> first;
    std::vector<std::uint32_t> weights;  // taps per thumbnail pixel
    std::vector<int> count;              // the taps that are not padding
};

Footprints footprints(int from, int to) {
    Footprints all;
    const auto span_start = [&](int i) { return static_cast<std::int64_t>(i) * from; };
    for (int i = 0; i < to; ++i) {
        const std::int64_t start = span_start(i);
        const std::int64_t end = start + from;
        const auto first = static_cast<int>(start / to);
        const auto last = static_cast<int>((end - 1) / to);
        all.taps = std::max(all.taps, last - first + 1);
    }
    all.first.resize(static_cast<std::size_t>(to));
    all.count.resize(static_cast<std::size_t>(to));
    all.weights.assign(static_cast<std::size_t>(to) * static_cast<std::size_t>(all.taps), 0);
    for (int i = 0; i < to; ++i) {
        const std::int64_t start = span_start(i);
        const std::int64_t end = start + from;
        const auto first = static_cast<int>(start / to);
        // Near the far edge the taps start earlier: the padding goes in
        // front, the source pixels read stay inside the source.
        const int shifted = std::min(first, from - all.taps);
        std::uint32_t* weights =
            all.weights.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(all.taps);
        int n = 0;
        for (std::int64_t s = first; s * to < end; ++s, ++n) {
            const std::int64_t lo = std::max(start, s * to);
            const std::int64_t hi = std::min(end, (s + 1) * to);
            weights[s - shifted] = static_cast<std::uint32_t>(hi - lo);
        }
        all.first[static_cast<std::size_t>(i)] = shifted;
        all.count[static_cast<std::size_t>(i)] = n;
    }
    return all;
}

// A row of sums four words a source pixel: blue, green, red and the unused
// top byte, each the byte's weighted sum over the source rows under one
// thumbnail row (the order of the pixel's bytes from the lowest, so that
// the loop adds the same four lanes for every pixel).
constexpr std::size_t kLanes = 4;
constexpr int kLaneShift[kLanes] = {0, 8, 16, 24};
static_assert(std::endian::native == std::endian::little,
              "the lanes are the pixel's bytes from the lowest: blue first");

// Each thumbnail pixel from its channel totals over the area. The
// preview's own area is a constant the compiler divides by without a
// division instruction: the same quotients, several times faster.
constexpr std::uint32_t kPreviewArea = static_cast<std::uint32_t>(kPreviewWidth) * kPreviewHeight;

// The weighted sums factor by axis: the source rows under each thumbnail
// row are first summed down (at most 255 x the source's height a lane),
// that row then across into the thumbnail's columns; the total is the one
// exact sum of area x value, rounded once.
template <std::uint32_t Area>
RB_INLINE_LOOPS void shrink_rows(const Image& source, const ThumbnailPlace& place,
                                 const Footprints& columns, const Footprints& rows,
                                 std::uint32_t* down, std::uint32_t* totals, ThumbnailImage& out) {
    const auto width = static_cast<std::size_t>(source.width());
    const std::uint32_t area =
        Area != 0 ? Area : static_cast<std::uint32_t>(source.width() * source.height());
    const auto thumbnail_width = static_cast<std::size_t>(place.width);
    const auto taps = static_cast<std::size_t>(columns.taps);
    for (int y = 0; y < place.height; ++y) {
        const auto yi = static_cast<std::size_t>(y);
        const std::size_t first_row = static_cast<std::size_t>(rows.first[yi]);
        const std::uint32_t* row_weights = rows.weights.data() + yi * rows.taps;
        std::fill(down, down + kLanes * width, 0);
        for (std::size_t j = 0; j < static_cast<std::size_t>(rows.taps); ++j) {
            const std::uint32_t w = row_weights[j];
            if (w == 0) {
                continue;
            }
            // The row's pixels as the bytes they are stored as (any object
            // may be read so).
            const auto* line = reinterpret_cast<const std::uint8_t*>(source.pixels().data() +
                                                                     (first_row + j) * width);
            for (std::size_t i = 0; i < kLanes * width; ++i) {
                down[i] += w * line[i];
            }
        }
        std::uint32_t* target =
            out.pixels.data() +
            static_cast<std::size_t>(place.y + y) * static_cast<std::size_t>(out.width) +
            static_cast<std::size_t>(place.x);
        std::uint32_t* total = totals;
        for (std::size_t c = 0; c < thumbnail_width; ++c) {
            const std::uint32_t* weights = columns.weights.data() + c * taps;
            const std::uint32_t* sums = down + kLanes * static_cast<std::size_t>(columns.first[c]);
            std::uint32_t lanes[kLanes] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < taps; ++k) {
                for (std::size_t lane = 0; lane < kLanes; ++lane) {
                    lanes[lane] += weights[k] * sums[kLanes * k + lane];
                }
            }
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                *total++ = lanes[lane];
            }
        }
        // Each total over the area, rounding halves up, a row at a time (so
        // that the divisions, by a constant the compiler multiplies by,
        // run several at once).
        for (std::size_t i = 0; i < kLanes * thumbnail_width; ++i) {
            totals[i] = (totals[i] + area / 2) / area;
        }
        for (std::size_t c = 0; c < thumbnail_width; ++c) {
            const std::uint32_t* averages = totals + kLanes * c;
            target[c] = kOpaque | (averages[0] << kLaneShift[0]) | (averages[1] << kLaneShift[1]) |
                        (averages[2] << kLaneShift[2]);
        }
    }
}

RB_INLINE_LOOPS void shrink_rows_any_area(const Image& source, const ThumbnailPlace& place,
                                          const Footprints& columns, const Footprints& rows,
                                          std::uint32_t* down, std::uint32_t* totals,
                                          ThumbnailImage& out) {
    if (source.width() * source.height() == static_cast<int>(kPreviewArea)) {
        shrink_rows<kPreviewArea>(source, place, columns, rows, down, totals, out);
    } else {
        shrink_rows<0>(source, place, columns, rows, down, totals, out);
    }
}

void shrink_rows_baseline(const Image& source, const ThumbnailPlace& place,
                          const Footprints& columns, const Footprints& rows, std::uint32_t* down,
                          std::uint32_t* totals, ThumbnailImage& out) {
    shrink_rows_any_area(source, place, columns, rows, down, totals, out);
}

#ifdef RB_THUMBNAIL_AVX2
__attribute__((target("avx2"))) void shrink_rows_avx2(const Image& source,
                                                      const ThumbnailPlace& place,
                                                      const Footprints& columns,
                                                      const Footprints& rows, std::uint32_t* down,
                                                      std::uint32_t* totals, ThumbnailImage& out) {
    shrink_rows_any_area(source, place, columns, rows, down, totals, out);
}

bool avx2_present() {
    static const bool present = __builtin_cpu_supports("avx2") != 0;
    return present;
}
#endif

void shrink_into(const Image& source, const ThumbnailPlace& place, [[maybe_unused]] SumUnits units,
                 ThumbnailImage& out) {
    const Footprints columns = footprints(source.width(), place.width);
    const Footprints rows = footprints(source.height(), place.height);
    std::vector<std::uint32_t> down(kLanes * static_cast<std::size_t>(source.width()));
    std::vector<std::uint32_t> totals(kLanes * static_cast<std::size_t>(place.width));
#ifdef RB_THUMBNAIL_AVX2
    if (units == SumUnits::widest && avx2_present()) {
        shrink_rows_avx2(source, place, columns, rows, down.data(), totals.data(), out);
        return;
    }
#endif
    shrink_rows_baseline(source, place, columns, rows, down.data(), totals.data(), out);
}

// The source pixel whose span holds the centre of thumbnail pixel i.
int nearest(int i, int from, int to) {
    return static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * from / (2 * to));
}

void grow_into(const Image& source, const ThumbnailPlace& place, ThumbnailImage& out) {
    for (int y = 0; y < place.height; ++y) {
        const int sy = nearest(y, source.height(), place.height);
        for (int x = 0; x < place.width; ++x) {
            const int sx = nearest(x, source.width(), place.width);
            out.pixels[static_cast<std::size_t>(place.y + y) * static_cast<std::size_t>(out.width) +
                       static_cast<std::size_t>(place.x + x)] = source.pixel(sx, sy) | kOpaque;
        }
    }
}

}  // namespace

ThumbnailPlace thumbnail_place(int source_width, int source_height, int size) {
    ThumbnailPlace place;
    const auto scaled = [&](int side, int longer) {
        const std::int64_t n = static_cast<std::int64_t>(side) * size;
        return std::max(1, static_cast<int>((2 * n + longer) / (2 * longer)));
    };
    if (source_width >= source_height) {
        place.width = size;
        place.height = scaled(source_height, source_width);
    } else {
        place.width = scaled(source_width, source_height);
        place.height = size;
    }
    place.x = (size - place.width) / 2;
    place.y = (size - place.height) / 2;
    return place;
}

ThumbnailImage make_thumbnail(const Image& source, int size, SumUnits units) {
    size = std::clamp(size, kThumbnailMinSize, kThumbnailMaxSize);
    ThumbnailImage out;
    out.width = size;
    out.height = size;
    out.pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size),
                      kTransparent);
    const ThumbnailPlace place = thumbnail_place(source.width(), source.height(), size);
    const bool fits_the_sums =
        static_cast<std::int64_t>(source.width()) * source.height() <= kMaxAveragedArea;
    if (place.width <= source.width() && place.height <= source.height() && fits_the_sums) {
        shrink_into(source, place, units, out);
    } else {
        grow_into(source, place, out);
    }
    return out;
}

}  // namespace rb::preview
