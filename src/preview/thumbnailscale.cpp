#include "thumbnailscale.h"

#include <algorithm>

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
constexpr int kChannelShift[] = {16, 8, 0};

// The source pixels under one thumbnail pixel along one axis, with the
// length each contributes, in units where a source pixel is `to` long and
// a thumbnail pixel `from` long (so the lengths add up to `from`).
struct Footprint {
    int first = 0;
    std::vector<std::int64_t> weights;
};

Footprint footprint(int i, int from, int to) {
    const std::int64_t start = static_cast<std::int64_t>(i) * from;
    const std::int64_t end = start + from;
    Footprint f;
    f.first = static_cast<int>(start / to);
    for (std::int64_t s = f.first; s * to < end; ++s) {
        const std::int64_t lo = std::max(start, s * to);
        const std::int64_t hi = std::min(end, (s + 1) * to);
        f.weights.push_back(hi - lo);
    }
    return f;
}

std::vector<Footprint> footprints(int from, int to) {
    std::vector<Footprint> all;
    all.reserve(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        all.push_back(footprint(i, from, to));
    }
    return all;
}

// Each thumbnail pixel from its three channel totals over the area. The
// preview's own area is a constant the compiler divides by without a
// division instruction: the same quotients, several times faster.
constexpr std::uint32_t kPreviewArea = static_cast<std::uint32_t>(kPreviewWidth) * kPreviewHeight;

RB_INLINE_LOOPS std::uint32_t averaged_pixel(const std::uint32_t* totals, std::uint32_t area) {
    std::uint32_t pixel = kOpaque;
    for (std::size_t c = 0; c < 3; ++c) {
        pixel |= static_cast<std::uint32_t>((totals[c] + area / 2) / area) << kChannelShift[c];
    }
    return pixel;
}

template <std::uint32_t Area>
RB_INLINE_LOOPS void write_averages(const std::vector<std::uint32_t>& totals,
                                    std::uint32_t* target) {
    for (std::size_t x = 0; 3 * x < totals.size(); ++x) {
        target[x] = averaged_pixel(&totals[3 * x], Area);
    }
}

RB_INLINE_LOOPS void write_averages(const std::vector<std::uint32_t>& totals, std::uint32_t* target,
                                    std::uint32_t area) {
    for (std::size_t x = 0; 3 * x < totals.size(); ++x) {
        target[x] = averaged_pixel(&totals[3 * x], area);
    }
}

// The weighted sums factor by axis: the source rows under each thumbnail
// row are first summed down into one row per channel (at most 255 x the
// source's height), that row then across into the thumbnail's columns; the
// total is the one exact sum of area x value, rounded once.
RB_INLINE_LOOPS void shrink_rows(const Image& source, const ThumbnailPlace& place,
                                 const std::vector<Footprint>& columns,
                                 const std::vector<Footprint>& rows, ThumbnailImage& out) {
    const auto width = static_cast<std::size_t>(source.width());
    const auto area = static_cast<std::uint32_t>(source.width() * source.height());
    std::vector<std::uint32_t> down(3 * width);
    std::uint32_t* const reds = down.data();
    std::uint32_t* const greens = reds + width;
    std::uint32_t* const blues = greens + width;
    std::vector<std::uint32_t> totals(3 * static_cast<std::size_t>(place.width));
    for (int y = 0; y < place.height; ++y) {
        const Footprint& row = rows[static_cast<std::size_t>(y)];
        std::fill(down.begin(), down.end(), 0);
        for (std::size_t j = 0; j < row.weights.size(); ++j) {
            const std::uint32_t* line =
                source.pixels().data() + (static_cast<std::size_t>(row.first) + j) * width;
            const auto w = static_cast<std::uint32_t>(row.weights[j]);
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint32_t p = line[x];
                reds[x] += w * ((p >> 16) & 0xFF);
                greens[x] += w * ((p >> 8) & 0xFF);
                blues[x] += w * (p & 0xFF);
            }
        }
        std::uint32_t* total = totals.data();
        for (const Footprint& column : columns) {
            std::uint32_t r = 0;
            std::uint32_t g = 0;
            std::uint32_t b = 0;
            for (std::size_t i = 0; i < column.weights.size(); ++i) {
                const std::size_t x = static_cast<std::size_t>(column.first) + i;
                const auto w = static_cast<std::uint32_t>(column.weights[i]);
                r += w * reds[x];
                g += w * greens[x];
                b += w * blues[x];
            }
            *total++ = r;
            *total++ = g;
            *total++ = b;
        }
        std::uint32_t* target =
            out.pixels.data() +
            static_cast<std::size_t>(place.y + y) * static_cast<std::size_t>(out.width) +
            static_cast<std::size_t>(place.x);
        if (area == kPreviewArea) {
            write_averages<kPreviewArea>(totals, target);
        } else {
            write_averages(totals, target, area);
        }
    }
}

void shrink_rows_baseline(const Image& source, const ThumbnailPlace& place,
                          const std::vector<Footprint>& columns, const std::vector<Footprint>& rows,
                          ThumbnailImage& out) {
    shrink_rows(source, place, columns, rows, out);
}

#ifdef RB_THUMBNAIL_AVX2
__attribute__((target("avx2"))) void shrink_rows_avx2(const Image& source,
                                                      const ThumbnailPlace& place,
                                                      const std::vector<Footprint>& columns,
                                                      const std::vector<Footprint>& rows,
                                                      ThumbnailImage& out) {
    shrink_rows(source, place, columns, rows, out);
}

bool avx2_present() {
    static const bool present = __builtin_cpu_supports("avx2") != 0;
    return present;
}
#endif

void shrink_into(const Image& source, const ThumbnailPlace& place, [[maybe_unused]] SumUnits units,
                 ThumbnailImage& out) {
    const std::vector<Footprint> columns = footprints(source.width(), place.width);
    const std::vector<Footprint> rows = footprints(source.height(), place.height);
#ifdef RB_THUMBNAIL_AVX2
    if (units == SumUnits::widest && avx2_present()) {
        shrink_rows_avx2(source, place, columns, rows, out);
        return;
    }
#endif
    shrink_rows_baseline(source, place, columns, rows, out);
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
