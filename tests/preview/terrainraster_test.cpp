// The terrain raster: the preview bitmap in the work area, the run pairs
// decoded onto the map from its bottom-left pixel, reads clipped to the
// document and writes to the bitmap, the caption, and what is shown when.
#include <gtest/gtest.h>

#include <random>

#include "expectedcolours.h"
#include "imagecompare.h"
#include "preview/bitmaptemplate.h"
#include "preview/renderers.h"
#include "preview/rundecoder.h"
#include "slowforms.h"
#include "support/trackbuilder.h"
#include "track/bytefields.h"
#include "trackfixture.h"

namespace rb::preview {
namespace {

using namespace expected;

using rb::testing::RunPair;
using rb::testing::TrackBuilder;
using testing::LoadedTrack;
using Bytes = std::vector<std::uint8_t>;

constexpr Colour kBlack{0, 0, 0};
// The map is the upper 512 rows of the 560-row image; the 48 rows below it hold the caption.
constexpr int kMapPixels = 512 * 512;

// Renders without a caption and ignores the show callback, then returns a copy of the base image.
// A missing image is reported with EXPECT, since ASSERT cannot be used in a function that returns
// a value; the blank image returned instead lets the caller go on without reading an empty
// optional.
Image render_terrain_of(TrackDocument& document) {
    Preview preview;
    NoTextDrawer text;
    render_terrain(document, preview, text, [](const Image*) {});
    EXPECT_TRUE(preview.base_image);
    return preview.base_image ? *preview.base_image : Image();
}

// Looks at the map rows only, so that the caption band, which stays in the background colour, does
// not add to the count.
int background_in_map(const Image& image) {
    int n = 0;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            n += image.pixel(x, y) == kBackground.pixel() ? 1 : 0;
        }
    }
    return n;
}

// Codes cycle through 0 to 11, so neighbouring runs differ and a pixel's colour tells which run
// reached it: run 64 has code 64 % 12 = 4.
std::vector<RunPair> repeated(int pairs, std::uint16_t length) {
    std::vector<RunPair> runs;
    for (int i = 0; i < pairs; ++i) {
        runs.push_back({static_cast<std::uint8_t>(i % 12), length});
    }
    return runs;
}

struct PixelCheck {
    int x;
    int y;
    Colour colour;
};

// When runs is empty the builder keeps its default runs, and first_pair then replaces the first
// pair in the built bytes. The exact background count catches pixels painted in places that checks
// does not name, so the default runs must add none beyond that pair.
struct RunCase {
    const char* what;
    std::vector<RunPair> runs;
    Bytes first_pair;  // when not empty: the raw bytes of a single pair
    std::vector<PixelCheck> checks;
    int background;  // map pixels left in the background colour
};

