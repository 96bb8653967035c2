// ringblocker-cli render through the real binary: the BMP and the PNG
// hold the library's base image, refusals and failed writes leave files
// as they were, and it runs with no display.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "clirunner.h"
#include "imagecompare.h"
#include "preview/renderers.h"
#include "support/scriptedplatform.h"
#include "support/trackbuilder.h"
#include "track/bytefields.h"

namespace rb::clitest {
namespace {

using preview::Colour;
using preview::Image;
using preview::testing::same_pixels;
using testing::ObjectRecord;
using testing::RunPair;
using testing::TrackBuilder;
using Bytes = std::vector<std::uint8_t>;

constexpr int kMapRows = 512;
constexpr Colour kBand{0, 100, 150};
constexpr int kCaptionX = 30;
constexpr int kCaptionY = 530;

// Terrain in several codes, water, and objects of every drawn pass.
TrackBuilder varied_track() {
    TrackBuilder b;
    b.scale_divisor = 45;
    b.water_level = 60;
    b.runs = {RunPair{2, 4095}, RunPair{3, 0},    RunPair{12, 700},  RunPair{7, 4095},
              RunPair{0, 17},   RunPair{5, 3000}, RunPair{15, 4095}, RunPair{9, 1}};
    for (std::size_t i = 0; i < b.heights.size(); ++i) {
        b.heights[i] = static_cast<std::uint8_t>((i * 37) % 200);
    }
    b.objects = {ObjectRecord{10, 300, 700, 0},   ObjectRecord{9, 500, 500, 0},
                 ObjectRecord{17, 520, 520, 20},  ObjectRecord{18, 400, 300, 190},
                 ObjectRecord{13, 700, 800, 5},   ObjectRecord{1, 200, 200, 0},
                 ObjectRecord{2, 800, 200, 61},   ObjectRecord{3, 600, 900, 100},
                 ObjectRecord{23, 900, 600, 250}, ObjectRecord{42, 512, 512, 0}};
    return b;
}

// The library's base image for the same file name, drawn without text.
Image library_image(const Bytes& track, const std::string& name) {
    TrackDocument document;
    testing::MemoryFiles files;
    testing::RecordingSink log;
    const std::string path = "/elsewhere/" + name;
    files.files[path].bytes = track;
    document.load_path(path, files, log);
    EXPECT_FALSE(document.validate(log));
    preview::Preview preview;
    preview::NoTextDrawer no_text;
    preview::render_track(document, preview, no_text, [](const Image*) {});
    EXPECT_TRUE(preview.base_image.has_value());
    return preview.base_image ? *preview.base_image : Image();
}

// Qt's own reader, independent of the encoder under test.
Image read_with_qt(const std::string& path) {
    QImage read(QString::fromStdString(path));
    EXPECT_FALSE(read.isNull()) << path;
    const QImage rgb = read.convertToFormat(QImage::Format_RGB32);
    Image image(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            image.plot(x, y,
                       {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                        static_cast<std::uint8_t>(qBlue(p))});
        }
    }
    return image;
}

Image rows(const Image& image, int first, int count) {
    Image part(image.width(), count);
    for (int y = 0; y < count; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            part.plot(x, y, Colour::from_pixel(image.pixel(x, first + y)));
        }
    }
    return part;
}

