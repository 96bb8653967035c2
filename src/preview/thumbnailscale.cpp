#include "thumbnailscale.h"

#include <algorithm>

namespace rb::preview {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000U;
constexpr std::uint32_t kTransparent = 0x00000000U;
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

void shrink_into(const Image& source, const ThumbnailPlace& place, ThumbnailImage& out) {
    const std::vector<Footprint> columns = footprints(source.width(), place.width);
    const std::vector<Footprint> rows = footprints(source.height(), place.height);
    const std::int64_t area = static_cast<std::int64_t>(source.width()) * source.height();
    for (int y = 0; y < place.height; ++y) {
        const Footprint& row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < place.width; ++x) {
            const Footprint& column = columns[static_cast<std::size_t>(x)];
            std::int64_t sums[3] = {0, 0, 0};
            for (std::size_t j = 0; j < row.weights.size(); ++j) {
                for (std::size_t i = 0; i < column.weights.size(); ++i) {
                    const std::int64_t weight = row.weights[j] * column.weights[i];
                    const std::uint32_t p = source.pixel(column.first + static_cast<int>(i),
                                                         row.first + static_cast<int>(j));
                    for (int c = 0; c < 3; ++c) {
                        sums[c] += weight * ((p >> kChannelShift[c]) & 0xFF);
                    }
                }
            }
            std::uint32_t pixel = kOpaque;
            for (int c = 0; c < 3; ++c) {
                const auto value = static_cast<std::uint32_t>((sums[c] + area / 2) / area);
                pixel |= value << kChannelShift[c];
            }
            out.pixels[static_cast<std::size_t>(place.y + y) * static_cast<std::size_t>(out.width) +
                       static_cast<std::size_t>(place.x + x)] = pixel;
        }
    }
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

ThumbnailImage make_thumbnail(const Image& source, int size) {
    size = std::clamp(size, kThumbnailMinSize, kThumbnailMaxSize);
    ThumbnailImage out;
    out.width = size;
    out.height = size;
    out.pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size),
                      kTransparent);
    const ThumbnailPlace place = thumbnail_place(source.width(), source.height(), size);
    if (place.width <= source.width() && place.height <= source.height()) {
        shrink_into(source, place, out);
    } else {
        grow_into(source, place, out);
    }
    return out;
}

}  // namespace rb::preview
