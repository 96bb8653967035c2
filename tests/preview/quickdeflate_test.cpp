// The quick packing's zlib stream, inflated by zlib (an independent
// decoder, which also checks the Adler-32): it gives back exactly the rows in
// the Sub filter for the images that break encoders: one pixel, runs of
// every length around the longest match, runs that cross rows, bytes that
// do not compress, symbol counts whose Huffman tree is too deep, three and
// four bytes a pixel, and random images of few colours.
#include "preview/quickdeflate.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace rb::preview {
namespace {

struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The rows as PNG's Sub filter makes them, written the plain way.
std::vector<std::uint8_t> sub_rows(const Picture& p, int bytes_per_pixel) {
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < p.height; ++y) {
        rows.push_back(1);
        std::vector<std::uint8_t> raw;
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t v = p.pixels[static_cast<std::size_t>(y * p.width + x)];
            raw.push_back(static_cast<std::uint8_t>(v >> 16));
            raw.push_back(static_cast<std::uint8_t>(v >> 8));
            raw.push_back(static_cast<std::uint8_t>(v));
            if (bytes_per_pixel == 4) {
                raw.push_back(static_cast<std::uint8_t>(v >> 24));
            }
        }
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const std::uint8_t left = i >= static_cast<std::size_t>(bytes_per_pixel)
                                          ? raw[i - static_cast<std::size_t>(bytes_per_pixel)]
                                          : 0;
            rows.push_back(static_cast<std::uint8_t>(raw[i] - left));
        }
    }
    return rows;
}

struct Inflated {
    int status = Z_OK;
    std::string message;
    std::vector<std::uint8_t> bytes;
    std::size_t unread = 0;
};

Inflated inflate_all(const std::vector<std::uint8_t>& stream, std::size_t expected) {
    Inflated out;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        out.status = Z_STREAM_ERROR;
        return out;
    }
    out.bytes.resize(expected + 16);  // room to show a stream that gives too much
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.bytes.data();
    z.avail_out = static_cast<uInt>(out.bytes.size());
    out.status = inflate(&z, Z_FINISH);
    out.message = z.msg ? z.msg : "";
    out.bytes.resize(z.total_out);
    out.unread = z.avail_in;
    inflateEnd(&z);
    return out;
}

void expect_round_trip(const Picture& p, int bytes_per_pixel) {
    const std::string what = p.name + (bytes_per_pixel == 4 ? ", RGBA" : ", RGB");
    const std::vector<std::uint8_t> stream =
        quick_zlib_sub_rows(p.width, p.height, p.pixels, bytes_per_pixel);
    const std::vector<std::uint8_t> want = sub_rows(p, bytes_per_pixel);
    const Inflated got = inflate_all(stream, want.size());
    ASSERT_EQ(got.status, Z_STREAM_END) << what << ": " << got.message;
    EXPECT_EQ(got.unread, 0u) << what << ": bytes after the stream's end";
    ASSERT_EQ(got.bytes.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got.bytes[i], want[i]) << what << ", byte " << i;
    }
    EXPECT_EQ(quick_zlib_sub_rows(p.width, p.height, p.pixels, bytes_per_pixel), stream)
        << what << ": the same pixels gave other bytes";
}

Picture filled(std::string name, int width, int height, std::uint32_t colour) {
    return {std::move(name), width, height,
            std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour)};
}

// Runs of one colour of the given lengths (in pixels), one after another
// in one row, each colour different from the one before.
Picture runs(std::string name, const std::vector<int>& lengths) {
    Picture p{std::move(name), 0, 1, {}};
    std::uint32_t colour = 0xFF000000U;
    for (const int n : lengths) {
        colour += 0x00010203U;
        p.pixels.insert(p.pixels.end(), static_cast<std::size_t>(n), colour);
    }
    p.width = static_cast<int>(p.pixels.size());
    return p;
}

Picture random_bytes(std::string name, int width, int height, std::uint32_t seed) {
    std::mt19937 random(seed);
    Picture p{std::move(name), width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        p.pixels.push_back(static_cast<std::uint32_t>(random()));
    }
    return p;
}