TEST(CliRender, BmpIsAnUncompressed24BitFileOfTheLibrarysPixels) {
    ScratchFolder dir;
    const Bytes track = varied_track().build();
    write_bytes(dir.file("abc.trk"), track);
    // Three characters before the extension: the caption is "abc" and
    // stays in the band.
    const RunResult r = run_cli({"render", dir.file("abc.trk"), dir.file("abc.bmp")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");

    const Bytes bmp = read_bytes(dir.file("abc.bmp"));
    constexpr std::size_t kStride = 512 * 3;  // already a multiple of four
    ASSERT_EQ(bmp.size(), 54 + kStride * 560);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(read_u32(bmp, 2), bmp.size());
    EXPECT_EQ(read_u32(bmp, 10), 54u);
    EXPECT_EQ(read_u32(bmp, 14), 40u);
    EXPECT_EQ(read_i32(bmp, 18), 512);
    EXPECT_EQ(read_i32(bmp, 22), 560);  // positive: bottom-up
    EXPECT_EQ(read_u16(bmp, 26), 1u);
    EXPECT_EQ(read_u16(bmp, 28), 24u);
    EXPECT_EQ(read_u32(bmp, 30), 0u);

    const Image expected = library_image(track, "abc.trk");
    const Image actual = read_with_qt(dir.file("abc.bmp"));
    // The first stored row is the bottom one, blue first in each pixel.
    const Colour bottom_left = Colour::from_pixel(expected.pixel(0, 559));
    EXPECT_EQ(bmp[54], bottom_left.blue);
    EXPECT_EQ(bmp[55], bottom_left.green);
    EXPECT_EQ(bmp[56], bottom_left.red);
    const Colour top_right = Colour::from_pixel(expected.pixel(511, 0));
    EXPECT_EQ(bmp[54 + kStride * 559 + 511 * 3 + 2], top_right.red);

    EXPECT_TRUE(
        same_pixels(rows(actual, 0, kMapRows), rows(expected, 0, kMapRows), "render-bmp-map"));
    // The band is the library's everywhere but where the caption is drawn,
    // and the caption is there: right of x = 30, from row 530 down.
    int caption_pixels = 0;
    for (int y = kMapRows; y < 560; ++y) {
        for (int x = 0; x < 512; ++x) {
            if (actual.pixel(x, y) == expected.pixel(x, y)) {
                continue;
            }
            ++caption_pixels;
            EXPECT_GE(x, kCaptionX) << y;
            EXPECT_GE(y, kCaptionY) << x;
            EXPECT_LT(x, kCaptionX + 3 * 20) << y;  // three characters
        }
    }
    EXPECT_GT(caption_pixels, 30);
}

TEST(CliRender, FourCharacterNameGivesTheLibrarysWholeImage) {
    ScratchFolder dir;
    const Bytes track = varied_track().build();
    write_bytes(dir.file("Hill"), track);
    const RunResult r = run_cli({"render", dir.file("Hill"), dir.file("hill.BMP")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(same_pixels(read_with_qt(dir.file("hill.BMP")), library_image(track, "Hill"),
                            "render-bmp-whole"));
}

TEST(CliRender, PngReadsBackToTheSamePixelsAsTheBmp) {
    ScratchFolder dir;
    const Bytes track = varied_track().build();
    write_bytes(dir.file("Hill.trk"), track);
    ASSERT_EQ(run_cli({"render", dir.file("Hill.trk"), dir.file("a.png")}).exit_code, 0);
    ASSERT_EQ(run_cli({"render", dir.file("Hill.trk"), dir.file("b.Png")}).exit_code, 0);
    ASSERT_EQ(run_cli({"render", dir.file("Hill.trk"), dir.file("c.bmp")}).exit_code, 0);
    const Bytes png = read_bytes(dir.file("a.png"));
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8),
              (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    // IHDR: 512 x 560, 8 bits per channel, colour type 2 (RGB, no alpha).
    ASSERT_GE(png.size(), 26u);
    EXPECT_EQ(Bytes(png.begin() + 12, png.begin() + 16), (Bytes{'I', 'H', 'D', 'R'}));
    EXPECT_EQ(Bytes(png.begin() + 16, png.begin() + 24), (Bytes{0, 0, 2, 0, 0, 0, 2, 0x30}));
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 2);
    const Image from_png = read_with_qt(dir.file("a.png"));
    EXPECT_TRUE(same_pixels(from_png, read_with_qt(dir.file("c.bmp")), "render-png-vs-bmp"));
    EXPECT_TRUE(same_pixels(rows(from_png, 0, kMapRows),
                            rows(library_image(track, "Hill.trk"), 0, kMapRows), "render-png-map"));
    // The same track renders to the same file every time.
    EXPECT_EQ(read_bytes(dir.file("b.Png")), png);
}

TEST(CliRender, CaptionIsWhiteOnTheBandColourAtItsPlace) {
    ScratchFolder dir;
    write_bytes(dir.file("HHHH.trk"), varied_track().build());
    ASSERT_EQ(run_cli({"render", dir.file("HHHH.trk"), dir.file("h.bmp")}).exit_code, 0);
    const Image image = read_with_qt(dir.file("h.bmp"));
    int white = 0;
    int mostly_white = 0;
    for (int y = kMapRows; y < 560; ++y) {
        for (int x = 0; x < 512; ++x) {
            const Colour c = Colour::from_pixel(image.pixel(x, y));
            white += c == Colour{255, 255, 255} ? 1 : 0;
            if (c.red >= 192) {
                ++mostly_white;
                EXPECT_GE(x, kCaptionX);
                EXPECT_GE(y, kCaptionY);
            }
            // Nothing but the band colour, white and blends between them.
            EXPECT_GE(c.green, kBand.green) << x << ' ' << y;
            EXPECT_GE(c.blue, kBand.blue) << x << ' ' << y;
        }
    }
    // Four H: two full-height stems and a bar each, mostly white (the
    // outlines are not moved onto the pixel grid, so a stem may straddle
    // two columns), some of it full white.
    EXPECT_GT(mostly_white, 4 * 20);
    EXPECT_GT(white, 0);
    // Left of the caption and above it the band is untouched.
    for (int y = kMapRows; y < 560; ++y) {
        for (int x = 0; x < kCaptionX; ++x) {
            ASSERT_EQ(Colour::from_pixel(image.pixel(x, y)), kBand) << x << ' ' << y;
        }
    }
}

TEST(CliRender, ReplacesAnExistingFileWholeAndLeavesNoTemporaryFile) {
    ScratchFolder dir;
    write_bytes(dir.file("t.trk"), varied_track().build());
    // Longer than any preview file: a file written in place would keep its tail.
    write_bytes(dir.file("out.bmp"), Bytes(2'000'000, 0x77));
    ASSERT_EQ(run_cli({"render", dir.file("t.trk"), dir.file("out.bmp")}).exit_code, 0);
    EXPECT_EQ(read_bytes(dir.file("out.bmp")).size(), 54u + 512 * 3 * 560);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"out.bmp", "t.trk"}));
}

