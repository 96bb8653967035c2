// The caption drawn from the built-in font file: cells of one size, glyphs
// blended over an opaque cell background at the position, the same pixels
// every time and for every way of spelling a text, clipped to the image.
#include "preview/captionrasteriser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/captionfont.h"

namespace rb::preview {
namespace {

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kBand{0, 100, 150};
constexpr Colour kPaper{10, 20, 30};
constexpr int kHeight = platform::kCaptionCharacterHeight;

Image paper() {
    Image image;
    image.box(0, 0, image.width(), image.height(), kPaper);
    return image;
}

// The smallest box holding every pixel that is not paper; empty when there
// is none.
struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};

Box changed(const Image& image) {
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

int count(const Image& image, Colour c) {
    return static_cast<int>(std::count(image.pixels().begin(), image.pixels().end(), c.pixel()));
}

Image drawn(std::string_view text, int x = 30, int y = 530) {
    CaptionRasteriser font(kHeight);
    Image image = paper();
    font.draw_text(image, x, y, text, kWhite, kBand);
    return image;
}

TEST(CaptionCharacterHeight, IsTwelvePointsAtTheDpiRounded) {
    struct Case {
        int dpi;
        int height;
    };
    for (const Case c : {Case{96, 16}, Case{72, 12}, Case{120, 20}, Case{144, 24}, Case{192, 32},
                         Case{9, 2} /* 1.5 rounds up */, Case{15, 3} /* 2.5 */, Case{14, 2},
                         Case{6, 1}, Case{0, 1}, Case{-50, 1}}) {
        EXPECT_EQ(platform::caption_character_height(c.dpi), c.height) << c.dpi;
    }
}

TEST(CaptionRasteriser, EveryCharacterTakesOneCellOfTheFacesSize) {
    const CaptionRasteriser font(kHeight);
    ASSERT_TRUE(font.usable());
    // The face's advance (1233 of 2048 units) and ascent plus descent
    // (1901 + 483), each rounded at 16 pixels to the em.
    EXPECT_EQ(font.cell_width(), 10);
    EXPECT_EQ(font.cell_height(), 15 + 4);
    EXPECT_EQ(font.text_width("iiii"), font.text_width("WWWW"));
    EXPECT_EQ(font.text_width("l.l.l.l.l."), 10 * font.cell_width());
    // Characters, not bytes: two-byte, three-byte and malformed sequences
    // (a lone continuation byte, a cut-off lead) are one cell each.
    EXPECT_EQ(font.text_width("\xC3\xA4\xE2\x82\xAC"), 2 * font.cell_width());
    EXPECT_EQ(font.text_width("a\x80"
                              "b\xE2\x82"),
              5 * font.cell_width());
    const CaptionRasteriser large(32);
    EXPECT_GT(large.text_width("Hill"), font.text_width("Hill"));
    EXPECT_GT(large.cell_height(), font.cell_height());
}

TEST(CaptionRasteriser, DrawsWhiteGlyphsOnAnOpaqueCellBackgroundAtThePosition) {
    const CaptionRasteriser font(kHeight);
    const Image image = drawn("Hill");
    const Box b = changed(image);
    ASSERT_FALSE(b.empty());
    // The cells start at (30, 530) and reach as far as the text's advance
    // and the cell height, not a pixel further.
    EXPECT_EQ(b.x0, 30);
    EXPECT_EQ(b.y0, 530);
    EXPECT_EQ(b.x1 - b.x0 + 1, font.text_width("Hill"));
    EXPECT_EQ(b.y1 - b.y0 + 1, font.cell_height());
    // Inside the cells: no paper left, background behind the glyphs, white
    // glyphs, and only blends of the two at glyph edges.
    int background = 0;
    for (int y = b.y0; y <= b.y1; ++y) {
        for (int x = b.x0; x <= b.x1; ++x) {
            const Colour c = Colour::from_pixel(image.pixel(x, y));
            ASSERT_NE(c, kPaper) << x << ' ' << y;
            EXPECT_GE(c.green, kBand.green) << x << ' ' << y;
            EXPECT_GE(c.blue, kBand.blue) << x << ' ' << y;
            background += c == kBand ? 1 : 0;
        }
    }
    EXPECT_GT(background, (b.x1 - b.x0 + 1) * (b.y1 - b.y0 + 1) / 2);
    // "H", "i" and two "l": vertical stems, mostly white (the outlines are
    // not moved onto the pixel grid, so a stem may straddle two columns).
    const auto mostly_white = [](std::uint32_t p) { return Colour::from_pixel(p).red >= 192; };
    EXPECT_GT(std::count_if(image.pixels().begin(), image.pixels().end(), mostly_white), 4 * 8);
    EXPECT_GT(count(image, kWhite), 0);
    // The stems stand on the baseline: nothing of "Hill" below it but
    // background (the descent's rows).
    for (int y = 530 + 15; y < 530 + font.cell_height(); ++y) {
        for (int x = b.x0; x <= b.x1; ++x) {
            EXPECT_EQ(Colour::from_pixel(image.pixel(x, y)), kBand) << x << ' ' << y;
        }
    }
}

TEST(CaptionRasteriser, DrawsTheSamePixelsEveryTimeAndCellByCell) {
    EXPECT_TRUE(drawn("Alpine Pass 3") == drawn("Alpine Pass 3"));
    // A text is its characters drawn one cell apart (these glyphs stay in
    // their cells), whether they were drawn before or not.
    CaptionRasteriser font(kHeight);
    Image pieces = paper();
    font.draw_text(pieces, 30, 530, "Al", kWhite, kBand);
    font.draw_text(pieces, 30 + 2 * font.cell_width(), 530, "pine", kWhite, kBand);
    EXPECT_TRUE(pieces == drawn("Alpine"));
    EXPECT_FALSE(drawn("Alpine") == drawn("Alpino"));
}

TEST(CaptionRasteriser, DrawsEveryCharacterWithInkOrTheMissingGlyphBox) {
    // Latin letters with accents, the euro sign, a character the face does
    // not have (a CJK ideograph) and a malformed byte: each leaves ink in
    // its cell.
    const CaptionRasteriser font(kHeight);
    for (const std::string text : {"\xC3\xA4", "\xE2\x82\xAC", "\xE4\xB8\x80", "\xFF", "_"}) {
        const Image image = drawn(text);
        EXPECT_GT(std::count_if(
                      image.pixels().begin(), image.pixels().end(),
                      [](std::uint32_t p) { return p != kPaper.pixel() && p != kBand.pixel(); }),
                  3)
            << text;
        EXPECT_EQ(changed(image).x1, 30 + font.cell_width() - 1) << text;
    }
    // A space is background only.
    const Image space = drawn(" ");
    EXPECT_EQ(count(space, kBand), font.cell_width() * font.cell_height());
}

TEST(CaptionRasteriser, EmptyTextDrawsNothing) {
    EXPECT_TRUE(changed(drawn("")).empty());
}

TEST(CaptionRasteriser, ClipsAtEveryEdgeOfTheImage) {
    const std::string wide(80, 'M');  // far wider than the 482 pixels right of x = 30
    struct Case {
        int x, y;
    };
    for (const Case c :
         {Case{30, 530}, Case{-40, -8}, Case{500, 550}, Case{-2000, 100}, Case{100, 10'000},
          Case{511, 559}, Case{-2'000'000'000, 5}, Case{2'000'000'000, 2'000'000'000}}) {
        const Image image = drawn(wide, c.x, c.y);
        const Box b = changed(image);
        if (b.empty()) {
            continue;  // entirely outside
        }
        EXPECT_GE(b.x0, std::max(0, c.x)) << c.x << ' ' << c.y;
        EXPECT_GE(b.y0, std::max(0, c.y)) << c.x << ' ' << c.y;
    }
    // A caption too wide for the band runs to the right edge, x = 511.
    const Image image = drawn(wide);
    EXPECT_EQ(changed(image).x1, 511);
    // Cut off above: the rows below the top edge are the same as drawn whole.
    const Image whole = drawn("Hill", 30, 20);
    const Image cut = drawn("Hill", 30, -5);
    for (int y = 0; y < 14; ++y) {
        for (int x = 30; x < 70; ++x) {
            EXPECT_EQ(cut.pixel(x, y), whole.pixel(x, y + 25)) << x << ' ' << y;
        }
    }
}

TEST(CaptionRasteriser, DrawsIntoAnImageOfAnySize) {
    CaptionRasteriser font(kHeight);
    Image small(7, 5);
    small.box(0, 0, 7, 5, kPaper);
    font.draw_text(small, 1, 0, "Wide text", kWhite, kBand);
    EXPECT_EQ(Colour::from_pixel(small.pixel(0, 0)), kPaper);
    EXPECT_NE(Colour::from_pixel(small.pixel(6, 4)), kPaper);
}

}  // namespace
}  // namespace rb::preview
