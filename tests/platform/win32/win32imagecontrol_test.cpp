// The image control: what it paints, when, and the clicks it reports.
#include "platform/win32/win32imagecontrol.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "preview/image.h"
#include "shell/shellevents.h"
#include "shell/windowlayout.h"
#include "win32windowfixture.h"

namespace rb::platform::win32::testing {
namespace {

// Pixels are compared on their low 24 bits only. random_image sets the top byte to 0xFF, so
// without the mask 0xFF123456 would not equal a screen pixel read as 0x00123456.
constexpr std::uint32_t kRgbMask = 0x00FFFFFF;

// Noise rather than a plain picture: a shifted, flipped or stale image then differs in nearly
// every pixel. The same seed and size give the same pixels again, so a failure can be repeated;
// tests that replace one image by another use different seeds.
preview::Image random_image(unsigned seed, int width = preview::kPreviewWidth,
                            int height = preview::kPreviewHeight) {
    preview::Image image(width, height);
    std::mt19937 rng(seed);
    for (std::uint32_t& p : image.pixels()) {
        p = 0xFF000000U | (rng() & kRgbMask);
    }
    return image;
}

std::vector<std::uint32_t> rgb_of(const preview::Image& image) {
    std::vector<std::uint32_t> rgb(image.pixels().begin(), image.pixels().end());
    for (std::uint32_t& p : rgb) {
        p &= kRgbMask;
    }
    return rgb;
}

// Zero only for equal contents of equal size. With unequal sizes the count starts at the larger
// one, so 3 pixels against 2 gives at least 3 even if the common part matches.
std::size_t differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::size_t count = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count;
}

class ImageControlTest : public WindowTest {
protected:
    HWND preview() const { return control(shell::kPreviewControl); }
    // Reads the full preview area whatever size the control has at the moment; for a smaller
    // image, call shown_pixels with that image's own size.
    std::vector<std::uint32_t> shown() const {
        return shown_pixels(preview(), preview::kPreviewWidth, preview::kPreviewHeight);
    }
    SIZE size() const {
        RECT r{};
        GetClientRect(preview(), &r);
        return SIZE{r.right, r.bottom};
    }
    // The images shown are locals of the test bodies and are gone by now, while the control paints
    // from the image it was given. It has to let go of it before the window handles another paint,
    // hence before the base class tears down.
    void TearDown() override {
        platform.show_image(shell::kPreviewControl, nullptr);
        WindowTest::TearDown();
    }
    // Checks the source of every event here, so that the tests need only compare types. The checks
    // do not stop the test: a stray event is reported and still appears in the returned list.
    std::vector<shell::PolledEvent> preview_events() {
        std::vector<shell::PolledEvent> events = settle();
        for (const shell::PolledEvent& e : events) {
            EXPECT_EQ(e.number, shell::kEventControl);
            EXPECT_EQ(e.control, shell::kPreviewControl);
        }
        return events;
    }
    static std::vector<int> types(const std::vector<shell::PolledEvent>& events) {
        std::vector<int> t;
        for (const shell::PolledEvent& e : events) {
            t.push_back(e.type);
        }
        return t;
    }
    POINT middle() const { return on_screen(preview(), 200, 150); }
};

TEST_F(ImageControlTest, ShowsTheImagePixelsExactlyBeforeShowReturns) {
    const preview::Image image = random_image(1);
    platform.show_image(shell::kPreviewControl, &image);
    EXPECT_EQ(differences(shown(), rgb_of(image)), 0U);
}

TEST_F(ImageControlTest, ShowingAgainPaintsWhatChangedSinceBeforeItReturns) {
    preview::Image image = random_image(2);
    platform.show_image(shell::kPreviewControl, &image);
    // The same object is passed again with new contents, so a control that skipped an image it
    // already had would fail. The two plotted points are the first and last pixels of the 512 by
    // 560 area.
    image.disk(200, 150, 40, preview::Colour{255, 0, 0});
    image.plot(0, 0, preview::Colour{1, 2, 3});
    image.plot(511, 559, preview::Colour{4, 5, 6});
    platform.show_image(shell::kPreviewControl, &image);
    EXPECT_EQ(differences(shown(), rgb_of(image)), 0U);

    // Another image of the same size replaces it whole.
    const preview::Image other = random_image(3);
    platform.show_image(shell::kPreviewControl, &other);
    EXPECT_EQ(differences(shown(), rgb_of(other)), 0U);
}

TEST_F(ImageControlTest, AChangePaintsOnlyThePartSaidToHaveChangedBeforeItReturns) {
    preview::Image image = random_image(5);
    platform.show_image(shell::kPreviewControl, &image);
    image.box(100, 100, 20, 10, preview::Colour{255, 0, 0});
    // Taken after the box but before the plot below, so it holds the red box and the old pixel at
    // (5, 5).
    std::vector<std::uint32_t> expected = rgb_of(image);
    // A pixel changed outside the part is taken as on screen already.
    const std::size_t outside = 5 * 512 + 5;
    image.plot(5, 5, preview::Colour{0, 0, 255});
    // The corners are inclusive: a box 20 wide and 10 high at (100, 100) ends at (119, 109).
    platform.show_image_change(shell::kPreviewControl, image, {100, 100, 119, 109});
    std::vector<std::uint32_t> now = shown();
    EXPECT_EQ(differences(now, expected), 0U);
    EXPECT_NE(now.at(outside), rgb_of(image).at(outside));

    // A change of another image shows that image whole.
    const preview::Image other = random_image(6);
    // The part named is a single pixel, yet all of it must appear, because the control was showing
    // a different image.
    platform.show_image_change(shell::kPreviewControl, other, {0, 0, 0, 0});
    EXPECT_EQ(differences(shown(), rgb_of(other)), 0U);
}

TEST_F(ImageControlTest, PaintsTheImagesCurrentPixelsWhenUncovered) {
    preview::Image image = random_image(4);
    platform.show_image(shell::kPreviewControl, &image);
    // Drawn on without showing: a repaint the system asks for shows the
    // pixels as they are now, not a copy from the last show.
    image.box(100, 100, 50, 60, preview::Colour{0, 255, 0});
    // RDW_UPDATENOW has the paint done before the call returns, so the pixels can be read straight
    // away.
    RedrawWindow(preview(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(differences(shown(), rgb_of(image)), 0U);
}

TEST_F(ImageControlTest, TakesTheImagesSizeAndWithNoImageShowsTheFaceColour) {
    EXPECT_EQ(size().cx, 512);
    EXPECT_EQ(size().cy, 560);
    const std::vector<std::uint32_t> face(static_cast<std::size_t>(512) * 560, face_colour());
    EXPECT_EQ(differences(shown(), face), 0U) << "nothing of its own before an image";

    const preview::Image small = random_image(5, 100, 50);
    platform.show_image(shell::kPreviewControl, &small);
    EXPECT_EQ(size().cx, 100);
    EXPECT_EQ(size().cy, 50);
    EXPECT_EQ(differences(shown_pixels(preview(), 100, 50), rgb_of(small)), 0U);

    const preview::Image full = random_image(6);
    // Back to full size, so that the erase below is checked over all 512 by 560 pixels and not
    // just the small image's area.
    platform.show_image(shell::kPreviewControl, &full);
    EXPECT_EQ(size().cx, 512);
    EXPECT_EQ(size().cy, 560);
    EXPECT_EQ(differences(shown(), rgb_of(full)), 0U);

    platform.show_image(shell::kPreviewControl, nullptr);
    EXPECT_EQ(differences(shown(), face), 0U) << "erased before show returns";
}

// Events are collected between press and release, which ties the click to the press.
TEST_F(ImageControlTest, ALeftClickIsTypeZeroOnThePress) {
    move_to(middle());
    mouse(MOUSEEVENTF_LEFTDOWN);
    EXPECT_EQ(types(preview_events()), std::vector<int>{shell::kTypeClick});
    mouse(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(types(preview_events()), std::vector<int>{}) << "the release is no event";
}

// The first press has already been reported as a click when the second comes, so a double click
// arrives as both types in turn.
TEST_F(ImageControlTest, TheSecondPressOfADoubleClickIsTypeTwo) {
    click(middle());
    click(middle());
    EXPECT_EQ(types(preview_events()),
              (std::vector<int>{shell::kTypeClick, shell::kTypeDoubleClick}));
}

TEST_F(ImageControlTest, ARightClickIsTypeOneOnTheRelease) {
    move_to(middle());
    mouse(MOUSEEVENTF_RIGHTDOWN);
    EXPECT_EQ(types(preview_events()), std::vector<int>{});
    mouse(MOUSEEVENTF_RIGHTUP);
    EXPECT_EQ(types(preview_events()), std::vector<int>{shell::kTypeRightClick});
}

// Events are collected once, after all four steps: this fixes their order, not whether the last
// one comes on the second press or its release.
TEST_F(ImageControlTest, ARightDoubleClickIsTypeOneThenTypeThree) {
    move_to(middle());
    mouse(MOUSEEVENTF_RIGHTDOWN);
    mouse(MOUSEEVENTF_RIGHTUP);
    mouse(MOUSEEVENTF_RIGHTDOWN);
    mouse(MOUSEEVENTF_RIGHTUP);
    EXPECT_EQ(types(preview_events()),
              (std::vector<int>{shell::kTypeRightClick, shell::kTypeRightDoubleClick}));
}

TEST_F(ImageControlTest, HoldingTheLeftButtonAndMovingPastTheDragDistanceIsOneDrag) {
    const int drag_x = GetSystemMetrics(SM_CXDRAG);
    const POINT start = middle();
    move_to(start);
    mouse(MOUSEEVENTF_LEFTDOWN);
    // Exactly the system's drag distance is still no drag; one pixel more is. With a distance of
    // 4, moving 4 pixels gives nothing and 5 starts it.
    move_to(POINT{start.x + drag_x, start.y});
    EXPECT_EQ(types(preview_events()), std::vector<int>{shell::kTypeClick})
        << "within the drag distance";
    move_to(POINT{start.x + drag_x + 1, start.y});
    move_to(POINT{start.x + 60, start.y + 30});
    // From (200, 150) this reaches (600, 600), outside the 512 by 560 control. The three moves
    // together must give a single drag event.
    move_to(POINT{start.x + 400, start.y + 450});  // beyond the control: still the same drag
    EXPECT_EQ(types(preview_events()), std::vector<int>{shell::kTypeDrag});
    mouse(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(types(preview_events()), std::vector<int>{});

    // The next press may drag again.
    move_to(start);
    mouse(MOUSEEVENTF_LEFTDOWN);
    move_to(POINT{start.x, start.y - GetSystemMetrics(SM_CYDRAG) - 1});
    mouse(MOUSEEVENTF_LEFTUP);
    // This press is at the same point as the first, so timing decides whether it counts as a click
    // or a double click. Only the last event is compared, and the list must not be empty for
    // back().
    const std::vector<int> again = types(preview_events());
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back(), shell::kTypeDrag);
}

TEST_F(ImageControlTest, ReportsClicksWithAnImageAndNeverTakesTheFocus) {
    const preview::Image image = random_image(7);
    platform.show_image(shell::kPreviewControl, &image);
    // The focus is put somewhere known before each click, first on a button and then on the main
    // window, so that taking it would show.
    SetFocus(control(shell::kSaveButton));
    // Far from the first click: no double click.
    click(on_screen(preview(), 400, 500));
    EXPECT_EQ(types(preview_events()), std::vector<int>{shell::kTypeClick});
    EXPECT_EQ(GetFocus(), control(shell::kSaveButton));
    SetFocus(main);
    click(on_screen(preview(), 30, 40));
    EXPECT_EQ(types(preview_events()), std::vector<int>{shell::kTypeClick});
    EXPECT_EQ(GetFocus(), main);
}

}  // namespace
}  // namespace rb::platform::win32::testing
