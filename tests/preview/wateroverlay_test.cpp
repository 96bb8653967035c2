// The water overlay: one 8 x 8 box per cell below the water level, rows of
// boxes from y = 503 upward, heights read unsigned, row 511 and the caption
// band never touched.
#include <gtest/gtest.h>

#include "expectedcolours.h"
#include "imagecompare.h"
#include "preview/renderers.h"
#include "support/trackbuilder.h"
#include "trackfixture.h"

namespace rb::preview {
namespace {

using namespace expected;

using rb::testing::TrackBuilder;
using testing::LoadedTrack;

// The same preview before and after the water pass, so a test can tell the water's pixels from the
// terrain's.
struct Rendered {
    Image terrain;
    Image water;
};

// The terrain image has to be copied out before render_water runs, because both results are read
// from the same preview.base_image.
Rendered render_water_of(const TrackBuilder& b) {
    LoadedTrack track(b.build());
    EXPECT_FALSE(track.invalid);
    Preview preview;
    NoTextDrawer text;
    render_terrain(track.document, preview, text, [](const Image*) {});
    Rendered out{*preview.base_image, Image()};
    render_water(track.document, preview, [](const Image*) {});
    out.water = *preview.base_image;
    return out;
}

// The second numbers of the 65 runs add up to 64 * 4095 + 64 = 262144, which is 512 * 512.
TrackBuilder with_runs() {
    TrackBuilder b;
    b.runs = {{2, 4095}, {3, 4095}, {6, 4095}};
    for (int i = 0; i < 61; ++i) {
        b.runs.push_back({static_cast<std::uint8_t>(i % 9), 4095});
    }
    b.runs.push_back({8, 64});
    return b;
}

TEST(Water, BoxOfACellLiesAt8cAnd503Minus8r) {
    struct Case {
        int cell;
        int left, top, right, bottom;  // the box, clipped to the image
    };
    // Cell 130 is column 2 of row 2 (130 = 2 * 64 + 2), so its box starts at 16, 503 - 16 = 487.
    // Cell 4095 is in row 63, whose top would be 503 - 504 = -1, so the image edge leaves it seven
    // rows.
    const Case cases[] = {
        {0, 0, 503, 7, 510},    {63, 504, 503, 511, 510}, {64, 0, 495, 7, 502},
        {4095, 504, 0, 511, 6}, {130, 16, 487, 23, 494},
    };
    for (const Case& c : cases) {
        TrackBuilder b = with_runs();
        b.water_level = 11;
        // Only the chosen cell is below level 11, so a box painted for another cell would show as
        // a difference from the terrain.
        b.heights.assign(4096, 200);
        b.heights[static_cast<std::size_t>(c.cell)] = 10;
        const Rendered r = render_water_of(b);
        Image expected = r.terrain;
        // Right and bottom are inclusive, hence the + 1 for width and height.
        expected.box(c.left, c.top, c.right - c.left + 1, c.bottom - c.top + 1, kWater);
        EXPECT_TRUE(testing::same_pixels(r.water, expected, "water-cell")) << "cell " << c.cell;
    }
}

TEST(Water, HeightsAreUnsignedAndBelowTheLevelOnly) {
    struct Case {
        int height;
        int level;
        bool water;
    };
    // Height 127 under level 128 turns dry if both are read as signed bytes, and 200 over 150
    // turns wet if only the height is. Equal values stay dry.
    const Case cases[] = {{200, 150, false}, {128, 129, true}, {127, 128, true}, {255, 255, false},
                          {254, 255, true},  {0, 0, false},    {0, 1, true},     {150, 150, false}};
    for (const Case& c : cases) {
        TrackBuilder b = with_runs();
        b.water_level = static_cast<std::uint8_t>(c.level);
        b.heights.assign(4096, static_cast<std::uint8_t>(c.height));
        const Rendered r = render_water_of(b);
        // The 64 rows of boxes cover image rows 0 to 510, the topmost being cut by one row. The
        // zero for dry cases also relies on the terrain having no pixel of kWater.
        EXPECT_EQ(testing::count_pixels(r.water, kWater), c.water ? 512 * 511 : 0)
            << "height " << c.height << ", level " << c.level;
    }
}

TEST(Water, AllWaterLeavesRow511AndTheCaptionBand) {
    TrackBuilder b = with_runs();
    b.water_level = 255;
    b.heights.assign(4096, 0);
    const Rendered r = render_water_of(b);
    Image expected = r.terrain;
    expected.box(0, 0, 512, 511, kWater);
    EXPECT_TRUE(testing::same_pixels(r.water, expected, "water-all"));
}

// No unsigned height is below 0, so even cells of height 0 stay dry.
TEST(Water, LevelZeroChangesNothingAndTheImageIsShown) {
    TrackBuilder b = with_runs();
    b.water_level = 0;
    b.heights.assign(4096, 0);
    LoadedTrack track(b.build());
    Preview preview;
    NoTextDrawer text;
    render_terrain(track.document, preview, text, [](const Image*) {});
    const Image before = *preview.base_image;
    testing::ShowRecorder shows;
    render_water(track.document, preview, shows.callback());
    EXPECT_EQ(*preview.base_image, before);
    // The callback must run once even though no pixel changed.
    ASSERT_EQ(shows.shown.size(), 1u);
    EXPECT_EQ(shows.shown[0], before);
}

// render_terrain is left out here, so base_image is still empty when render_water starts.
TEST(Water, WithoutABaseImageShowsNoImage) {
    LoadedTrack track(TrackBuilder{}.build());
    Preview preview;
    testing::ShowRecorder shows;
    render_water(track.document, preview, shows.callback());
    EXPECT_FALSE(preview.base_image);
    ASSERT_EQ(shows.shown.size(), 1u);
    EXPECT_FALSE(shows.shown[0]);
}

// A document that ends inside the height grid, rendered with positions that
// an earlier track left: the cells beyond the document are not read.
TEST(Water, CellsBeyondTheDocumentStayDry) {
    TrackBuilder b;
    b.water_level = 255;
    b.heights.assign(4096, 0);
    // This full load has to come first: the cut bytes go into the same document without being
    // validated.
    LoadedTrack track(b.build());
    ASSERT_FALSE(track.invalid);
    const auto whole = b.build();
    // 22 bytes of header and pair, then the first 70 cells.
    track.load(std::vector<std::uint8_t>(whole.begin(), whole.begin() + 22 + 70), "/t/cut.trk",
               false);
    Preview preview;
    NoTextDrawer text;
    render_terrain(track.document, preview, text, [](const Image*) {});
    render_water(track.document, preview, [](const Image*) {});
    // Cells 0 to 69 fill the lowest row of boxes and six of the next, none of them clipped, so
    // each gives its full 8 * 8 pixels.
    EXPECT_EQ(testing::count_pixels(*preview.base_image, kWater), 70 * 64);
}

}  // namespace
}  // namespace rb::preview
