// The thumbnail rule: where the scaled image lies in its square, exact
// area averages when shrinking, repeated pixels when growing, thin figures
// kept visible, and nothing but transparency around the image.
#include "preview/thumbnailscale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace rb::preview {
namespace {

std::uint32_t channel(std::uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

std::uint32_t at(const ThumbnailImage& t, int x, int y) {
    return t.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                    static_cast<std::size_t>(x)];
}

bool inside(const ThumbnailPlace& p, int x, int y) {
    return x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
}

// A source with a different, known value in every pixel and channel.
Image patterned(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.plot(x, y,
                       Colour{static_cast<std::uint8_t>((x * 37 + y * 11) & 0xFF),
                              static_cast<std::uint8_t>((x * x + 3 * y) & 0xFF),
                              static_cast<std::uint8_t>((x ^ y) & 0xFF)});
        }
    }
    return image;
}

TEST(ThumbnailPlace, FitsTheLongerSideAndCentresTheShorter) {
    struct Case {
        int width, height, size;
        ThumbnailPlace expected;
    };
    const Case cases[] = {
        {512, 560, 256, {11, 0, 234, 256}},    // 234.06 rounds down
        {512, 560, 16, {0, 0, 15, 16}},        // 14.63 rounds up; the odd pixel to the right
        {512, 560, 1024, {44, 0, 936, 1024}},  // 936.2
        {512, 560, 560, {24, 0, 512, 560}},    // the preview's own size
        {560, 512, 256, {0, 11, 256, 234}},    // wider than high
        {100, 100, 50, {0, 0, 50, 50}},        // square
        {1000, 1, 16, {0, 7, 16, 1}},          // never thinner than a pixel
    };
    for (const Case& c : cases) {
        EXPECT_EQ(thumbnail_place(c.width, c.height, c.size), c.expected)
            << c.width << " x " << c.height << " into " << c.size;
    }
}

TEST(Thumbnail, TransparentAroundTheImageAndOpaqueInside) {
    Image source(512, 560);
    source.box(0, 0, 512, 560, Colour{10, 200, 30});
    const ThumbnailImage t = make_thumbnail(source, 256);
    ASSERT_EQ(t.width, 256);
    ASSERT_EQ(t.height, 256);
    const ThumbnailPlace place = thumbnail_place(512, 560, 256);
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            // A plain colour averages to itself exactly, up to the edge.
            const std::uint32_t expected = inside(place, x, y) ? 0xFF0AC81EU : 0U;
            ASSERT_EQ(at(t, x, y), expected) << x << ", " << y;
        }
    }
}

TEST(Thumbnail, ShrinkingByAWholeFactorIsTheRoundedMeanOfEachBlock) {
    const Image source = patterned(48, 48);
    const ThumbnailImage t = make_thumbnail(source, 16);  // 3 x 3 blocks
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            for (const int shift : {16, 8, 0}) {
                std::uint32_t sum = 0;
                for (int j = 0; j < 3; ++j) {
                    for (int i = 0; i < 3; ++i) {
                        sum += channel(source.pixel(3 * x + i, 3 * y + j), shift);
                    }
                }
                ASSERT_EQ(channel(at(t, x, y), shift), (sum + 4) / 9)
                    << x << ", " << y << " shift " << shift;
            }
        }
    }
}

// The exact area average of one channel under thumbnail pixel (i, j) of the
// place, summed pixel by pixel with each source pixel's overlap: the rule
// as written, without the sums' factoring or padding.
std::uint32_t reference_average(const Image& source, const ThumbnailPlace& place, int i, int j,
                                int shift) {
    const std::int64_t sw = source.width();
    const std::int64_t sh = source.height();
    const auto overlap = [](std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
        return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
    };
    std::int64_t total = 0;
    // Only the source pixels that can overlap are visited (the others add 0).
    for (std::int64_t t = j * sh / place.height; t <= ((j + 1) * sh - 1) / place.height; ++t) {
        const std::int64_t oy =
            overlap(j * sh, (j + 1) * sh, t * place.height, (t + 1) * place.height);
        if (oy == 0) {
            continue;
        }
        for (std::int64_t s = i * sw / place.width; s <= ((i + 1) * sw - 1) / place.width; ++s) {
            const std::int64_t ox =
                overlap(i * sw, (i + 1) * sw, s * place.width, (s + 1) * place.width);
            total +=
                ox * oy * channel(source.pixel(static_cast<int>(s), static_cast<int>(t)), shift);
        }
    }
    const std::int64_t area = sw * sh;
    return static_cast<std::uint32_t>((total + area / 2) / area);
}