// Pixel n lies at x = n % 512, y = 511 - n / 512. A run of 600 therefore fills the bottom row and
// 88 pixels of the next, ending at (87, 510), and one of 4095 fills seven rows and 511 pixels of
// the eighth, ending at (510, 504).
const std::vector<RunCase>& run_cases() {
    static const std::vector<RunCase> cases = {
        {"first pixel at the bottom left",
         {{2, 1}},
         {},
         {{0, 511, kTerrain[2]}, {1, 511, kBackground}, {0, 510, kBackground}},
         kMapPixels - 1},
        {"512th at the bottom right, 513th a row up",
         {{3, 512}, {5, 1}},
         {},
         {{511, 511, kTerrain[3]}, {0, 510, kTerrain[5]}, {1, 510, kBackground}},
         kMapPixels - 513},
        {"a run goes on at the start of the row above",
         {{4, 600}},
         {},
         {{511, 511, kTerrain[4]}, {87, 510, kTerrain[4]}, {88, 510, kBackground}},
         kMapPixels - 600},
        {"length 0 writes nothing",
         {{7, 0}, {4, 1}, {9, 0}},
         {},
         {{0, 511, kTerrain[4]}, {1, 511, kBackground}},
         kMapPixels - 1},
        {"0xFF 0xFF: code 15, 4095 black pixels",
         {},
         {0xFF, 0xFF},
         {{0, 511, kBlack}, {510, 504, kBlack}, {511, 504, kBackground}},
         kMapPixels - 4095},
        {"0x12 0x01: code 2, length 17",
         {},
         {0x12, 0x01},
         {{16, 511, kTerrain[2]}, {17, 511, kBackground}},
         kMapPixels - 17},
        {"codes 13 to 15 are black",
         {{13, 1}, {14, 1}, {15, 1}, {12, 1}},
         {},
         {{0, 511, kBlack}, {1, 511, kBlack}, {2, 511, kBlack}, {3, 511, kTerrain[12]}},
         kMapPixels - 4},
        {"exactly 262,144 pixels",
         [] {
             // 64 * 4095 = 262,080 pixels, so the last 64 complete the map exactly. The top row
             // begins at pixel 261,632, which puts the change of colour at x = 448.
             auto r = repeated(64, 4095);
             r.push_back({11, 64});
             return r;
         }(),
         {},
         {{447, 0, kTerrain[3]}, {448, 0, kTerrain[11]}, {511, 0, kTerrain[11]}},
         0},
        // Run 64 covers pixels 262,080 to 266,174: the map ends inside it.
        {"more than 262,144 pixels",
         repeated(70, 4095),
         {},
         {{511, 0, kTerrain[64 % 12]}, {448, 0, kTerrain[64 % 12]}, {447, 0, kTerrain[63 % 12]}},
         0},
    };
    return cases;
}

// Each case is checked four ways: chosen pixels, the number of background pixels left in the map,
// the untouched caption band, and the whole image against the pixel-by-pixel form.
TEST(TerrainRuns, DecodedOntoTheMapFromTheBottomLeft) {
    for (const RunCase& c : run_cases()) {
        TrackBuilder b;
        if (!c.runs.empty()) {
            b.runs = c.runs;
        }
        Bytes bytes = b.build();
        if (!c.first_pair.empty()) {
            // The run pairs start at byte 20, after the header. The bytes have to be replaced
            // before the track is loaded from them.
            bytes[20] = c.first_pair[0];
            bytes[21] = c.first_pair[1];
        }
        LoadedTrack track(bytes);
        ASSERT_FALSE(track.invalid) << c.what;
        const Image image = render_terrain_of(track.document);
        for (const PixelCheck& p : c.checks) {
            EXPECT_EQ(Colour::from_pixel(image.pixel(p.x, p.y)), p.colour)
                << c.what << " at (" << p.x << ", " << p.y << ")";
        }
        EXPECT_EQ(background_in_map(image), c.background) << c.what;
        // The caption band keeps the background whatever the runs say.
        int band = 0;
        for (int y = 512; y < 560; ++y) {
            for (int x = 0; x < 512; ++x) {
                band += image.pixel(x, y) == kBackground.pixel() ? 1 : 0;
            }
        }
        EXPECT_EQ(band, 512 * 48) << c.what;
        EXPECT_TRUE(testing::same_pixels(image, slow::terrain(track.document.document()), "runs"))
            << c.what;
    }
}

TEST(TerrainRuns, NothingWrittenPastTheBitmap) {
    TrackBuilder b;
    b.runs = repeated(200, 4095);  // three times the map
    LoadedTrack track(b.build());
    ASSERT_FALSE(track.invalid);
    auto work = track.document.preview_work_area();
    // The whole work area is filled before rendering, so that a byte written past the bitmap shows
    // up as one that is no longer 0x5A. The runs ask for 200 * 4095 = 819,000 pixels, against
    // 262,144 in the map.
    std::fill(work.begin(), work.end(), std::uint8_t{0x5A});
    render_terrain_of(track.document);
    EXPECT_EQ(std::count(work.begin() + kPreviewBitmapSize, work.end(), 0x5A),
              static_cast<std::ptrdiff_t>(work.size() - kPreviewBitmapSize));
}

