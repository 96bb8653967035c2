/*
 * Compares two images for the tests and counts the pixels of one colour. The comparison checks the
 * sizes first, then goes through both images row by row and in that one pass builds the diff, the
 * text of the first mismatches and their number. The files are written after the pass and only
 * when something differed, so a match or a difference in size leaves nothing on disk.
 */
#include "imagecompare.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rb::preview::testing {

namespace {

constexpr int kReportedPixels = 5;
constexpr Colour kDiffMark{255, 0, 255};

std::string output_path(const std::string& file) {
    const char* dir = std::getenv("TEST_UNDECLARED_OUTPUTS_DIR");
    const std::filesystem::path base = dir != nullptr ? dir : std::filesystem::current_path();
    return (base / file).string();
}

void write_ppm(const Image& image, const std::string& path) {
    // Binary mode matters: a channel value of 10 is the newline byte, which a text stream may
    // expand on some platforms, shifting all the bytes after it.
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.width() << ' ' << image.height() << "\n255\n";
    for (const std::uint32_t p : image.pixels()) {
        const Colour c = Colour::from_pixel(p);
        out.put(static_cast<char>(c.red))
            .put(static_cast<char>(c.green))
            .put(static_cast<char>(c.blue));
    }
}

std::string describe(Colour c) {
    std::ostringstream s;
    // The braces widen each channel to int, since a stream prints an 8-bit value as a character.
    s << '(' << int{c.red} << ", " << int{c.green} << ", " << int{c.blue} << ')';
    return s.str();
}

}  // namespace

::testing::AssertionResult same_pixels(const Image& actual, const Image& expected,
                                       const std::string& name) {
    // The loop below reads expected at the coordinates of actual, so the sizes have to agree
    // before it starts.
    if (actual.width() != expected.width() || actual.height() != expected.height()) {
        return ::testing::AssertionFailure()
               << name << ": size " << actual.width() << " x " << actual.height() << ", expected "
               << expected.width() << " x " << expected.height();
    }
    // The diff shows matching pixels dimmed and differing ones in magenta.
    Image diff(actual.width(), actual.height());
    std::ostringstream first;
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const Colour a = Colour::from_pixel(actual.pixel(x, y));
            const Colour e = Colour::from_pixel(expected.pixel(x, y));
            if (a == e) {
                // A quarter of a channel is at most 63, so a matching pixel cannot be taken for
                // the mark, whose red and blue are 255.
                diff.plot(
                    x, y,
                    {static_cast<std::uint8_t>(e.red / 4), static_cast<std::uint8_t>(e.green / 4),
                     static_cast<std::uint8_t>(e.blue / 4)});
                continue;
            }
            diff.plot(x, y, kDiffMark);
            // Every mismatch is counted, but the sixth finds differing at 5 and adds no text.
            if (differing++ < kReportedPixels) {
                first << " (" << x << ", " << y << "): " << describe(a) << " instead of "
                      << describe(e) << ';';
            }
        }
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    // The paths depend on name alone, so a later failure under the same name in the same directory
    // replaces these files.
    const std::string actual_path = output_path(name + ".actual.ppm");
    const std::string diff_path = output_path(name + ".diff.ppm");
    write_ppm(actual, actual_path);
    write_ppm(diff, diff_path);
    return ::testing::AssertionFailure()
           << name << ": " << differing << " pixels differ;" << first.str() << " actual image in "
           << actual_path << ", diff in " << diff_path;
}

int count_pixels(const Image& image, Colour c) {
    int n = 0;
    for (const std::uint32_t p : image.pixels()) {
        n += Colour::from_pixel(p) == c ? 1 : 0;
    }
    return n;
}

}  // namespace rb::preview::testing
