/*
 * Builds JSON text by appending to one string as the calls come in. Each value, key and opening
 * bracket first passes through before_value, which decides about the comma from two pieces of
 * shared state: a stack with one entry per open container, and a mark that a key has just been
 * written. Keys and string values go through json_string, which checks the UTF-8 sequence by
 * sequence and escapes what JSON does not allow raw.
 */
#include "jsonwriter.h"

#include <array>

namespace rb::cli {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr unsigned char kFirstPrintable = 0x20;

// The length of the well-formed UTF-8 sequence at text[at], or 0 when the
// bytes there are not one (overlong forms, surrogates and code points above
// U+10FFFF included).
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // the allowed range of the second byte
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F
        // would be a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test must stay first: it keeps byte(1) and the loop below from reading past the
    // end of text.
    if (text.size() - at < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

void append_escaped_control(std::string& out, unsigned char c) {
    switch (c) {
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                           '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += "\\u00";
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

}  // namespace

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        const std::size_t length = utf8_sequence_length(text, at);
        if (length == 0) {
            // Only one byte is skipped, and the next is tried afresh. E2 82 41 gives two
            // replacement characters and then "A", so a broken sequence does not swallow the good
            // character after it.
            out += kReplacement;
            ++at;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++at;
        } else if (c < kFirstPrintable) {
            append_escaped_control(out, c);
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    out += '"';
    return out;
}

// In {"a":1,"b":2} key a marks the object as having items, the value 1 only clears after_key_, and
// key b finds the mark and writes the comma. A value outside any container gets none.
void JsonWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (!has_items_.empty()) {
        if (has_items_.back()) {
            out_ += ',';
        }
        has_items_.back() = true;
    }
}

void JsonWriter::open(char bracket) {
    // Must run before the push, so that the new container counts as an item of its parent and not
    // of itself.
    before_value();
    out_ += bracket;
    has_items_.push_back(false);
}

// Needs a matching open: pop_back on an empty stack is undefined behaviour.
void JsonWriter::close(char bracket) {
    out_ += bracket;
    has_items_.pop_back();
}

void JsonWriter::key(std::string_view name) {
    before_value();
    out_ += json_string(name);
    out_ += ':';
    after_key_ = true;
}

void JsonWriter::string(std::string_view text) {
    before_value();
    out_ += json_string(text);
}

void JsonWriter::number(std::int64_t value) {
    before_value();
    out_ += std::to_string(value);
}

void JsonWriter::boolean(bool value) {
    before_value();
    out_ += value ? "true" : "false";
}

void JsonWriter::null() {
    before_value();
    out_ += "null";
}

}  // namespace rb::cli
