// The whole render: the three renderers in order and what each shows, a
// second track replacing the first, the fast paths against the slow forms,
// and the object overlay's savings against the overlay without them.
#include <gtest/gtest.h>

#include <random>

#include "expectedcolours.h"
#include "heavytracks.h"
#include "imagecompare.h"
#include "preview/pointertracker.h"
#include "preview/renderers.h"
#include "randomtracks.h"
#include "slowforms.h"
#include "support/trackbuilder.h"
#include "trackfixture.h"

namespace rb::preview {
namespace {

using namespace expected;

using rb::testing::ObjectRecord;
using rb::testing::TrackBuilder;
using testing::LoadedTrack;

constexpr Colour kFill{180, 180, 180};

// Paints grey, the fill colour and white in stripes where the caption goes,
// so that both colours of the buildings are already in the image when the
// object overlay starts.
class StripedTextDrawer final : public TextDrawer {
public:
    void draw_text(Image& image, int x, int y, std::string_view text, Colour, Colour) override {
        const Colour stripes[] = {kGrey, kFill, {255, 255, 255}};
        for (int i = 0; i < 40 * static_cast<int>(text.size()); ++i) {
            image.box(x + i, y, 1, 16, stripes[i % 3]);
        }
    }
};

Image render_with(TrackDocument& document, const ObjectOverlayOptions& options, TextDrawer& text) {
    Preview preview;
    render_track(
        document, preview, text, [](const Image*) {}, options);
    return *preview.base_image;
}

TEST(Render, RenderersRunInOrderAndShowEachStep) {
    TrackBuilder b;
    b.runs = {{2, 4095}, {3, 4095}};
    b.water_level = 120;
    b.heights.assign(4096, 200);
    b.heights[0] = 10;                               // the box (0, 503) to (7, 510)
    b.objects = {{17, 512, 512, 0}, {10, 8, 8, 0}};  // a building, and a dot in the water box
    LoadedTrack track(b.build());
    ASSERT_FALSE(track.invalid);
    Preview preview;
    testing::RecordingTextDrawer text;
    testing::ShowRecorder shows;
    render_track(track.document, preview, text, shows.callback());
    ASSERT_EQ(shows.shown.size(), 4u);
    for (const auto& shown : shows.shown) {
        ASSERT_TRUE(shown);
    }
    // Terrain; with the caption; with water; with objects on top.
    EXPECT_EQ(shows.shown[0]->pixel(4, 507), (Colour{145, 202, 91}).pixel());
    EXPECT_EQ(shows.shown[1]->pixel(30, 530), (Colour{255, 255, 255}).pixel());
    EXPECT_EQ(shows.shown[2]->pixel(4, 507), kWater.pixel());
    EXPECT_EQ(shows.shown[2]->pixel(30, 530), (Colour{255, 255, 255}).pixel());
    EXPECT_EQ(shows.shown[3]->pixel(4, 507), (Colour{246, 251, 254}).pixel());
    EXPECT_EQ(*shows.shown[3], *preview.base_image);
    EXPECT_EQ(preview.placement_radius, 110);
}

TEST(Render, SecondTrackReplacesTheFirstWhole) {
    std::mt19937 rng(17);
    const TrackBuilder first = testing::random_track(rng);
    TrackBuilder second;
    second.runs = {{6, 3000}};
    LoadedTrack track(first.build());
    ASSERT_FALSE(track.invalid);
    Preview preview;
    NoTextDrawer text;
    render_track(track.document, preview, text, [](const Image*) {});
    preview.base_image->disk(200, 200, 40, {255, 0, 0});  // a placement mark
    track.load(second.build());
    ASSERT_FALSE(track.invalid);
    render_track(track.document, preview, text, [](const Image*) {});

    LoadedTrack fresh(second.build());
    Preview fresh_preview;
    render_track(fresh.document, fresh_preview, text, [](const Image*) {});
    EXPECT_TRUE(
        testing::same_pixels(*preview.base_image, *fresh_preview.base_image, "second-load"));
    EXPECT_EQ(preview.placement_radius, fresh_preview.placement_radius);
}

TEST(Render, PointerTrackingShowsTheNewTrackAfterARender) {
    class NullView final : public PreviewView {
    public:
        void show_image(const Image*) override {}
        void show_change(const Image&, const PixelRect&) override {}
        void set_coordinate_text(std::string_view) override {}
    } view;
    TrackBuilder first;
    first.runs = {{4, 4095}, {4, 4095}};
    first.scale_divisor = 100;
    TrackBuilder second;
    second.runs = {{8, 4095}};
    second.scale_divisor = 255;
    LoadedTrack track(first.build());
    Preview preview;
    NoTextDrawer text;
    render_track(track.document, preview, text, [](const Image*) {});
    for (int step = 0; step < 3; ++step) {
        pointer_tracking_step(110 + step, 110, preview, view);
    }
    track.load(second.build());
    ASSERT_FALSE(track.invalid);
    render_track(track.document, preview, text, [](const Image*) {});
    pointer_tracking_step(112, 110, preview, view);
    Image expected = *preview.base_image;
    expected.disk(102, 100, 17, {255, 0, 0});
    ASSERT_TRUE(preview.display_image);
    EXPECT_TRUE(testing::same_pixels(*preview.display_image, expected, "hover-after-render"));
}

TEST(Render, MatchesTheSlowFormsOnRandomTracks) {
    std::mt19937 rng(2026);
    NoTextDrawer text;
    for (int i = 0; i < 40; ++i) {
        const TrackBuilder b = testing::random_track(rng, {120, 12});
        LoadedTrack track(b.build());
        ASSERT_FALSE(track.invalid) << "track " << i;
        Preview preview;
        render_track(track.document, preview, text, [](const Image*) {});
        const slow::Render expected = slow::render(track.document);
        ASSERT_TRUE(testing::same_pixels(*preview.base_image, expected.image,
                                         "random-" + std::to_string(i)))
            << "track " << i << ", scale " << int{b.scale_divisor};
        EXPECT_EQ(preview.placement_radius, expected.radius);
    }
}

TEST(Render, HeaviestTracksOfLinesOnlyMatchTheSlowForms) {
    // The slow forms walk every step of every line; with fills (pixel by
    // pixel, none skipped) the heavy buildings would take minutes.
    NoTextDrawer text;
    for (const samplegen::HeavyTrack which :
         {samplegen::HeavyTrack::kRoadsScale1, samplegen::HeavyTrack::kMixedScale2}) {
        LoadedTrack track(samplegen::heavy_track(which).build());
        ASSERT_FALSE(track.invalid);
        Preview preview;
        render_track(track.document, preview, text, [](const Image*) {});
        EXPECT_TRUE(testing::same_pixels(*preview.base_image, slow::render(track.document).image,
                                         samplegen::heavy_track_name(which)));
    }
}

// The savings of the object overlay, each one a bit of a combination.
constexpr unsigned kRepeatedFigures = 1;
constexpr unsigned kPaintedSeeds = 2;
constexpr unsigned kLinesOffImage = 4;
constexpr unsigned kClippedWalk = 8;
constexpr unsigned kRunsAsSpans = 16;
constexpr int kSavingCount = 5;
constexpr unsigned kAllSavings = (1u << kSavingCount) - 1;
const char* const kSavingNames[kSavingCount] = {
    "repeated figures", "painted seeds", "lines off the image", "clipped walk", "runs as spans"};

ObjectOverlayOptions savings(unsigned bits) {
    ObjectOverlayOptions o;
    o.skip_repeated_figures = (bits & kRepeatedFigures) != 0;
    o.skip_painted_seeds = (bits & kPaintedSeeds) != 0;
    o.lines.skip_off_image = (bits & kLinesOffImage) != 0;
    o.lines.clip_before_walk = (bits & kClippedWalk) != 0;
    o.lines.runs_as_spans = (bits & kRunsAsSpans) != 0;
    return o;
}

std::string describe(unsigned bits) {
    std::string text = "with";
    for (int i = 0; i < kSavingCount; ++i) {
        if ((bits & (1u << i)) != 0) {
            text += std::string(" [") + kSavingNames[i] + "]";
        }
    }
    return bits == 0 ? "without savings" : text;
}

// The savings change no pixel: the track rendered with each combination of
// them must give the image it gives with the reference combination.
void expect_savings_change_nothing(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                   unsigned reference, const std::vector<unsigned>& combinations) {
    LoadedTrack track(bytes);
    ASSERT_FALSE(track.invalid) << name;
    StripedTextDrawer text;
    const Image expected = render_with(track.document, savings(reference), text);
    for (const unsigned bits : combinations) {
        ASSERT_TRUE(
            testing::same_pixels(render_with(track.document, savings(bits), text), expected, name))
            << describe(bits) << " against " << describe(reference);
    }
}

// Against none at all: each saving alone, all but each one, and all.
void expect_any_savings_change_nothing(const std::vector<std::uint8_t>& bytes,
                                       const std::string& name) {
    std::vector<unsigned> combinations = {kAllSavings};
    for (int i = 0; i < kSavingCount; ++i) {
        combinations.push_back(1u << i);
        combinations.push_back(kAllSavings & ~(1u << i));
    }
    expect_savings_change_nothing(bytes, name, 0, combinations);
}

// All savings against all but one, for each one but those listed.
void expect_each_saving_changes_nothing(const std::vector<std::uint8_t>& bytes,
                                        const std::string& name, unsigned always = 0) {
    std::vector<unsigned> all_but_one;
    for (int i = 0; i < kSavingCount; ++i) {
        if ((always & (1u << i)) == 0) {
            all_but_one.push_back(kAllSavings & ~(1u << i));
        }
    }
    expect_savings_change_nothing(bytes, name, kAllSavings, all_but_one);
}

TEST(Render, SavingsKeepEveryPixelOnRandomTracks) {
    std::mt19937 rng(99);
    for (int i = 0; i < 60; ++i) {
        expect_any_savings_change_nothing(testing::random_track(rng, {300, 25}).build(),
                                          "savings-" + std::to_string(i));
    }
}

TEST(Render, SavingsKeepEveryPixelOnTheHeaviestTracks) {
    // Without the painted-seed saving the 32,767 buildings take some 14 s
    // here (that saving is tried on the piled-up buildings below).
    for (const samplegen::HeavyTrack which : samplegen::kHeavyTracks) {
        const auto bytes = samplegen::heavy_track(which).build();
        expect_each_saving_changes_nothing(bytes, samplegen::heavy_track_name(which),
                                           kPaintedSeeds);
    }
    // The roads, which no fill saving touches, also with no saving at all
    // and with the lines walked every step from the start.
    const auto roads = samplegen::heavy_track(samplegen::HeavyTrack::kRoadsScale1).build();
    expect_savings_change_nothing(roads, "roads", kAllSavings,
                                  {0, kRepeatedFigures | kPaintedSeeds});
}

TEST(Render, SavingsKeepEveryPixelOnPiledUpBuildings) {
    // Buildings at scale 13 are about 1,200 x 480 pixels, wider than the
    // map: many on one spot, turned or not, and many at random spots.
    std::mt19937 rng(4);
    std::uniform_int_distribution<int> coordinate(0, 1023);
    std::uniform_int_distribution<int> angle(0, 255);
    TrackBuilder one_spot;
    TrackBuilder turning;
    TrackBuilder random_spots;
    for (TrackBuilder* b : {&one_spot, &turning, &random_spots}) {
        b->scale_divisor = 13;
        b->runs = {{2, 4095}, {9, 4095}};
    }
    for (int i = 0; i < 300; ++i) {
        one_spot.objects.push_back({17, 512, 512, 0});
        turning.objects.push_back({static_cast<std::uint8_t>(17 + i % 2), 512, 520,
                                   static_cast<std::uint8_t>(7 * (i % 5))});
    }
    for (int i = 0; i < 32'767; ++i) {
        random_spots.objects.push_back({17, static_cast<std::int16_t>(coordinate(rng)),
                                        static_cast<std::int16_t>(coordinate(rng)),
                                        static_cast<std::uint8_t>(angle(rng))});
    }
    expect_any_savings_change_nothing(one_spot.build(), "one-spot");
    expect_any_savings_change_nothing(turning.build(), "turning");
    expect_each_saving_changes_nothing(random_spots.build(), "random-spots");
}

TEST(Render, SavingsKeepEveryPixelWhenRoadsOfTwoColoursRepeat) {
    // A road drawn, another colour across it, then the first road again: it
    // must be drawn again over the crossing.
    TrackBuilder b;
    b.scale_divisor = 20;
    b.objects = {{1, 500, 500, 0},  {2, 500, 500, 61},  {1, 500, 500, 0},
                 {13, 500, 500, 0}, {13, 500, 500, 10}, {13, 500, 500, 0}};
    expect_any_savings_change_nothing(b.build(), "roads");
    LoadedTrack track(b.build());
    StripedTextDrawer text;
    const Image image = render_with(track.document, {}, text);
    EXPECT_EQ(image.pixel(250 + 77, 255), (Colour{255, 255, 255}).pixel());
}

}  // namespace
}  // namespace rb::preview