TEST(Thumbnail, ShrinkingIsTheExactAreaAverageInEitherVectorUnits) {
    // Every pixel of every channel against the rule summed the plain way, for
    // the preview at several sizes and for odd sources: narrower than its
    // taps near the edge, one pixel wide, one pixel high.
    struct Case {
        int width, height;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        {512, 560, {16, 37, 100, 233, 256, 512, 559}},
        {50, 31, {16, 20, 49}},
        {7, 300, {16, 150}},
        {1, 100, {16}},
        {300, 1, {17}},
    };
    for (const Case& c : cases) {
        const Image source = patterned(c.width, c.height);
        for (const int size : c.sizes) {
            const ThumbnailPlace place = thumbnail_place(c.width, c.height, size);
            for (const SumUnits units : {SumUnits::widest, SumUnits::baseline}) {
                const ThumbnailImage t = make_thumbnail(source, size, units);
                const char* unit_name = units == SumUnits::widest ? "widest" : "baseline";
                for (int j = 0; j < place.height; ++j) {
                    for (int i = 0; i < place.width; ++i) {
                        const std::uint32_t got = at(t, place.x + i, place.y + j);
                        ASSERT_EQ(got >> 24, 0xFFU);
                        for (const int shift : {16, 8, 0}) {
                            ASSERT_EQ(channel(got, shift),
                                      reference_average(source, place, i, j, shift))
                                << c.width << " x " << c.height << " at " << size << ", "
                                << unit_name << " units, pixel " << i << ", " << j << " shift "
                                << shift;
                        }
                    }
                }
            }
        }
    }
}

TEST(Thumbnail, ShrinkingByAnyFactorKeepsTheImagesBrightness) {
    // Wrong weights (a pixel counted twice or left out) move the total by
    // far more than the rounding of each thumbnail pixel can.
    const Image source = patterned(512, 560);
    for (const int size : {16, 100, 256, 333, 559}) {
        const ThumbnailImage t = make_thumbnail(source, size);
        const ThumbnailPlace place = thumbnail_place(512, 560, size);
        for (const int shift : {16, 8, 0}) {
            double source_sum = 0;
            for (const std::uint32_t p : source.pixels()) {
                source_sum += channel(p, shift);
            }
            double thumb_sum = 0;
            for (const std::uint32_t p : t.pixels) {
                thumb_sum += channel(p, shift);
            }
            const double pixels = static_cast<double>(place.width) * place.height;
            const double expected = source_sum * pixels / (512.0 * 560.0);
            EXPECT_LE(std::abs(thumb_sum - expected), pixels / 2)
                << "size " << size << " shift " << shift;
        }
    }
}

TEST(Thumbnail, OnePixelLinesStayVisibleInEveryRowAndColumn) {
    // A one-pixel white line on black at each position: every thumbnail
    // row (or column) it crosses shows it, where picking one source pixel
    // per thumbnail pixel would skip about half the lines.
    for (int position = 0; position < 512; position += 7) {
        Image vertical(512, 560);
        vertical.box(position, 0, 1, 560, Colour{255, 255, 255});
        const ThumbnailImage t = make_thumbnail(vertical, 256);
        const ThumbnailPlace place = thumbnail_place(512, 560, 256);
        for (int y = 0; y < place.height; ++y) {
            int lit = 0;
            for (int x = place.x; x < place.x + place.width; ++x) {
                lit += channel(at(t, x, y), 16) > 0 ? 1 : 0;
            }
            ASSERT_GE(lit, 1) << "line at column " << position << ", row " << y;
            ASSERT_LE(lit, 2) << "line at column " << position << ", row " << y;
        }
    }
    for (int position = 0; position < 560; position += 5) {
        Image horizontal(512, 560);
        horizontal.box(0, position, 512, 1, Colour{255, 0, 0});
        const ThumbnailImage t = make_thumbnail(horizontal, 100);
        const ThumbnailPlace place = thumbnail_place(512, 560, 100);
        for (int x = place.x; x < place.x + place.width; ++x) {
            int lit = 0;
            for (int y = 0; y < place.height; ++y) {
                lit += channel(at(t, x, y), 16) > 0 ? 1 : 0;
            }
            ASSERT_GE(lit, 1) << "line at row " << position << ", column " << x;
        }
    }
}

TEST(Thumbnail, GrowingRepeatsPixels) {
    const Image source = patterned(8, 8);
    const ThumbnailImage twice = make_thumbnail(source, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(at(twice, x, y), source.pixel(x / 2, y / 2)) << x << ", " << y;
        }
    }
    // 512 x 560 into 1024: 936 x 1024, every thumbnail pixel a source
    // pixel, the centre of each thumbnail pixel inside the one it copies.
    const Image preview = patterned(512, 560);
    const ThumbnailImage big = make_thumbnail(preview, 1024);
    const ThumbnailPlace place = thumbnail_place(512, 560, 1024);
    for (int y = 0; y < place.height; ++y) {
        for (int x = 0; x < place.width; ++x) {
            const int sx = (2 * x + 1) * 512 / (2 * place.width);
            const int sy = (2 * y + 1) * 560 / (2 * place.height);
            ASSERT_EQ(at(big, place.x + x, place.y + y), preview.pixel(sx, sy)) << x << ", " << y;
        }
    }
}

TEST(Thumbnail, AtThePreviewsOwnSizeThePixelsAreTheSource) {
    const Image source = patterned(512, 560);
    const ThumbnailImage t = make_thumbnail(source, 560);
    for (int y = 0; y < 560; ++y) {
        for (int x = 0; x < 512; ++x) {
            ASSERT_EQ(at(t, 24 + x, y), source.pixel(x, y)) << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace rb::preview
