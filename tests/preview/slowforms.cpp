/*
 * Paints the expected preview one pixel at a time, for comparison with a faster renderer. render
 * takes the image from terrain, then lays water cells, object marks and three passes of rotated
 * rectangles over it; later layers overwrite earlier ones, so their order is part of the result.
 * line draws the rectangles and border_fill fills those of the first pass, while disk is not used
 * by render.
 */
#include "slowforms.h"

#include "expectedcolours.h"

#include <cstdlib>
#include <deque>

#include "preview/rotatedrectangle.h"
#include "track/bytefields.h"

namespace rb::preview::slow {

namespace {

using namespace expected;

bool same_rgb(std::uint32_t a, Colour c) {
    return Colour::from_pixel(a) == c;
}

}  // namespace

// The end point is tested after plotting, so a line of zero length still gives one pixel. From (0,
// 0) to (3, 1), err starts at 3 - 1 = 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
void line(Image& image, int x1, int y1, int x2, int y2, Colour c) {
    const int dx = std::abs(x2 - x1);
    const int sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1);
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        image.plot(x, y, c);
        if (x == x2 && y == y2) {
            break;
        }
        // Both tests use the error from before the step; when both hold, the step is diagonal.
        const int e2 = 2 * err;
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

// Only the border colour stops the fill, and diagonal neighbours are not joined. A start outside
// the image or on the border returns a map that is all false.
std::vector<bool> border_fill(Image& image, int x, int y, Colour border, Colour fill) {
    const int w = image.width();
    std::vector<bool> seen(static_cast<std::size_t>(w) * static_cast<std::size_t>(image.height()));
    if (!image.contains(x, y) || same_rgb(image.pixel(x, y), border)) {
        return seen;
    }
    const auto at = [w](int i, int j) { return static_cast<std::size_t>(j * w + i); };
    std::deque<std::pair<int, int>> todo{{x, y}};
    seen[at(x, y)] = true;
    while (!todo.empty()) {
        const auto [i, j] = todo.front();
        todo.pop_front();
        image.plot(i, j, fill);
        const std::pair<int, int> next[] = {{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}};
        for (const auto& [ni, nj] : next) {
            if (image.contains(ni, nj) && !seen[at(ni, nj)] &&
                !same_rgb(image.pixel(ni, nj), border)) {
                // Marked when queued, not when plotted, so a pixel reached from two neighbours is
                // queued once.
                seen[at(ni, nj)] = true;
                todo.emplace_back(ni, nj);
            }
        }
    }
    return seen;
}

void disk(Image& image, int x, int y, int r, Colour c) {
    // The square clipped to the image, so that huge radii stay quick.
    const long long top = std::max<long long>(static_cast<long long>(y) - r, 0);
    const long long bottom =
        std::min<long long>(static_cast<long long>(y) + r - 1, image.height() - 1);
    const long long left = std::max<long long>(static_cast<long long>(x) - r, 0);
    const long long right =
        std::min<long long>(static_cast<long long>(x) + r - 1, image.width() - 1);
    for (long long j = top; j <= bottom; ++j) {
        for (long long i = left; i <= right; ++i) {
            // Pixel centres lie at half coordinates, so (x, y) is a corner shared by four pixels:
            // r = 1 plots just those four, r = 0 none.
            const double u = static_cast<double>(i) + 0.5 - x;
            const double v = static_cast<double>(j) + 0.5 - y;
            if (u * u + v * v <= static_cast<double>(r) * r) {
                image.plot(static_cast<int>(i), static_cast<int>(j), c);
            }
        }
    }
}

Image terrain(std::span<const std::uint8_t> document) {
    Image image;
    image.box(0, 0, image.width(), image.height(), kBackground);
    if (document.size() < 20) {
        return image;
    }
    // The stored count is one less than the number of pairs; widening before the addition keeps
    // the largest value from overflowing.
    const long long pairs = static_cast<long long>(read_i32(document, 16)) + 1;
    long long n = 0;
    for (long long p = 0; p < pairs; ++p) {
        const long long at = 20 + 2 * p;
        if (at + 1 >= static_cast<long long>(document.size())) {
            break;
        }
        const int b0 = document[static_cast<std::size_t>(at)];
        const int b1 = document[static_cast<std::size_t>(at + 1)];
        // 0x12 0x01 is code 2 with length 1 * 16 + 1 = 17.
        for (int k = 0; k < b1 * 16 + (b0 >> 4); ++k, ++n) {
            if (n < 512 * 512) {
                image.plot(static_cast<int>(n % 512), static_cast<int>(511 - n / 512),
                           kTerrain[b0 & 15]);
            }
        }
    }
    return image;
}

Render render(const TrackDocument& document) {
    const auto doc = document.document();
    const DerivedPositions& at = document.positions();
    Render out{terrain(doc.first(std::min<std::size_t>(doc.size(), 1'000'000)))};
    Image& image = out.image;

    for (int i = 0; i < 4096; ++i) {
        if (doc[static_cast<std::size_t>(at.height_grid_position + i)] < at.water_level) {
            for (int j = 0; j < 8; ++j) {
                for (int k = 0; k < 8; ++k) {
                    // Cell rows run upwards: cell 0 covers rows 503 to 510, and the topmost cells
                    // start at row -1, which plot clips.
                    image.plot(8 * (i % 64) + k, 503 - 8 * (i / 64) + j, kWater);
                }
            }
        }
    }

    struct Rec {
        int kind, column, row, angle;
    };
    std::vector<Rec> recs;
    for (int r = 0; r < at.object_count; ++r) {
        const auto o = static_cast<std::size_t>(at.object_table_position + 2 + 8 * r);
        recs.push_back(
            {doc[o], read_i16(doc, o + 2) / 2, 511 - read_i16(doc, o + 4) / 2, doc[o + 7]});
    }
    const auto marks_visible = [](const Rec& r) {
        return 1 <= r.column && r.column <= 510 && 1 <= r.row && r.row <= 510;
    };
    for (const Rec& r : recs) {
        if (r.kind == 10 && marks_visible(r)) {
            for (int j = -1; j <= 1; ++j) {
                for (int i = -1; i <= 1; ++i) {
                    image.plot(r.column + i, r.row + j, kEntry7);
                }
            }
        }
    }
    // A second loop, so that a mark of kind 9 covers one of kind 10 whatever their order in the
    // table.
    for (const Rec& r : recs) {
        if (r.kind == 9 && marks_visible(r)) {
            for (int j = -2; j <= 2; ++j) {
                for (int i = -2; i <= 2; ++i) {
                    image.plot(r.column + i, r.row + j, kEntry0);
                }
            }
            image.plot(r.column, r.row, kEntry7);
        }
    }
    const int s = at.scale_divisor;
    struct Pass {
        std::vector<int> kinds;
        int wc, lc;
        RadianFactor k;
    };
    const Pass passes[] = {{{17, 18}, 6200, 15900, RadianFactor::kBuildings},
                           {{13}, 6200, 6200, RadianFactor::kBuildings},
                           {{1, 2, 3, 23}, 400, 3100, RadianFactor::kThin}};
    for (int p = 0; p < 3; ++p) {
        // Both divisions truncate: at scale 40, 6200 gives 155 and then 77, and 15900 gives 397
        // and then 198.
        const int w = passes[p].wc / s / 2;
        const int l = passes[p].lc / s / 2;
        for (const Rec& r : recs) {
            bool ours = false;
            for (const int kind : passes[p].kinds) {
                ours = ours || kind == r.kind;
            }
            // The margin is w on all four sides, whatever the angle or l, so a long rectangle may
            // still reach past the edge, where plot clips it. With w = 77, columns and rows 77 to
            // 433 pass.
            if (!ours || r.column < w || r.column > 510 - w || r.row < w || r.row > 510 - w) {
                continue;
            }
            Colour c = p == 0 ? kGrey : kEntry11;
            if (p == 2) {
                c = r.kind == 1   ? kEntry9
                    : r.kind == 2 ? kEntry11
                    : r.kind == 3 ? kEntry10
                                  : kEntry4;
            }
            const auto q = rotated_rectangle_corners(r.column, r.row, r.angle, w, l, passes[p].k);
            // Corners 0 and 1 share one end and 2 and 3 the other, so joining 0-2 and 1-3 gives
            // the sides; 1-2 would be a diagonal.
            line(image, q[0].x, q[0].y, q[1].x, q[1].y, c);
            line(image, q[2].x, q[2].y, q[3].x, q[3].y, c);
            line(image, q[0].x, q[0].y, q[2].x, q[2].y, c);
            line(image, q[1].x, q[1].y, q[3].x, q[3].y, c);
            if (p == 0) {
                // The fill needs the closed grey outline, so it comes after the four lines. A
                // centre that is already grey stays unfilled.
                border_fill(image, r.column, r.row, kGrey, kEntry1);
            }
        }
    }
    out.radius = static_cast<std::int16_t>(8800 / s / 2);
    return out;
}

}  // namespace rb::preview::slow
