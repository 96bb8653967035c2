// The window's scale and place on its monitor's work area: the monitor's
// own scale where the frame fits, the largest smaller one of 1.75, 1.5,
// 1.25 and 1 that fits otherwise, 1 at the work area's top-left when none
// does; the corner where it is wanted, moved up and left as far as needed,
// never off the work area's top or left.
#include "shell/windowfit.h"

#include <gtest/gtest.h>

#include <string>

namespace rb::shell {
namespace {

constexpr int kClientWidth = 550;
constexpr int kClientHeight = 720;
// A frame of a 100 % system: borders 8 pixels each side, a 31-pixel title.
constexpr FrameSize kFrame{16, 39};

TEST(WindowFit, OpeningScaleAndPlaceOnCommonScreens) {
    struct Case {
        const char* name;
        Rect work_area;
        int monitor_dpi;
        WindowFit expected;
    };
    // The client grows to 550 x 720, 688 x 900, 825 x 1080, 963 x 1260 and
    // 1100 x 1440 at 96, 120, 144, 168 and 192 dpi; the frame adds 16 x 39.
    const Case cases[] = {
        {"1366 x 768 at 100 %: nothing fits, scale 1 at the top-left",
         {0, 0, 1366, 728},
         96,
         {96, {0, 0, 566, 759}}},
        {"1366 x 768 at 125 %", {0, 0, 1366, 708}, 120, {96, {0, 0, 566, 759}}},
        {"1920 x 1080 at 100 %", {0, 0, 1920, 1032}, 96, {96, {10, 10, 566, 759}}},
        {"1920 x 1080 at 125 %", {0, 0, 1920, 1020}, 120, {120, {10, 10, 704, 939}}},
        {"1920 x 1080 at 150 %: 1.25", {0, 0, 1920, 1008}, 144, {120, {10, 10, 704, 939}}},
        {"1920 x 1080 at 200 %: 1.25", {0, 0, 1920, 984}, 192, {120, {10, 10, 704, 939}}},
        {"2560 x 1440 at 150 %", {0, 0, 2560, 1368}, 144, {144, {10, 10, 841, 1119}}},
        {"2560 x 1440 at 200 %: 1.75", {0, 0, 2560, 1344}, 192, {168, {10, 10, 979, 1299}}},
        {"2560 x 1440 at 175 %", {0, 0, 2560, 1356}, 168, {168, {10, 10, 979, 1299}}},
        {"fits only moved up by 4", {0, 0, 1920, 765}, 96, {96, {10, 6, 566, 759}}},
        {"the taskbar on top", {0, 40, 1366, 728}, 96, {96, {0, 40, 566, 759}}},
        {"the taskbar on the left", {60, 0, 1306, 768}, 96, {96, {70, 9, 566, 759}}},
        {"a second monitor right of the first",
         {1920, 0, 2560, 1344},
         192,
         {168, {1930, 10, 979, 1299}}},
        {"narrower than the frame: scale 1 at the top-left",
         {0, 0, 500, 1000},
         144,
         {96, {0, 0, 566, 759}}},
        {"no density known: 96", {0, 0, 1920, 1032}, 0, {96, {10, 10, 566, 759}}},
        // Not in the fallback list: the own scale when it fits, 1.75 next.
        {"2560 x 1440 at 225 %", {0, 0, 2560, 1332}, 216, {168, {10, 10, 979, 1299}}},
    };
    for (const Case& c : cases) {
        const WindowFit got =
            fit_opening_window(kClientWidth, kClientHeight, kFrame, c.work_area, c.monitor_dpi);
        EXPECT_EQ(got.dpi, c.expected.dpi) << c.name;
        EXPECT_EQ(got.outer, c.expected.outer)
            << c.name << ": got " << got.outer.x << ", " << got.outer.y << ", " << got.outer.width
            << " x " << got.outer.height;
    }
}

// After a change of density or work area the window stays where it is
// when it fits there, and moves up and left only as far as it must.
TEST(WindowFit, AWantedCornerMovesOnlyAsFarAsNeeded) {
    struct Case {
        int wanted_x;
        int wanted_y;
        int x;
        int y;
    };
    const Rect work{0, 0, 1920, 1032};
    const Case cases[] = {
        {300, 200, 300, 200}, {1800, 500, 1354, 273}, {1354, 273, 1354, 273},
        {-50, -20, 0, 0},     {10, 2000, 10, 273},
    };
    for (const Case& c : cases) {
        const WindowFit got =
            fit_window(kClientWidth, kClientHeight, kFrame, work, 96, c.wanted_x, c.wanted_y);
        EXPECT_EQ(got.outer, (Rect{c.x, c.y, 566, 759})) << c.wanted_x << ", " << c.wanted_y;
    }
}

// Every screen and density of the table in the manual: the frame lies on
// the work area wherever a scale of 1 or more lets it, and the scale is
// the largest that does, not above the monitor's own.
TEST(WindowFit, TheFrameLiesOnTheWorkAreaWhereverAScaleAllowsIt) {
    for (const auto& [width, height] : {std::pair{1366, 768}, {1920, 1080}, {2560, 1440}}) {
        for (const int dpi : {96, 120, 144, 192}) {
            // A taskbar of 40 pixels at 96 dpi, grown with the screen.
            const Rect work{0, 0, width, height - 40 * dpi / 96};
            const WindowFit got =
                fit_opening_window(kClientWidth, kClientHeight, kFrame, work, dpi);
            const std::string name = std::to_string(width) + " x " + std::to_string(height) +
                                     " at " + std::to_string(dpi);
            EXPECT_LE(got.dpi, dpi) << name;
            EXPECT_GE(got.outer.x, work.x) << name;
            EXPECT_GE(got.outer.y, work.y) << name;
            const bool scale_one_fits = kClientHeight + kFrame.height <= work.height;
            if (scale_one_fits) {
                EXPECT_LE(got.outer.y + got.outer.height, work.y + work.height) << name;
                EXPECT_LE(got.outer.x + got.outer.width, work.x + work.width) << name;
            }
            // The next larger scale tried would not have fitted.
            for (const int larger : {dpi, 168, 144, 120}) {
                if (larger > got.dpi && larger <= dpi) {
                    const WindowFit bigger =
                        fit_window(kClientWidth, kClientHeight, kFrame, work, larger, 0, 0);
                    EXPECT_NE(bigger.dpi, larger) << name << ": " << larger << " would fit";
                }
            }
        }
    }
}

}  // namespace
}  // namespace rb::shell
