// The caption text over GDI: the size rule, and that drawing fills exactly
// the text's cells, opaquely, and nothing else.
#include <gtest/gtest.h>

#include <string>

#include "platform/captiontext.h"
#include "platform/win32/win32textdrawer.h"
#include "preview/image.h"

namespace rb::platform::win32 {
namespace {

using preview::Colour;
using preview::Image;

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kBand{0, 100, 150};
constexpr Colour kUnderneath{10, 20, 30};
// kUnderneath as Image::pixel returns it, alpha FF on top and then red, green, blue: 10, 20, 30
// are 0A, 14, 1E. The two constants must change together.
constexpr std::uint32_t kUnderneathWord = 0xFF0A141EU;

TEST(Win32TextDrawer, CharacterHeightIsTwelvePointsRoundedHalfAwayFromZero) {
    // Twelve points are dpi * 12 / 72 pixels, so dpi / 6: 99 gives 16.5 and rounds up to 17, 98
    // gives 16.33 and stays 16, 3 gives 0.5 and becomes 1. A dpi of 0 would give 0, but the height
    // is at least 1.
    const std::vector<std::pair<int, int>> cases = {{96, 16},  {72, 12},  {120, 20}, {144, 24},
                                                    {192, 32}, {100, 17}, {99, 17},  {98, 16},
                                                    {3, 1},    {0, 1}};
    for (const auto& [dpi, height] : cases) {
        EXPECT_EQ(Win32TextDrawer::character_height(dpi), height) << dpi;
    }
}

TEST(Win32TextDrawer, TheCaptionFaceIsFixedPitchAtTheCharacterHeight) {
    Win32TextDrawer drawer(96);
    ASSERT_TRUE(drawer.ready());
    EXPECT_EQ(drawer.resolved_face(), L"Lucida Console");
    // Narrow and wide letters taking the same width is what shows the fixed pitch.
    EXPECT_EQ(drawer.text_width("iiii"), drawer.text_width("MMMM"));
    EXPECT_GT(drawer.text_width("MMMM"), 4 * 6);
    // The cell is a little taller than the character height of 16 pixels.
    EXPECT_GE(drawer.cell_height(), 16);
    EXPECT_LE(drawer.cell_height(), 22);
}

TEST(Win32TextDrawer, FillsTheTextsCellsOpaquelyAndTouchesNothingElse) {
    Win32TextDrawer drawer(96);
    Image image;
    // A colour that is neither the text's nor the band's, so that a pixel drawn or missed by
    // mistake shows.
    image.box(0, 0, image.width(), image.height(), kUnderneath);
    const std::string text = "alpine_x";
    drawer.draw_text(image, 30, 530, text, kWhite, kBand);
    const int right = 30 + drawer.text_width(text);
    const int bottom = 530 + drawer.cell_height();
    int white = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t word = image.pixel(x, y);
            const bool in_cells = x >= 30 && x < right && y >= 530 && y < bottom;
            ASSERT_EQ(word >> 24U, 0xFFU) << x << "," << y;
            if (!in_cells) {
                ASSERT_EQ(word, kUnderneathWord) << x << "," << y;
            } else {
                // Blends of kBand and kWhite have a green of 100 or more, so none can equal
                // kUnderneath with its 20.
                ASSERT_NE(word, kUnderneathWord) << x << "," << y;
                white += word == 0xFFFFFFFFU ? 1 : 0;
            }
        }
    }
    EXPECT_GT(white, 20);  // glyphs were drawn, not only their background
}

TEST(Win32TextDrawer, IsClippedToTheImageAndDrawsNothingForAnEmptyText) {
    Win32TextDrawer drawer(96);
    Image image;
    const Image blank = image;
    drawer.draw_text(image, 30, 530, "", kWhite, kBand);
    EXPECT_EQ(image, blank);
    // Runs over the right and bottom edges of the 512 by 560 image: 200 characters from x 500, and
    // a cell of at least 16 rows from y 550.
    drawer.draw_text(image, 500, 550, std::string(200, 'W'), kWhite, kBand);
    drawer.draw_text(image, -5, -5, "WW", kWhite, kBand);
    EXPECT_NE(image.pixel(511, 559), blank.pixel(511, 559));
    EXPECT_NE(image.pixel(0, 0), blank.pixel(0, 0));
    // One pixel left of and above the first text's corner at 500, 550.
    EXPECT_EQ(image.pixel(499, 549), blank.pixel(499, 549));
}

TEST(Win32TextDrawer, TextThatIsNotUtf8IsStillDrawn) {
    Win32TextDrawer drawer(96);
    Image image;
    const Image blank = image;
    // F6 begins no valid UTF-8 sequence. Only a change in the image is checked, not which glyph
    // stands for the byte.
    drawer.draw_text(image, 30, 530, "H\xF6gel", kWhite, kBand);
    EXPECT_NE(image, blank);
}

TEST(CaptionText, IsThereWithoutAWindow) {
    EXPECT_NE(open_caption_text(), nullptr);
}

}  // namespace
}  // namespace rb::platform::win32
