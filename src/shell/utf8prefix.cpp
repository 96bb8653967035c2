#include "utf8prefix.h"

#include <cstdint>

namespace rb::shell {

namespace {

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0u) == 0x80u;
}

}  // namespace

std::size_t utf8_character_length(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    // The shortest well-formed encodings only: C0, C1 and F5 to FF never lead.
    if (lead >= 0xC2u && lead <= 0xDFu) {
        length = 2;
    } else if (lead >= 0xE0u && lead <= 0xEFu) {
        length = 3;
    } else if (lead >= 0xF0u && lead <= 0xF4u) {
        length = 4;
    }
    if (length == 1 || text.size() < length) {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!is_continuation(static_cast<unsigned char>(text[i]))) {
            return 1;
        }
    }
    // Overlong three- and four-byte forms, surrogates and code points past
    // U+10FFFF are malformed too.
    const auto second = static_cast<unsigned char>(text[1]);
    if ((lead == 0xE0u && second < 0xA0u) || (lead == 0xEDu && second > 0x9Fu) ||
        (lead == 0xF0u && second < 0x90u) || (lead == 0xF4u && second > 0x8Fu)) {
        return 1;
    }
    return length;
}

std::string_view utf8_prefix(std::string_view text, std::size_t max_characters) {
    std::size_t end = 0;
    for (std::size_t count = 0; count < max_characters && end < text.size(); ++count) {
        end += utf8_character_length(text.substr(end));
    }
    return text.substr(0, end);
}

}  // namespace rb::shell
