// The status log: six lines, the 100-character cut that never splits a
// UTF-8 character, CR LF after every line, and what the display is given.
#include "shell/statuslog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/utf8prefix.h"

namespace rb::shell {
namespace {

// Feeds messages to a StatusLog and checks its stored lines and the text it passes to a display
// callback, then tests utf8_prefix on its own. Each test starts with a new log and an empty shown.
// The callback appends one entry per call, so the size of shown counts the updates and its last
// entry is the latest full display.
class StatusLogTest : public ::testing::Test {
protected:
    std::vector<std::string> shown;
    // The callback copies the view into a string, so the text can be compared after the call. It
    // uses shown, which therefore has to be declared before log.
    StatusLog log{[this](std::string_view text) { shown.emplace_back(text); }};
};

TEST_F(StatusLogTest, StartsWithSixPromptLinesAndShowsNothingUntilAMessage) {
    EXPECT_TRUE(shown.empty());
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line, "> ");
    }
}

TEST_F(StatusLogTest, FirstMessageBecomesTheSixthLineWithCrLfAfterEveryLine) {
    log.add_message("ready...");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back(), "> \r\n> \r\n> \r\n> \r\n> \r\nready...\r\n");
}

TEST_F(StatusLogTest, ScrollsOneLinePerMessageAndDropsTheOldest) {
    log.add_message("ready...");
    for (int i = 1; i <= 5; ++i) {
        log.add_message(std::string("m").append(std::to_string(i)));  // g++ 12 -O3: not "m" + ...
    }
    EXPECT_EQ(shown.back(), "ready...\r\nm1\r\nm2\r\nm3\r\nm4\r\nm5\r\n");
    // The log is already full with "ready..." and m1 to m5, so this seventh message pushes
    // "ready..." out.
    log.add_message("m6");
    EXPECT_EQ(shown.back(), "m1\r\nm2\r\nm3\r\nm4\r\nm5\r\nm6\r\n");
    EXPECT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown.back(), log.display_text());
}

TEST_F(StatusLogTest, MessagesAreNeitherPrefixedNorStamped) {
    log.add_message("");
    log.add_message("Problem: falsche Version");
    // An empty message still takes up a line: it enters at index 5 and the next message moves it
    // to 4.
    EXPECT_EQ(log.lines()[4], "");
    EXPECT_EQ(log.lines()[5], "Problem: falsche Version");
}

TEST_F(StatusLogTest, CutsLongMessagesToTheirFirstHundredCharacters) {
    struct Case {
        std::string message;
        std::string kept;
    };
    const std::string hundred(100, 'a');
    // "ä" is two bytes, "€" three, "𝄞" four: 100 characters, more bytes.
    const std::string umlauts = std::string(99, 'b') + "ä";
    const std::string mixed = std::string(98, 'c') + "€𝄞";
    // The limit counts characters: umlauts is 99 + 2 = 101 bytes and mixed 98 + 3 + 4 = 105, yet
    // both are kept whole.
    const std::vector<Case> cases = {
        {std::string(150, 'x'), std::string(100, 'x')},
        {hundred, hundred},
        {hundred + "z", hundred},
        {umlauts + "äää", umlauts},
        {mixed + "tail", mixed},
        {std::string(100, 'd') + "ä", std::string(100, 'd')},
    };
    for (const Case& c : cases) {
        log.add_message(c.message);
        EXPECT_EQ(log.lines().back(), c.kept) << c.message.size() << " bytes";
    }
}

TEST(Utf8Prefix, NeverSplitsACharacterAndCountsMalformedBytesSingly) {
    struct Case {
        std::string text;
        std::size_t characters;
        std::string expected;
    };
    // A count beyond the end returns the whole text, as in the last row. F4 90 would encode a
    // value above U+10FFFF, so its lead byte counts alone.
    const std::vector<Case> cases = {
        {"", 5, ""},
        {"abc", 0, ""},
        {"abc", 2, "ab"},
        {"wählen", 2, "wä"},
        {"wählen", 1, "w"},
        {"€uro", 1, "€"},
        {"𝄞x", 1, "𝄞"},
        // A lone continuation byte, a cut-off sequence, an overlong form and
        // a surrogate each count as one character per byte.
        {"\x80\x80z", 2, "\x80\x80"},
        {"\xE2\x82", 1, "\xE2"},
        {"\xC0\xAFq", 2, "\xC0\xAF"},
        {"\xED\xA0\x80", 1, "\xED"},
        {"\xF4\x90\x80\x80", 1, "\xF4"},
        {"\xFF\xFE", 5, "\xFF\xFE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_prefix(c.text, c.characters), c.expected)
            << "text of " << c.text.size() << " bytes, " << c.characters << " characters";
    }
}

}  // namespace
}  // namespace rb::shell
