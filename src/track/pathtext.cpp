#include "pathtext.h"

#include <algorithm>

namespace rb::pathtext {

namespace {
constexpr std::string_view kWindowsSeparators = "/\\";
constexpr std::string_view kPosixSeparators = "/";
constexpr char kSlash = '/';
constexpr std::string_view kSaveSuffix = "_x";
constexpr std::string_view kTrackExtension = ".trk";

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
    return text.size() <= n ? text : text.substr(text.size() - n);
}

std::string lower_ascii(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lowered;
}

std::string save_base_name(std::string_view loaded_path, PathStyle style) {
    std::string base = first_field(file_part(loaded_path, style), '.');
    // A base name shorter than the suffix never matches it.
    if (base.size() < kSaveSuffix.size() || right(base, kSaveSuffix.size()) != kSaveSuffix) {
        base += kSaveSuffix;
    }
    return base;
}

std::string default_save_path(std::string_view loaded_path, PathStyle style) {
    return path_part(loaded_path, style) + save_base_name(loaded_path, style) +
           std::string(kTrackExtension);
}

std::string with_trk_extension(std::string_view chosen_path) {
    std::string target(chosen_path);
    if (lower_ascii(right(target, kTrackExtension.size())) != kTrackExtension) {
        target += kTrackExtension;
    }
    return target;
}

std::string with_trailing_separator(std::string_view folder, char separator) {
    std::string result(folder);
    if (result.empty() || (result.back() != separator && result.back() != kSlash)) {
        result += separator;
    }
    return result;
}

DialogStart dialog_start(std::string_view initial_path, char separator,
                         std::string_view forbidden) {
    constexpr unsigned char kFirstPrintable = 0x20;
    constexpr unsigned char kDelete = 0x7F;
    const std::size_t last = initial_path.rfind(separator);
    DialogStart start;
    std::string_view name = initial_path;
    if (last != std::string_view::npos) {
        start.folder = std::string(initial_path.substr(0, last + 1));
        name = initial_path.substr(last + 1);
    }
    const bool fits_box = std::none_of(name.begin(), name.end(), [forbidden](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < kFirstPrintable || byte == kDelete ||
               forbidden.find(c) != std::string_view::npos;
    });
    if (fits_box) {
        start.file_name = std::string(name);
    }
    return start;
}

}  // namespace rb::pathtext