TEST(CliRender, FailedWritesAreReportedAndTouchNothing) {
    ScratchFolder dir;
    write_bytes(dir.file("t.trk"), varied_track().build());
    std::filesystem::create_directory(dir.path() / "folder.png");
    write_bytes(dir.file("folder.png/inside"), {1, 2, 3});
    for (const std::string& target : {dir.file("folder.png"), dir.file("no/such/folder/out.png"),
                                      dir.file("no/such/out.bmp")}) {
        const RunResult r = run_cli({"render", dir.file("t.trk"), target});
        EXPECT_EQ(r.exit_code, 1) << target;
        EXPECT_NE(r.err.find("Problem: " + target + " not written: "), std::string::npos) << r.err;
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder.png", "t.trk"}));
    EXPECT_EQ(read_bytes(dir.file("folder.png/inside")), (Bytes{1, 2, 3}));
}

TEST(CliRender, RendersTracksOfEveryShapeWithinTheImage) {
    // The generator's corner cases: every one that loads renders, every
    // one that does not is refused, and no output is left for those.
    ScratchFolder dir;
    ASSERT_EQ(run_samplegen({"shapes", dir.file("shapes")}).exit_code, 0);
    int rendered = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "shapes")) {
        const std::string name = entry.path().filename().string();
        const std::string out = dir.file(name + ".png");
        const RunResult r = run_cli({"render", entry.path().string(), out});
        if (name.rfind("refused_", 0) == 0) {
            EXPECT_EQ(r.exit_code, 1) << name;
            EXPECT_FALSE(std::filesystem::exists(out)) << name;
        } else {
            EXPECT_EQ(r.exit_code, 0) << name << ": " << r.err;
            EXPECT_EQ(read_with_qt(out).width(), 512) << name;
            ++rendered;
        }
    }
    EXPECT_GT(rendered, 10);
}

}  // namespace
}  // namespace rb::clitest
