// The object overlay: which records each pass draws, its visibility test,
// the figures' pixels at the extreme scales and angles, the pass-3 fills
// bounded by outlines, and the placement radius.
#include <gtest/gtest.h>

#include "expectedcolours.h"
#include "imagecompare.h"
#include "preview/renderers.h"
#include "slowforms.h"
#include "support/trackbuilder.h"
#include "trackfixture.h"

namespace rb::preview {
namespace {

using namespace expected;

using rb::testing::ObjectRecord;
using rb::testing::TrackBuilder;
using testing::LoadedTrack;

// A record whose map position is (column, row): x = 2 column, y = 2 (511 - row).
ObjectRecord at(std::uint8_t kind, int column, int row, std::uint8_t angle = 0) {
    // Column 100, row 100 becomes x 200, y 822. Both coordinates come out even, so a test that
    // needs odd ones writes the record itself.
    return {kind, static_cast<std::int16_t>(2 * column), static_cast<std::int16_t>(2 * (511 - row)),
            angle};
}

// The image on either side of the object passes. A test draws the marks it expects onto a copy of
// before and compares that with after, so terrain and water need no description of their own.
struct Overlay {
    Image before;  // terrain and water
    Image after;
    std::int16_t radius = 0;
};

Overlay render_objects_of(const TrackBuilder& b) {
    LoadedTrack track(b.build());
    EXPECT_FALSE(track.invalid);
    Preview preview;
    NoTextDrawer text;
    // A new Preview holds no base image; these passes have to come first so that the dereference
    // below finds one.
    render_terrain(track.document, preview, text, [](const Image*) {});
    render_water(track.document, preview, [](const Image*) {});
    // The image is copied here because render_objects draws into the same base image; a reference
    // would show the objects on both sides.
    Overlay out{*preview.base_image, Image(), 0};
    render_objects(track.document, preview, [](const Image*) {});
    out.after = *preview.base_image;
    out.radius = preview.placement_radius;
    return out;
}

TrackBuilder track_with(std::uint8_t scale, std::vector<ObjectRecord> objects) {
    TrackBuilder b;
    b.scale_divisor = scale;
    b.objects = std::move(objects);
    return b;
}

TEST(Object, MarksOfPassesOneAndTwoAndTheirVisibility) {
    struct Case {
        std::int16_t x;
        std::int16_t y;
        bool drawn;
        int column;
        int row;
    };
    // Marks are drawn from 1 to 510 in both directions. Halving drops the fraction towards zero,
    // so x -1 counts as column 0 and y -3 as row 511 + 1 = 512. The column and row of a hidden
    // case are not used by the checks.
    const Case cases[] = {
        {2, 500, true, 1, 261},       {0, 500, false, 0, 261},    {1, 500, false, 0, 261},
        {-1, 500, false, 0, 261},     {-2, 500, false, -1, 261},  {1020, 500, true, 510, 261},
        {1022, 500, false, 511, 261}, {300, 0, false, 150, 511},  {300, 1, false, 150, 511},
        {300, 2, true, 150, 510},     {300, 3, true, 150, 510},   {300, 1020, true, 150, 1},
        {300, 1022, false, 150, 0},   {300, -3, false, 150, 512},
    };
    for (const Case& c : cases) {
        for (const std::uint8_t kind : {std::uint8_t{10}, std::uint8_t{9}}) {
            const Overlay r = render_objects_of(track_with(40, {{kind, c.x, c.y, 0}}));
            Image expected = r.before;
            if (c.drawn && kind == 10) {
                // The box is given by its top left corner and size, so a mark of 3 by 3 starts one
                // pixel up and left of its centre: for (1, 261) it covers columns 0 to 2.
                expected.box(c.column - 1, c.row - 1, 3, 3, kEntry7);
            } else if (c.drawn) {
                // For column 1 this box starts at column -1, so the expected image relies on box
                // leaving out what lies outside. The centre is plotted afterwards, or the box
                // would cover it.
                expected.box(c.column - 2, c.row - 2, 5, 5, kEntry0);
                expected.plot(c.column, c.row, kEntry7);
            }
            EXPECT_TRUE(testing::same_pixels(r.after, expected, "marks"))
                << "kind " << int{kind} << " at x " << c.x << ", y " << c.y;
        }
    }
}

TEST(Object, PassTwoCoversPassOneWhateverTheFileOrder) {
    // Kind 9 comes first in the file. Drawn in file order, the 3 by 3 mark of kind 10 would end up
    // on top and show nine pixels of kEntry7 instead of one.
    const Overlay r = render_objects_of(track_with(40, {at(9, 100, 100), at(10, 100, 100)}));
    Image expected = r.before;
    expected.box(98, 98, 5, 5, kEntry0);
    expected.plot(100, 100, kEntry7);
    EXPECT_TRUE(testing::same_pixels(r.after, expected, "pass-order"));
}

TEST(Object, OtherKindsAreNotDrawn) {
    std::vector<ObjectRecord> objects;
    // All the records lie in the middle of the map, where kind 13 is drawn at this same scale, so
    // an unchanged image is due to the kind and not to the visibility test.
    for (const int kind : {0, 4, 5, 6, 7, 8, 11, 12, 14, 15, 16, 19, 20, 22, 24, 100, 255}) {
        objects.push_back(at(static_cast<std::uint8_t>(kind), 256, 256, 17));
    }
    const Overlay r = render_objects_of(track_with(40, objects));
    EXPECT_EQ(r.after, r.before);
    EXPECT_EQ(r.radius, 110);
}

TEST(Object, PlacementRadiusIsHalfOf8800OverTheScale) {
    // Fractions are dropped: scale 3 gives 8800 / 3 = 2933 and half of that is 1466, scale 13
    // gives 676 and then 338.
    const std::pair<int, int> cases[] = {{255, 17}, {1, 4400}, {40, 110}, {13, 338},
                                         {3, 1466}, {254, 17}, {100, 44}};
    for (const auto& [scale, radius] : cases) {
        EXPECT_EQ(render_objects_of(track_with(static_cast<std::uint8_t>(scale), {})).radius,
                  radius)
            << "scale " << scale;
    }
    // Without a base image nothing is drawn, no image is shown, and the
    // radius is set all the same.
    LoadedTrack track(track_with(255, {at(17, 256, 256)}).build());
    Preview preview;
    testing::ShowRecorder shows;
    render_objects(track.document, preview, shows.callback());
    EXPECT_EQ(preview.placement_radius, 17);
    EXPECT_FALSE(preview.base_image);
    // The callback still runs once, with a null image, so whoever supplies one has to allow for
    // null.
    ASSERT_EQ(shows.shown.size(), 1u);
    EXPECT_FALSE(shows.shown[0]);
}

TEST(Object, VisibilityOfTheFigurePasses) {
    struct Case {
        std::uint8_t kind;
        std::uint8_t scale;
        int column;
        int row;
        bool drawn;
    };
    // The drawn cases lie from W to 510 - W in both directions: 12 to 498 for W = 12, 0 to 510 for
    // W = 0, 200 to 310 for W = 200. With W = 3100 the lower bound is above the upper one, so even
    // the middle of the map is hidden.
    const Case cases[] = {
        // Scale 255: W = 12 in passes 3 and 4, 0 in pass 5.
        {17, 255, 12, 200, true},
        {17, 255, 11, 200, false},
        {18, 255, 498, 200, true},
        {18, 255, 499, 200, false},
        {17, 255, 200, 12, true},
        {17, 255, 200, 11, false},
        {17, 255, 200, 498, true},
        {17, 255, 200, 499, false},
        {13, 255, 12, 12, true},
        {13, 255, 11, 12, false},
        {13, 255, 498, 498, true},
        {13, 255, 498, 499, false},
        {1, 255, 0, 0, true},
        {2, 255, 510, 510, true},
        {3, 255, 511, 200, false},
        {23, 255, 200, 511, false},
        {23, 255, -1, 200, false},
        // Scale 1: W = 3100 hides passes 3 and 4; pass 5 has W = 200.
        {17, 1, 255, 255, false},
        {13, 1, 255, 255, false},
        {1, 1, 200, 200, true},
        {1, 1, 199, 250, false},
        {2, 1, 310, 310, true},
        {3, 1, 311, 250, false},
        {23, 1, 250, 199, false},
        {23, 1, 250, 310, true},
    };
    for (const Case& c : cases) {
        const Overlay r = render_objects_of(track_with(c.scale, {at(c.kind, c.column, c.row, 5)}));
        // One changed pixel is enough to count as drawn here; the exact pixels of the figures are
        // compared in the tests below.
        EXPECT_EQ(!(r.after == r.before), c.drawn)
            << "kind " << int{c.kind} << " at scale " << int{c.scale} << ", (" << c.column << ", "
            << c.row << ")";
    }
}

// Corners 0 and 1 form one end of the figure, 2 and 3 the other, and the long sides join 0 to 2
// and 1 to 3. Corners 0 and 3 are therefore diagonally opposite, and a list in ring order would
// draw a crossed figure.
struct FigureCase {
    const char* what;
    std::uint8_t kind;
    std::uint8_t scale;
    int column, row, angle;
    std::array<std::pair<int, int>, 4> corners;  // worked out by hand
    Colour colour;
};

// Each figure alone: its four lines from the hand-worked corners (see the
// corner examples), and for the buildings the fill of their inside.
TEST(Object, FiguresAtTheExtremeScalesAndAngles) {
    // The office block at scale 40 reaches 3100 / 40 = 77 pixels each way, the fraction dropped:
    // from (256, 255) that is columns 179 to 333 and rows 178 to 332. Angle 183 is three quarters
    // of a turn of 244, so kind 2 stands exactly upright, while at 184 the ends of kind 3 are
    // already shifted by a column.
    const FigureCase cases[] = {
        {"building, scale 255",
         17,
         255,
         100,
         100,
         0,
         {{{131, 88}, {131, 112}, {69, 88}, {69, 112}}},
         kGrey},
        {"office block, scale 40",
         13,
         40,
         256,
         255,
         0,
         {{{333, 178}, {333, 332}, {179, 178}, {179, 332}}},
         kEntry11},
        {"office block, scale 40, angle 30",
         13,
         40,
         256,
         255,
         30,
         {{{365, 254}, {257, 364}, {255, 146}, {147, 256}}},
         kEntry11},
        {"road, scale 255: a single line",
         1,
         255,
         100,
         200,
         0,
         {{{106, 200}, {106, 200}, {94, 200}, {94, 200}}},
         kEntry9},
        {"kind 2, scale 40, angle 183",
         2,
         40,
         200,
         300,
         183,
         {{{195, 262}, {205, 262}, {195, 338}, {205, 338}}},
         kEntry11},
        {"kind 3, scale 40, angle 184",
         3,
         40,
         200,
         300,
         184,
         {{{196, 262}, {206, 262}, {194, 338}, {204, 338}}},
         kEntry10},
        {"kind 23, scale 45, a corner on a half",
         23,
         45,
         32,
         4,
         139,
         {{{0, -7}, {3, -14}, {61, 22}, {65, 15}}},
         kEntry4},
    };
    for (const FigureCase& c : cases) {
        const Overlay r = render_objects_of(
            track_with(c.scale, {at(c.kind, c.column, c.row, static_cast<std::uint8_t>(c.angle))}));
        Image expected = r.before;
        const auto& p = c.corners;
        // The direction of each line counts: a sloping line drawn from its other end can set
        // different pixels, so swapping two end points may break the turned cases. The order of
        // the four lines does not matter, as they share one colour.
        expected.line(p[0].first, p[0].second, p[1].first, p[1].second, c.colour);
        expected.line(p[2].first, p[2].second, p[3].first, p[3].second, c.colour);
        expected.line(p[0].first, p[0].second, p[2].first, p[2].second, c.colour);
        expected.line(p[1].first, p[1].second, p[3].first, p[3].second, c.colour);
        // Kind 13 is closed by the same four lines but keeps the terrain inside; of the kinds in
        // this table only 17 is filled.
        if (c.kind == 17) {
            expected.box(70, 89, 61, 23, kEntry1);  // the inside of the outline
        }
        EXPECT_TRUE(testing::same_pixels(r.after, expected, "figure")) << c.what;
    }
}

TEST(Object, AnglesFrom244RepeatTheFirstTwelve) {
    // A full turn has 244 steps, so angle 250 has to give the image of angle 6, and 255 that of
    // 11.
    for (int a = 244; a <= 255; ++a) {
        // The position (250, 260) passes the visibility test at each of these scales. If it did
        // not, two untouched images would compare equal and the check would prove nothing.
        for (const auto& [kind, scale] : {std::pair{17, 40}, {13, 30}, {1, 20}, {23, 255}}) {
            const auto k = static_cast<std::uint8_t>(kind);
            const auto s = static_cast<std::uint8_t>(scale);
            EXPECT_EQ(
                render_objects_of(track_with(s, {at(k, 250, 260, static_cast<std::uint8_t>(a))}))
                    .after,
                render_objects_of(
                    track_with(s, {at(k, 250, 260, static_cast<std::uint8_t>(a - 244))}))
                    .after)
                << "kind " << kind << ", angle " << a;
        }
    }
}

// Scale 255 (W = 12, L = 31), angle 0: the building at (100, 100) has the
// corners (131, 88), (131, 112), (69, 88), (69, 112).
void draw_first_building(Image& image) {
    image.line(131, 88, 131, 112, kGrey);
    image.line(69, 88, 69, 112, kGrey);
    image.line(131, 88, 69, 88, kGrey);
    image.line(131, 112, 69, 112, kGrey);
    // The fill covers columns 70 to 130 and rows 89 to 111, one pixel inside the outline on every
    // side.
    image.box(70, 89, 61, 23, kEntry1);
}

TEST(Object, BuildingSeededOnAnEarlierOutlineGetsNoFill) {
    // The second building's map position (131, 100) is a pixel of the first
    // one's right end: its outline is drawn, its inside beyond the first
    // building keeps the terrain.
    const Overlay r = render_objects_of(track_with(255, {at(17, 100, 100), at(18, 131, 100)}));
    Image expected = r.before;
    // The first building goes in before the second outline, whose left end at column 100 crosses
    // its fill; in the other order the box would erase that line.
    draw_first_building(expected);
    expected.line(162, 88, 162, 112, kGrey);
    expected.line(100, 88, 100, 112, kGrey);
    expected.line(162, 88, 100, 88, kGrey);
    expected.line(162, 112, 100, 112, kGrey);
    EXPECT_TRUE(testing::same_pixels(r.after, expected, "seed-on-outline"));
    // Column 145 is inside the second building (100 to 162) and beyond the first one's right end
    // at 131, so it shows that no fill got there.
    EXPECT_EQ(r.after.pixel(145, 100), kBackground.pixel());
}

TEST(Object, OverlappingBuildingsKeepTheLaterOutline) {
    // The second building (120, 105) seeds inside the first one's fill; its
    // outline crosses that fill and stays grey, and its fill is bounded by
    // both outlines, so its inside beyond the first building stays terrain.
    const Overlay r = render_objects_of(track_with(255, {at(17, 100, 100), at(17, 120, 105)}));
    Image expected = r.before;
    draw_first_building(expected);
    expected.line(151, 93, 151, 117, kGrey);
    expected.line(89, 93, 89, 117, kGrey);
    expected.line(151, 93, 89, 93, kGrey);
    expected.line(151, 117, 89, 117, kGrey);
    EXPECT_TRUE(testing::same_pixels(r.after, expected, "overlapping"));
    // Three samples: (100, 93) is on the second outline where it crosses the first fill; (120,
    // 114) is inside the second building but below the first one's last row, 112; (120, 105) is
    // the second seed, inside both.
    EXPECT_EQ(r.after.pixel(100, 93), kGrey.pixel());
    EXPECT_EQ(r.after.pixel(120, 114), kBackground.pixel());
    EXPECT_EQ(r.after.pixel(120, 105), kEntry1.pixel());
}

TEST(Object, LongFiguresReachIntoTheCaptionBand) {
    // Angle 61 turns the building upright: from row 498 its far end lies 31
    // rows lower, in the band, and its fill follows it there.
    const Overlay r = render_objects_of(track_with(255, {at(17, 200, 498, 61)}));
    EXPECT_EQ(r.after.pixel(200, 520), kEntry1.pixel());
    EXPECT_EQ(r.after.pixel(200, 531), kBackground.pixel());
    int grey_in_band = 0;
    for (int y = 512; y < 560; ++y) {
        // Column 188 is the left long side, which runs through the band from row 512 to 529, some
        // 18 pixels against the 10 asked for below.
        grey_in_band += r.after.pixel(188, y) == kGrey.pixel() ? 1 : 0;
    }
    EXPECT_GT(grey_in_band, 10);
    // The track is built a second time because render_objects_of hands back images and the radius
    // but not the document, which the slow form needs.
    const LoadedTrack track(track_with(255, {at(17, 200, 498, 61)}).build());
    EXPECT_TRUE(testing::same_pixels(r.after, slow::render(track.document).image, "band"));
}

}  // namespace
}  // namespace rb::preview
