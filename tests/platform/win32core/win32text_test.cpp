// UTF-8 <-> UTF-16 for every Win32 call: any name Windows allows survives
// the round trip, and bytes that are not UTF-8 never turn into a name.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/win32text.h"

namespace rb::platform::win32 {
namespace {

struct RoundTrip {
    const char* name;
    std::string utf8;
    std::wstring utf16;
};

class TextRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(TextRoundTrip, BothWaysGiveTheOtherExactly) {
    const RoundTrip& c = GetParam();
    EXPECT_EQ(to_utf16(c.utf8), c.utf16);
    EXPECT_EQ(to_utf16_lossy(c.utf8), c.utf16);
    EXPECT_EQ(to_utf8(c.utf16), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Win32Text, TextRoundTrip,
    ::testing::Values(RoundTrip{"Empty", "", L""},
                      RoundTrip{"Ascii", "alpine_x.trk", L"alpine_x.trk"},
                      RoundTrip{"TwoBytes", "Datei w\xC3\xA4hlen", L"Datei w\u00E4hlen"},
                      RoundTrip{"ThreeBytes", "\xE2\x82\xAC 5", L"\u20AC 5"},
                      RoundTrip{"LastBmpCharacter", "\xEF\xBF\xBF",
                                std::wstring(1, wchar_t(0xFFFF))},
                      RoundTrip{"FourBytesAPair", "\xF0\x9F\x98\x80.trk", L"\U0001F600.trk"},
                      RoundTrip{"LastCodePoint", "\xF4\x8F\xBF\xBF", L"\U0010FFFF"},
                      // Windows names may hold unpaired surrogates; they travel as the
                      // three bytes of their code point.
                      RoundTrip{"LoneHighSurrogate", "a\xED\xA0\x80.trk",
                                std::wstring(L"a") + wchar_t(0xD800) + L".trk"},
                      RoundTrip{"LoneLowSurrogateAtTheEnd", "b\xED\xBF\xBF",
                                std::wstring(L"b") + wchar_t(0xDFFF)},
                      RoundTrip{"LowThenHighIsNoPair", "\xED\xB0\x80\xED\xA0\x80",
                                std::wstring{wchar_t(0xDC00), wchar_t(0xD800)}}),
    [](const ::testing::TestParamInfo<RoundTrip>& p) { return std::string(p.param.name); });

struct Malformed {
    const char* name;
    std::string utf8;
    std::wstring lossy;
};

class MalformedUtf8 : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedUtf8, IsNoNameAndShowsAsReplacementCharacters) {
    EXPECT_FALSE(to_utf16(GetParam().utf8).has_value());
    EXPECT_EQ(to_utf16_lossy(GetParam().utf8), GetParam().lossy);
}

INSTANTIATE_TEST_SUITE_P(
    Win32Text, MalformedUtf8,
    ::testing::Values(Malformed{"StrayContinuation", "a\x80z", L"a\uFFFDz"},
                      Malformed{"Latin1Byte", "\xF6.trk", L"\uFFFD.trk"},
                      Malformed{"OverlongSlash", "\xC0\xAF", L"\uFFFD\uFFFD"},
                      Malformed{"OverlongThreeBytes", "\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD"},
                      Malformed{"CutOffAtTheEnd", "ok\xE2\x82", L"ok\uFFFD\uFFFD"},
                      Malformed{"PastTheLastCodePoint", "\xF4\x90\x80\x80",
                                L"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      // A pair must be spelt as one four-byte sequence, or
                      // two spellings would name the same file.
                      Malformed{"PairSpeltInTwoPieces", "\xED\xA0\xBD\xED\xB8\x80",
                                std::wstring{wchar_t(0xD83D), wchar_t(0xFFFD)}}),
    [](const ::testing::TestParamInfo<Malformed>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace rb::platform::win32
