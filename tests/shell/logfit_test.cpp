// How the status log fits its display: lines cut to the width at a
// character boundary with "…", never wrapped, and the newest lines that
// the height holds, against fonts of known widths.
#include "shell/logfit.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace rb::shell {
namespace {

// Every character (a UTF-8 sequence, or a stray byte) is 7 pixels wide,
// a 'W' 14, lines 13 pixels apart.
int width_of(std::string_view text) {
    int width = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) {
            width += c == 'W' ? 14 : 7;
        }
    }
    return width;
}
const TextMeasure kFont{&width_of, 13};

TEST(LogFit, ALineWiderThanTheDisplayIsCutAtACharacterAndEndsInAnEllipsis) {
    const std::string a57(57, 'a');
    const std::string ae60 = [] {
        std::string s;
        for (int i = 0; i < 60; ++i) {
            s += "\xC3\xA4";  // ä
        }
        return s;
    }();
    struct Case {
        const char* name;
        std::string line;
        int width;
        std::string expected;
    };
    const Case cases[] = {
        {"fits exactly", a57, 399, a57},
        {"one pixel short", a57, 398, std::string(55, 'a') + "…"},
        {"two-byte characters stay whole", ae60, 400, ae60.substr(0, 2 * 56) + "…"},
        {"a wide letter counts its width", "W" + a57, 400, "W" + std::string(54, 'a') + "…"},
        {"stray bytes are characters of their own", std::string(60, '\xFF'), 400,
         std::string(56, '\xFF') + "…"},
        {"a three-byte character at the cut", std::string(55, 'a') + "\xE2\x82\xAC" + "bbbb", 399,
         std::string(55, 'a') + "\xE2\x82\xAC" + "…"},
        {"not even one character fits", "abc", 10, "…"},
        {"the empty line", "", 0, ""},
    };
    for (const Case& c : cases) {
        const std::string cut = cut_to_width(c.line, kFont, c.width);
        EXPECT_EQ(cut, c.expected) << c.name;
        if (c.expected.size() > 3) {
            EXPECT_LE(width_of(cut), c.width) << c.name;
        }
    }
}

TEST(LogFit, TheNewestLinesTheHeightHoldsEndTheTextEachOnOneLine) {
    const std::array<std::string, 6> lines = {"one",  "two",  "three",
                                              "four", "five", std::string(80, 'n')};
    const std::string newest = std::string(56, 'n') + "…\r\n";
    struct Case {
        int line_height;
        std::string expected;
    };
    const Case cases[] = {
        {13, "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n" + newest},  // the default font: six
        {16, "two\r\nthree\r\nfour\r\nfive\r\n" + newest},         // five fit in 80 pixels
        {26, "four\r\nfive\r\n" + newest},
        {40, "five\r\n" + newest},
        {81, newest},  // taller than the display: still the newest
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_log(lines, {&width_of, c.line_height}, 400, 80), c.expected)
            << "line height " << c.line_height;
    }
}

}  // namespace
}  // namespace rb::shell