// Filtered bytes 1 to 24, byte b Fibonacci(b) times in a shuffled order:
// the Huffman tree of such counts is 23 deep, more than deflate allows.
Picture skewed_counts() {
    std::vector<std::uint8_t> filtered;
    std::uint32_t a = 1;
    std::uint32_t b = 1;
    for (std::uint8_t symbol = 1; symbol <= 24; ++symbol) {
        filtered.insert(filtered.end(), a, symbol);
        const std::uint32_t next = a + b;
        a = b;
        b = next;
    }
    std::shuffle(filtered.begin(), filtered.end(), std::mt19937(7));
    const int width = 256;
    Picture p{"Fibonacci counts", width, 0, {}};
    // Each pixel's bytes are the prefix sums of the filtered ones along the row.
    std::uint32_t left = 0;
    for (std::size_t i = 0; i + 4 <= filtered.size(); i += 4) {
        if (p.pixels.size() % width == 0) {
            left = 0;
        }
        const auto add = [&](int shift, std::uint8_t d) {
            return static_cast<std::uint32_t>(static_cast<std::uint8_t>((left >> shift) + d))
                   << shift;
        };
        const std::uint32_t v = add(16, filtered[i]) | add(8, filtered[i + 1]) |
                                add(0, filtered[i + 2]) | add(24, filtered[i + 3]);
        p.pixels.push_back(v);
        left = v;
    }
    p.pixels.resize(p.pixels.size() / width * width);
    p.height = static_cast<int>(p.pixels.size() / width);
    return p;
}

TEST(QuickDeflate, InflatesToTheExactSubFilteredRows) {
    std::vector<Picture> pictures = {
        filled("one transparent pixel", 1, 1, 0),
        filled("one opaque pixel", 1, 1, 0xFF123456U),
        filled("one column", 1, 300, 0xFF00FF00U),
        filled("a transparent 256 x 256", 256, 256, 0),
        // 1,000 pixels of one colour: runs of zeros far past the longest
        // match, crossing from row to row.
        filled("one colour, rows of 1000", 1000, 5, 0xFF808080U),
        // Zero runs whose lengths in bytes leave 0, 1, 2 and 3 bytes past
        // one and two of the longest matches (258), at 3 and 4 bytes a pixel.
        runs("runs around the longest match",
             {1, 2, 3, 63, 64, 65, 66, 85, 86, 87, 88, 129, 130, 131, 172, 173, 174}),
        random_bytes("random bytes", 97, 31, 1),
        random_bytes("random bytes, one row of 4000", 4000, 1, 2),
        skewed_counts(),
    };
    // A road-like image: stripes and a diagonal over a transparent margin.
    Picture mixed = filled("stripes, a diagonal and a margin", 300, 200, 0);
    for (int y = 0; y < 200; ++y) {
        for (int x = 20; x < 280; ++x) {
            const std::uint32_t stripe = (x / 7 + y / 5) % 3 == 0 ? 0xFF406080U : 0xFF204010U;
            mixed.pixels[static_cast<std::size_t>(y * 300 + x)] =
                x == y + 40 ? 0xFFFFFFFFU : stripe;
        }
    }
    pictures.push_back(mixed);
    for (const Picture& p : pictures) {
        for (const int bytes_per_pixel : {3, 4}) {
            expect_round_trip(p, bytes_per_pixel);
        }
    }
}

TEST(QuickDeflate, RandomImagesOfFewColoursRoundTrip) {
    // Few colours in runs of random length, with single odd pixels: every
    // mix of literals and matches at random places.
    std::mt19937 random(2027);
    for (int n = 0; n < 300; ++n) {
        Picture p{"random image " + std::to_string(n),
                  1 + static_cast<int>(random() % 90),
                  1 + static_cast<int>(random() % 12),
                  {}};
        std::vector<std::uint32_t> palette;
        const std::size_t colours = 1 + random() % 5;
        for (std::size_t c = 0; c < colours; ++c) {
            palette.push_back(random() % 3 == 0 ? 0 : static_cast<std::uint32_t>(random()));
        }
        const std::size_t size = static_cast<std::size_t>(p.width) * p.height;
        while (p.pixels.size() < size) {
            const std::size_t run = random() % 4 == 0 ? 1 : 1 + random() % 400;
            p.pixels.insert(p.pixels.end(), std::min(run, size - p.pixels.size()),
                            palette[random() % colours]);
        }
        expect_round_trip(p, random() % 2 == 0 ? 3 : 4);
    }
}

}  // namespace
}  // namespace rb::preview
