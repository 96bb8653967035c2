// The caption text over Qt: size from the dpi, a fixed-pitch face, glyphs
// drawn in place into the image with an opaque cell background, clipped.
#include "platform/qt/qttextdrawer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/qt/qtguisession.h"

namespace rb::platform::qt {
namespace {

using preview::Colour;
using preview::Image;

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kBand{0, 100, 150};
constexpr Colour kPaper{10, 20, 30};

class QtTextDrawerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { session = std::make_unique<GuiSession>(); }
    static void TearDownTestSuite() { session.reset(); }

    static Image paper() {
        Image image;
        image.box(0, 0, image.width(), image.height(), kPaper);
        return image;
    }
    // The smallest box holding every pixel that is not paper; empty when
    // there is none.
    struct Box {
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
        bool empty() const { return x1 < 0; }
    };
    static Box changed(const Image& image) {
        Box b;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != kPaper.pixel()) {
                    b.x0 = std::min(b.x0, x);
                    b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x);
                    b.y1 = std::max(b.y1, y);
                }
            }
        }
        return b;
    }
    static int count(const Image& image, Colour c) {
        int n = 0;
        for (const std::uint32_t p : image.pixels()) {
            n += p == c.pixel() ? 1 : 0;
        }
        return n;
    }

    static std::unique_ptr<GuiSession> session;
};

std::unique_ptr<GuiSession> QtTextDrawerTest::session;

TEST(QtTextDrawerSize, CharacterHeightIsTwelvePointsAtTheDpiRounded) {
    struct Case {
        int dpi;
        int height;
    };
    for (const Case c : {Case{96, 16}, Case{72, 12}, Case{120, 20}, Case{144, 24}, Case{192, 32},
                         Case{9, 2} /* 1.5 rounds up */, Case{15, 3} /* 2.5 */, Case{14, 2},
                         Case{6, 1}, Case{0, 1}, Case{-50, 1}}) {
        EXPECT_EQ(QtTextDrawer::character_height(c.dpi), c.height) << c.dpi;
    }
}

TEST_F(QtTextDrawerTest, UsesAFixedPitchFaceAtThePixelSize) {
    const QtTextDrawer text(96);
    EXPECT_EQ(text.pixel_size(), 16);
    EXPECT_TRUE(text.resolved_fixed_pitch()) << text.resolved_family();
    // Every character takes the same advance.
    EXPECT_EQ(text.text_width("iiii"), text.text_width("WWWW"));
    EXPECT_EQ(text.text_width("l.l.l.l.l."), text.text_width("MWMWMWMWMW"));
    // The cell is taller than the character height (it holds the accents
    // and descenders too), but not absurdly so.
    EXPECT_GE(text.cell_height(), 16);
    EXPECT_LE(text.cell_height(), 24);
    const QtTextDrawer large(192);
    EXPECT_EQ(large.pixel_size(), 32);
    EXPECT_GT(large.text_width("Hill"), text.text_width("Hill"));
}

TEST_F(QtTextDrawerTest, DrawsWhiteGlyphsOnAnOpaqueCellBackgroundAtThePosition) {
    QtTextDrawer text(96);
    Image image = paper();
    text.draw_text(image, 30, 530, "Hill", kWhite, kBand);
    const Box b = changed(image);
    ASSERT_FALSE(b.empty());
    // The cells start at (30, 530) and reach as far as the text's advance
    // and the cell height.
    EXPECT_EQ(b.x0, 30);
    EXPECT_EQ(b.y0, 530);
    EXPECT_EQ(b.x1 - b.x0 + 1, text.text_width("Hill"));
    EXPECT_EQ(b.y1 - b.y0 + 1, text.cell_height());
    // Inside the cells: no paper left, background behind the glyphs, white
    // glyphs, and only blends of the two at glyph edges.
    int background = 0;
    for (int y = b.y0; y <= b.y1; ++y) {
        for (int x = b.x0; x <= b.x1; ++x) {
            const Colour c = Colour::from_pixel(image.pixel(x, y));
            ASSERT_NE(c, kPaper) << x << ' ' << y;
            EXPECT_GE(c.green, kBand.green);
            EXPECT_GE(c.blue, kBand.blue);
            background += c == kBand ? 1 : 0;
        }
    }
    EXPECT_GT(background, (b.x1 - b.x0 + 1) * (b.y1 - b.y0 + 1) / 2);
    // "H", "i" and two "l": vertical stems of full white.
    EXPECT_GT(count(image, kWhite), 4 * 8);
}

TEST_F(QtTextDrawerTest, DrawsTheSamePixelsEveryTime) {
    QtTextDrawer text(96);
    Image first = paper();
    Image second = paper();
    text.draw_text(first, 30, 530, "Alpine Pass 3", kWhite, kBand);
    QtTextDrawer again(96);
    again.draw_text(second, 30, 530, "Alpine Pass 3", kWhite, kBand);
    EXPECT_TRUE(first == second);
}

TEST_F(QtTextDrawerTest, EmptyTextDrawsNothing) {
    QtTextDrawer text(96);
    Image image = paper();
    text.draw_text(image, 30, 530, "", kWhite, kBand);
    EXPECT_TRUE(changed(image).empty());
}

TEST_F(QtTextDrawerTest, ClipsAtEveryEdgeOfTheImage) {
    QtTextDrawer text(96);
    const std::string wide(80, 'M');  // far wider than the 482 pixels right of x = 30
    struct Case {
        int x, y;
    };
    for (const Case c : {Case{30, 530}, Case{-40, -8}, Case{500, 550}, Case{-2000, 100},
                         Case{100, 10'000}, Case{511, 559}}) {
        Image image = paper();
        text.draw_text(image, c.x, c.y, wide, kWhite, kBand);
        const Box b = changed(image);
        if (b.empty()) {
            continue;  // entirely outside
        }
        EXPECT_GE(b.x0, std::max(0, c.x)) << c.x << ' ' << c.y;
        EXPECT_GE(b.y0, std::max(0, c.y)) << c.x << ' ' << c.y;
    }
    // A caption too wide for the band runs to the right edge, x = 511.
    Image image = paper();
    text.draw_text(image, 30, 530, wide, kWhite, kBand);
    EXPECT_EQ(changed(image).x1, 511);
    EXPECT_EQ(Colour::from_pixel(image.pixel(511, 530)), kBand);
}

TEST_F(QtTextDrawerTest, DrawsIntoAnImageOfAnySize) {
    QtTextDrawer text(96);
    Image small(7, 5);
    small.box(0, 0, 7, 5, kPaper);
    text.draw_text(small, 1, 0, "Wide text", kWhite, kBand);
    EXPECT_EQ(Colour::from_pixel(small.pixel(0, 0)), kPaper);
    EXPECT_NE(Colour::from_pixel(small.pixel(6, 4)), kPaper);
}

}  // namespace
}  // namespace rb::platform::qt
