// A window Qt scales by itself: its ratio's density, the screen pixel a
// position Qt reports falls in, where a control's edge lands, and the
// image pixel a position names, against the rule floor(offset x 96 / dpi)
// counted from the screen pixel the control begins on.
#include "platform/qt/qtdensity.h"

#include <gtest/gtest.h>

#include <vector>

namespace rb::platform::qt {
namespace {

// Ratios Qt is given by QT_SCALE_FACTOR or works out from Xft.dpi (110).
const std::vector<double> kRatios = {1.0, 1.25, 1.5, 1.75, 2.0, 110.0 / 96.0, 3.0};

TEST(QtDensity, TheRatioStandsForTheNearestDensity) {
    const std::vector<std::pair<double, int>> cases = {
        {1.0, 96}, {1.25, 120}, {1.5, 144}, {2.0, 192}, {110.0 / 96.0, 110}, {0.0, 96}, {-2.0, 96},
    };
    for (const auto& [ratio, dpi] : cases) {
        EXPECT_EQ(density_dpi(ratio), dpi) << ratio;
    }
}

TEST(QtDensity, APositionQtWorkedOutFromAScreenPixelIsThatPixel) {
    for (const double ratio : kRatios) {
        for (int pixel = 0; pixel < 3000; ++pixel) {
            ASSERT_EQ(screen_pixel(pixel / ratio, ratio), pixel) << "ratio " << ratio;
        }
    }
    // Between pixels (the X server reports sixty-fourths and finer) the
    // position is in the pixel it falls in.
    EXPECT_EQ(screen_pixel(13.7 / 1.25, 1.25), 13);
    EXPECT_EQ(screen_pixel(13.99 / 1.5, 1.5), 13);
    EXPECT_EQ(screen_pixel(-0.5 / 1.25, 1.25), -1);
}

TEST(QtDensity, AnEdgeBetweenPixelsBeginsOnTheNextAsQtClipsIt) {
    EXPECT_EQ(screen_edge(10, 1.25), 13);  // 12.5
    EXPECT_EQ(screen_edge(10, 1.5), 15);
    EXPECT_EQ(screen_edge(10, 1.75), 18);  // 17.5
    EXPECT_EQ(screen_edge(10, 110.0 / 96.0), 11);
    EXPECT_EQ(screen_edge(12.5, 1.0), 13);
}

TEST(QtDensity, EveryScreenPixelOfTheControlNamesTheImagePixelItShows) {
    // At 1.25 the control, edge 10, begins on screen pixel 13: offset s
    // shows image pixel floor(s x 96 / 120). Counting from 12.5 instead
    // would name the next pixel for two offsets in five.
    for (const double ratio : kRatios) {
        const int dpi = density_dpi(ratio);
        const int begin = screen_edge(10, ratio);
        for (int s = 0; s < 512 * 3; ++s) {
            ASSERT_EQ(image_offset((begin + s) / ratio, 10, ratio), s * 96 / dpi)
                << "ratio " << ratio << ", offset " << s;
        }
    }
    EXPECT_EQ(image_offset((13 + 1) / 1.25, 10, 1.25), 0);
    EXPECT_EQ(image_offset((13 + 2) / 1.25, 10, 1.25), 1);
    EXPECT_EQ(image_offset(12 / 1.25, 10, 1.25), -1) << "left of the control";
}

TEST(QtDensity, TheLayoutPointCountsFromThePreviewsEdge) {
    struct Case {
        double x, y, ratio;
        shell::ClientPoint expected;
    };
    const std::vector<Case> cases = {
        {0, 0, 1.0, {0, 0}},
        {549, 719, 1.0, {549, 719}},
        {(13 + 376) / 1.25, (13 + 377) / 1.25, 1.25, {10 + 300, 10 + 301}},
        {(15 + 376) / 1.5, (15 + 377) / 1.5, 1.5, {10 + 250, 10 + 251}},
        // The window's last screen pixels: 10 + floor((687 - 13) / 1.25), and
        // 10 + floor((899 - 13) / 1.25).
        {687 / 1.25, 899 / 1.25, 1.25, {549, 718}},
        {-0.1, 5, 1.25, {-1, -1}},
        {5, -0.1, 1.5, {-1, -1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layout_point(c.x, c.y, c.ratio), c.expected)
            << c.x << ", " << c.y << " at " << c.ratio;
    }
}

}  // namespace
}  // namespace rb::platform::qt
