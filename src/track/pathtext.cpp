/*
 * Splits paths and names by plain byte searches. file_part and path_part cut at the same last
 * separator, so under kPosix their results joined give the path back; under kWindows dropped
 * quotes can break that.
 */
#include "pathtext.h"

#include <algorithm>

namespace rb::pathtext {

namespace {
constexpr std::string_view kWindowsSeparators = "/\\";
constexpr std::string_view kPosixSeparators = "/";

std::string_view separators(PathStyle style) {
    return style == PathStyle::kWindows ? kWindowsSeparators : kPosixSeparators;
}
}  // namespace

std::string file_part(std::string_view path, PathStyle style) {
    const auto last = path.find_last_of(separators(style));
    std::string_view part = last == std::string_view::npos ? path : path.substr(last + 1);
    if (style == PathStyle::kPosix) {
        return std::string(part);  // a double quote is a character like any other
    }
    // The leading quote must go first, or the search below would find it at 0 and leave nothing:
    // "a.trk" x becomes a.trk.
    if (!part.empty() && part.front() == '"') {
        part.remove_prefix(1);
    }
    const auto quote = part.find('"');
    if (quote != std::string_view::npos) {
        part = part.substr(0, quote);
    }
    return std::string(part);
}

std::string path_part(std::string_view path, PathStyle style) {
    const auto last = path.find_last_of(separators(style));
    if (last == std::string_view::npos) {
        return {};
    }
    return std::string(path.substr(0, last + 1));
}

std::string first_field(std::string_view text, char separator) {
    return std::string(text.substr(0, text.find(separator)));
}

std::string_view right(std::string_view text, std::size_t n) {
    // The size test keeps the unsigned subtraction from wrapping; the result views the caller's
    // bytes, which must outlive it.
    return text.size() <= n ? text : text.substr(text.size() - n);
}

std::string lower_ascii(std::string_view text) {
    std::string lowered(text);
    // Bytes of multi-byte UTF-8 characters pass unchanged, whatever the locale.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lowered;
}

}  // namespace rb::pathtext
