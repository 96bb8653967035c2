#include "thumbnailscale.h"

#include <algorithm>
#include <bit>

// The shrinking sums are also built for AVX2, which does them more than
// twice as fast as the baseline SSE2 of x86-64; the processor is asked once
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
        for (std::int64_t s = first; s * to < end; ++s) {
            const std::int64_t lo = std::max(start, s * to);
            const std::int64_t hi = std::min(end, (s + 1) * to);
            weights[s - shifted] = static_cast<std::uint32_t>(hi - lo);
        }
        all.first[static_cast<std::size_t>(i)] = shifted;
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

// What shrinking one source to one place works with: the footprints, the
// columns' weights repeated for each lane, and the rows of sums.
struct ShrinkPlan {
    Footprints columns;
    Footprints rows;
    std::vector<std::uint32_t> lane_weights;  // kLanes x taps per thumbnail column
    std::vector<std::uint32_t> down;          // kLanes per source column
    std::vector<std::uint32_t> totals;        // kLanes per thumbnail column
};

ShrinkPlan shrink_plan(const Image& source, const ThumbnailPlace& place) {
    ShrinkPlan plan{footprints(source.width(), place.width),
                    footprints(source.height(), place.height),
                    {},
                    std::vector<std::uint32_t>(kLanes * static_cast<std::size_t>(source.width())),
                    std::vector<std::uint32_t>(kLanes * static_cast<std::size_t>(place.width))};
    plan.lane_weights.reserve(kLanes * plan.columns.weights.size());
    for (const std::uint32_t w : plan.columns.weights) {
        plan.lane_weights.insert(plan.lane_weights.end(), kLanes, w);
    }
    return plan;
}

// The weighted sums factor by axis: the source rows under each thumbnail
// row are first summed down (at most 255 x the source's height a lane),
// that row then across into the thumbnail's columns; the total is the one
// exact sum of area x value, rounded once.
template <std::uint32_t Area>
RB_INLINE_LOOPS void shrink_rows(const Image& source, const ThumbnailPlace& place, ShrinkPlan& plan,
                                 ThumbnailImage& out) {
    const Footprints& columns = plan.columns;
    const Footprints& rows = plan.rows;
    const std::uint32_t* lane_weights = plan.lane_weights.data();
    std::uint32_t* down = plan.down.data();
    std::uint32_t* totals = plan.totals.data();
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
        // Across, two taps at a time: their eight lanes each times the
        // tap's weight (repeated for each lane), the halves added at the end.
        const std::size_t words = kLanes * taps;
        for (std::size_t c = 0; c < thumbnail_width; ++c) {
            const std::uint32_t* weights = lane_weights + c * words;
            const std::uint32_t* sums = down + kLanes * static_cast<std::size_t>(columns.first[c]);
            std::uint32_t pair[2 * kLanes] = {0, 0, 0, 0, 0, 0, 0, 0};
            std::size_t m = 0;
            for (; m + 2 * kLanes <= words; m += 2 * kLanes) {
                for (std::size_t l = 0; l < 2 * kLanes; ++l) {
                    pair[l] += weights[m + l] * sums[m + l];
                }
            }
            if (m < words) {
                for (std::size_t l = 0; l < kLanes; ++l) {
                    pair[l] += weights[m + l] * sums[m + l];
                }
            }
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                *total++ = pair[lane] + pair[kLanes + lane];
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
                                          ShrinkPlan& plan, ThumbnailImage& out) {
    if (source.width() * source.height() == static_cast<int>(kPreviewArea)) {
        shrink_rows<kPreviewArea>(source, place, plan, out);
    } else {
        shrink_rows<0>(source, place, plan, out);
    }
}

void shrink_rows_baseline(const Image& source, const ThumbnailPlace& place, ShrinkPlan& plan,
                          ThumbnailImage& out) {
    shrink_rows_any_area(source, place, plan, out);
}

#ifdef RB_THUMBNAIL_AVX2
__attribute__((target("avx2"))) void shrink_rows_avx2(const Image& source,
                                                      const ThumbnailPlace& place, ShrinkPlan& plan,
                                                      ThumbnailImage& out) {
    shrink_rows_any_area(source, place, plan, out);
}

bool avx2_present() {
    static const bool present = __builtin_cpu_supports("avx2") != 0;
    return present;
}
#endif

void shrink_into(const Image& source, const ThumbnailPlace& place, [[maybe_unused]] SumUnits units,
                 ThumbnailImage& out) {
    ShrinkPlan plan = shrink_plan(source, place);
#ifdef RB_THUMBNAIL_AVX2
    if (units == SumUnits::widest && avx2_present()) {
        shrink_rows_avx2(source, place, plan, out);
        return;
    }
#endif
    shrink_rows_baseline(source, place, plan, out);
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