// Documents the validator would refuse, rendered all the same: the pairs
// read are those that lie whole inside the document. The buffer behind the
// document still holds an earlier, longer track whose pairs would show.
TEST(TerrainRuns, ReadsStopAtTheDocumentEnd) {
    TrackBuilder earlier;
    earlier.runs = repeated(60, 4095);
    // Code 5 appears in none of the documents loaded afterwards, so a single pixel of its colour
    // means that a pair was read from beyond the document's end.
    for (auto& r : earlier.runs) {
        r.code = 5;
    }
    TrackBuilder b;
    b.runs = {{2, 100}, {3, 50}};
    const Bytes full = b.build();
    // Five pairs present, the last three of length 0.
    Bytes huge_count(full.begin(), full.begin() + 24);
    // Bytes 20 to 29 hold five pairs, while the stored count claims 1,000,001. Reading has to end
    // at the document's size, not at the count.
    huge_count.resize(30, 0);
    write_i32(huge_count, 16, 1'000'000);

    struct Case {
        const char* what;
        Bytes bytes;
        // Map pixels the complete pairs paint: 100 + 50 = 150 with both, 100 when the second pair,
        // at bytes 22 and 23, lacks its last byte.
        int painted;
    };
    const Case cases[] = {
        {"the last pair ends at the document end", Bytes(full.begin(), full.begin() + 24), 150},
        {"half of the last pair present", Bytes(full.begin(), full.begin() + 23), 100},
        {"a run count far beyond the document", huge_count, 150},
        {"shorter than the header", Bytes(full.begin(), full.begin() + 12), 0},
    };
    for (const Case& c : cases) {
        // A fresh track for each case, so that the long document of code 5 is what the buffer held
        // just before the short one is loaded.
        LoadedTrack track(earlier.build());
        ASSERT_FALSE(track.invalid);
        track.load(c.bytes, "/tracks/cut.trk", false);
        // Makes sure that the cut document replaced the longer one; otherwise the counts below
        // would describe the wrong track.
        ASSERT_EQ(track.document.document().size(), c.bytes.size());
        const Image image = render_terrain_of(track.document);
        EXPECT_EQ(background_in_map(image), kMapPixels - c.painted) << c.what;
        EXPECT_EQ(testing::count_pixels(image, kTerrain[5]), 0) << c.what;
    }
}

TEST(TerrainRuns, DecoderMatchesPixelByPixelPlotOnRandomRuns) {
    // A fixed seed, so that a failing round can be repeated.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 40; ++round) {
        // Random lengths average about 2048, so some 128 pairs fill the map; up to 260 gives both
        // maps left partly empty and runs that go on past the end.
        const int pairs = std::uniform_int_distribution<int>(1, 260)(rng);
        // Every fourth round drops the last byte, leaving half a pair that must not be decoded.
        // Every fifth round stores a count that claims 101 pairs more than were made; round 0 does
        // both.
        Bytes doc(20 + 2 * static_cast<std::size_t>(pairs) - (round % 4 == 0 ? 1 : 0));
        write_i32(doc, 16, round % 5 == 0 ? pairs + 100 : pairs - 1);
        for (std::size_t i = 20; i < doc.size(); ++i) {
            doc[i] = static_cast<std::uint8_t>(byte(rng));
        }
        // The decoded map, read back as the pixels it stands for.
        Bytes map(kMapPixels, kBackgroundIndex);
        const auto palette = terrain_palette_map();
        decode_runs(doc, map, palette);
        const Image expected = slow::terrain(doc);
        for (int n = 0; n < kMapPixels; ++n) {
            const Colour want = Colour::from_pixel(expected.pixel(n % 512, 511 - n / 512));
            const std::uint8_t got = map[static_cast<std::size_t>(n)];
            // Turns a palette index back into a colour by searching for the code that maps to it.
            // If several codes share an index, the last one found decides, which is harmless as
            // long as their colours are equal, as they are for the black codes 13 to 15.
            Colour got_colour = kBackground;
            for (std::size_t code = 0; code < 16; ++code) {
                if (got != kBackgroundIndex && palette[code] == got) {
                    got_colour = kTerrain[code];
                }
            }
            ASSERT_EQ(got_colour, want) << "round " << round << ", map pixel " << n;
        }
    }
}

