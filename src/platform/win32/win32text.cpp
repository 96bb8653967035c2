/*
 * Converts between UTF-8 and UTF-16 by hand, one code point at a time. Towards UTF-16 both public
 * functions share one loop, which decodes a sequence, checks it and appends one or two units; they
 * differ in whether a malformed sequence ends the conversion or leaves a replacement character.
 * Towards UTF-8 a high surrogate directly followed by a low one is joined first, and any other
 * unit is encoded as it stands.
 */
#include "win32text.h"

#include <cstdint>

namespace rb::platform::win32 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr char32_t kFirstSupplementary = 0x10000;
// Each half of a pair carries ten bits of the code point's offset from U+10000.
constexpr unsigned kSurrogateBits = 10;
constexpr char32_t kSurrogatePayload = 0x3FF;

bool is_continuation(std::uint8_t byte) {
    return (byte & 0xC0U) == 0x80U;
}

bool is_high_surrogate(char32_t unit) {
    return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst;
}

bool is_low_surrogate(char32_t unit) {
    return unit >= kLowSurrogateFirst && unit <= kSurrogateLast;
}

// One code point (a lone surrogate allowed) decoded from the front of text:
// its value and its length in bytes, or length 0 when the bytes there are
// not well-formed.
struct Decoded {
    char32_t value = 0;
    std::size_t length = 0;
};

// at must lie inside text, as the lead byte is read unchecked. The lead gives the top bits and
// each further byte adds six: E2 82 AC goes 0x2, 0x82, 0x20AC.
Decoded decode_one(std::string_view text, std::size_t at) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;  // below this the sequence is overlong
    if (lead < 0x80U) {
        return {lead, 1};
    } else if ((lead & 0xE0U) == 0xC0U) {
        length = 2;
        value = lead & 0x1FU;
        smallest = 0x80;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3;
        value = lead & 0x0FU;
        smallest = 0x800;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4;
        value = lead & 0x07U;
        smallest = kFirstSupplementary;
    } else {
        return {};
    }
    // A sequence cut off by the end fails here, before its missing bytes would be read.
    if (text.size() - at < length) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[at + i]);
        if (!is_continuation(byte)) {
            return {};
        }
        value = (value << 6U) | (byte & 0x3FU);
    }
    // C0 80 decodes to 0, below 0x80, and is refused as overlong; F4 90 80 80 gives 0x110000, past
    // the last code point.
    if (value < smallest || value > kMaxCodePoint) {
        return {};
    }
    return {value, length};
}

void append_utf16(std::wstring& out, char32_t value) {
    if (value < kFirstSupplementary) {
        out.push_back(static_cast<wchar_t>(value));
        return;
    }
    // U+1F600 has offset 0xF600: the high unit is D800 + 0x3D = D83D, the low one DC00 + 0x200 =
    // DE00.
    const char32_t offset = value - kFirstSupplementary;
    out.push_back(static_cast<wchar_t>(kHighSurrogateFirst + (offset >> kSurrogateBits)));
    out.push_back(static_cast<wchar_t>(kLowSurrogateFirst + (offset & kSurrogatePayload)));
}

void append_utf8(std::string& out, char32_t value) {
    if (value < 0x80) {
        out.push_back(static_cast<char>(value));
    } else if (value < 0x800) {
        out.push_back(static_cast<char>(0xC0U | (value >> 6U)));
        out.push_back(static_cast<char>(0x80U | (value & 0x3FU)));
    } else if (value < kFirstSupplementary) {
        out.push_back(static_cast<char>(0xE0U | (value >> 12U)));
        out.push_back(static_cast<char>(0x80U | ((value >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (value & 0x3FU)));
    } else {
        out.push_back(static_cast<char>(0xF0U | (value >> 18U)));
        out.push_back(static_cast<char>(0x80U | ((value >> 12U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | ((value >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (value & 0x3FU)));
    }
}

// Decodes utf8 into UTF-16; a bad byte gives U+FFFD when lossy, else none.
std::optional<std::wstring> convert(std::string_view utf8, bool lossy) {
    std::wstring out;
    // UTF-16 never needs more units than the UTF-8 had bytes (four bytes give two units), so this
    // one reservation is enough.
    out.reserve(utf8.size());
    bool after_high_surrogate = false;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const Decoded one = decode_one(utf8, at);
        // A high surrogate followed by a low one is a pair spelt in two
        // pieces: its proper spelling is one four-byte sequence.
        const bool split_pair =
            one.length != 0 && after_high_surrogate && is_low_surrogate(one.value);
        if (one.length == 0 || split_pair) {
            if (!lossy) {
                return std::nullopt;
            }
            out.push_back(static_cast<wchar_t>(kReplacement));
            after_high_surrogate = false;
            // After a malformed sequence only one byte is skipped, so that a good character behind
            // it is still found: 41 E2 42 gives A, U+FFFD, B. The second half of a split pair
            // decoded well and is skipped whole.
            at += one.length == 0 ? 1 : one.length;
            continue;
        }
        append_utf16(out, one.value);
        after_high_surrogate = is_high_surrogate(one.value);
        at += one.length;
    }
    return out;
}

}  // namespace

std::optional<std::wstring> to_utf16(std::string_view utf8) {
    return convert(utf8, false);
}

std::wstring to_utf16_lossy(std::string_view utf8) {
    // With lossy set convert has no path that returns none, so there is a value to take.
    return *convert(utf8, true);
}

std::string to_utf8(std::wstring_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const auto unit = static_cast<char32_t>(static_cast<std::uint16_t>(utf16[i]));
        if (is_high_surrogate(unit) && i + 1 < utf16.size()) {
            const auto next = static_cast<char32_t>(static_cast<std::uint16_t>(utf16[i + 1]));
            if (is_low_surrogate(next)) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                append_utf8(out, kFirstSupplementary +
                                     ((unit - kHighSurrogateFirst) << kSurrogateBits) +
                                     (next - kLowSurrogateFirst));
                ++i;
                continue;
            }
        }
        // A lone surrogate takes the three-byte form: D83D becomes ED A0 BD, which decode_one
        // accepts again.
        append_utf8(out, unit);
    }
    return out;
}

}  // namespace rb::platform::win32