// No caption is drawn here, because the comparison covers all 560 rows and text drawn into the
// image would not match the bytes in the work area.
TEST(Terrain, BitmapInTheWorkAreaIsWhatTheBaseImageShows) {
    TrackBuilder b;
    b.runs = {{2, 1000}, {9, 3}, {12, 700}};
    LoadedTrack track(b.build());
    ASSERT_FALSE(track.invalid);
    const Image image = render_terrain_of(track.document);
    const auto work = track.document.preview_work_area();
    const auto& t = bitmap_template();
    EXPECT_TRUE(std::equal(t.begin(), t.begin() + kBitmapPixelDataOffset, work.begin()));
    // Through the template's palette, every pixel byte gives its pixel.
    for (int y = 0; y < 560; ++y) {
        for (int x = 0; x < 512; ++x) {
            // Bitmap rows are stored from the bottom up, so y = 559 comes first and y = 0 last.
            const std::size_t at =
                kBitmapPixelDataOffset + static_cast<std::size_t>((559 - y) * 512 + x);
            const std::size_t entry = kBitmapPaletteOffset + 4 * std::size_t{work[at]};
            // A palette entry is four bytes in the order blue, green, red and an unused one, hence
            // the reversed indices.
            const Colour c{t[entry + 2], t[entry + 1], t[entry]};
            ASSERT_EQ(image.pixel(x, y), c.pixel()) << x << ", " << y;
        }
    }
    // The caption band's 48 * 512 = 24,576 bytes come first, so this is the map's first pixel, at
    // (0, 511). The first run is 1000 long, which puts the second run's code 1000 bytes further
    // on, and the byte just before the map still belongs to the band.
    EXPECT_EQ(work[kBitmapPixelDataOffset + 24'576], terrain_palette_map()[2]);
    EXPECT_EQ(work[kBitmapPixelDataOffset + 24'576 + 1000], terrain_palette_map()[9]);
    EXPECT_EQ(work[kBitmapPixelDataOffset + 24'575], kBackgroundIndex);
}

TEST(Terrain, ShowsTheTerrainThenTheCaption) {
    TrackBuilder b;
    b.runs = {{3, 4095}};
    LoadedTrack track(b.build());
    ASSERT_FALSE(track.invalid);
    Preview preview;
    testing::RecordingTextDrawer text;
    testing::ShowRecorder shows;
    render_terrain(track.document, preview, text, shows.callback());
    ASSERT_TRUE(preview.base_image);
    ASSERT_EQ(shows.shown.size(), 2u);
    ASSERT_TRUE(shows.shown[0] && shows.shown[1]);
    // The same pixel is background in the first image shown and white in the second, so the
    // terrain is shown before the caption is drawn and again after it.
    EXPECT_EQ(shows.shown[0]->pixel(30, 530), kBackground.pixel());
    EXPECT_EQ(shows.shown[1]->pixel(30, 530), (Colour{255, 255, 255}).pixel());
    EXPECT_EQ(*shows.shown[1], *preview.base_image);
    EXPECT_EQ(*shows.shown[0], slow::terrain(track.document.document()));
}

struct CaptionCase {
    const char* path;
    PathStyle style;
    const char* caption;
};

// Four characters are cut whether or not they form an extension, so "Hill" and "abc" leave nothing
// and "Hill.x" leaves "Hi". The cut counts characters, not bytes: the five characters of "Hügel"
// take six bytes in UTF-8 and leave "H".
TEST(TerrainCaption, FilePartWithoutItsLastFourCharacters) {
    constexpr PathStyle kPosix = PathStyle::kPosix;
    constexpr PathStyle kWindows = PathStyle::kWindows;
    const CaptionCase cases[] = {
        {"/tracks/Hill.trk", kPosix, "Hill"},
        {"C:\\Rennen\\Hill.TRK", kWindows, "Hill"},
        {"Hill", kPosix, ""},
        {"/tracks/abc", kPosix, ""},
        {"", kPosix, ""},
        {"C:\\tracks\\\"Hill.trk\"", kWindows, "Hill"},
        {"/tracks/Alpen.Ring.trk", kPosix, "Alpen.Ring"},
        {"/tracks/Hill.x", kPosix, "Hi"},
        {"/tracks/H\xC3\xB6he.trk", kPosix, "H\xC3\xB6he"},  // Höhe
        {"/tracks/H\xC3\xBCgel", kPosix, "H"},               // Hügel: five characters
        {"/tracks/Ring.tr\xE2\x82\xAC", kPosix, "Ring"},     // ends in a euro sign
        // On Linux a backslash and a double quote belong to the name.
        {"/tracks/xy\\Hill.trk", kPosix, "xy\\Hill"},
        {"/tracks/xy\\Hill.trk", kWindows, "Hill"},
        {"/tracks/\"Hill\".trk", kPosix, "\"Hill\""},
    };
    for (const CaptionCase& c : cases) {
        EXPECT_EQ(track_caption(c.path, c.style), c.caption) << c.path;
    }
}

TEST(TerrainCaption, DrawnWhiteOnTheBackgroundAt30And530) {
    for (const CaptionCase& c : {CaptionCase{"/tracks/Hill.trk", PathStyle::kPosix, "Hill"},
                                 CaptionCase{"/tracks/Hill.TRK", PathStyle::kPosix, "Hill"},
                                 CaptionCase{"/tracks/xy\\Hill.trk", PathStyle::kPosix, "xy\\Hill"},
                                 CaptionCase{"/tracks/Hill", PathStyle::kPosix, ""},
                                 CaptionCase{"abc", PathStyle::kPosix, ""}}) {
        LoadedTrack track(TrackBuilder{}.build(), c.path);
        ASSERT_FALSE(track.invalid) << c.path;
        Preview preview;
        testing::RecordingTextDrawer text;
        render_terrain(track.document, preview, text, [](const Image*) {});
        ASSERT_TRUE(preview.base_image);
        // With no caption the drawer must not be called at all, not even with an empty string. The
        // count over the full 512 * 560 image also relies on the builder's default runs painting
        // nothing visible.
        if (std::string_view(c.caption).empty()) {
            EXPECT_TRUE(text.calls.empty()) << c.path;
            EXPECT_EQ(testing::count_pixels(*preview.base_image, kBackground), 512 * 560) << c.path;
            continue;
        }
        ASSERT_EQ(text.calls.size(), 1u) << c.path;
        const testing::TextCall& call = text.calls[0];
        // Compares addresses: the text has to go into the stored base image itself, not into a
        // copy.
        EXPECT_EQ(call.image, &*preview.base_image);
        EXPECT_EQ(call.x, 30);
        EXPECT_EQ(call.y, 530);
        EXPECT_EQ(call.text, c.caption);
        EXPECT_EQ(call.text_colour, (Colour{255, 255, 255}));
        EXPECT_EQ(call.background, kBackground);
    }
}

TEST(TerrainCaption, TheEmptyPathOfACancelLeavesNoCaption) {
    LoadedTrack track(TrackBuilder{}.build());
    ASSERT_FALSE(track.invalid);
    track.document.load_path("", track.files, track.log);  // what a cancelled dialog loads
    // Validation has to fail for the empty path, yet render_terrain must still produce a base
    // image.
    ASSERT_FALSE(track.document.validate(track.log));
    Preview preview;
    testing::RecordingTextDrawer text;
    render_terrain(track.document, preview, text, [](const Image*) {});
    EXPECT_TRUE(preview.base_image);
    EXPECT_TRUE(text.calls.empty());
}

}  // namespace
}  // namespace rb::preview
