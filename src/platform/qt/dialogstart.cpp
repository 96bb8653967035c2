/*
 * Splits a starting path into folder and file name, and labels a name filter with its pattern.
 * Both work on the text alone and never ask the file system.
 */
#include "dialogstart.h"

namespace rb::platform {

namespace {

constexpr char kSeparator = '/';
constexpr char kQuote = '"';
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

bool fits_file_name_box(std::string_view name) {
    for (const char c : name) {
        // Unsigned, so that UTF-8 bytes from 0x80 up pass; as negative chars they would fall below
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < kFirstPrintable || byte == kDelete || c == kQuote) {
            return false;
        }
    }
    return true;
}

}  // namespace

DialogStart split_initial_path(std::string_view initial_path) {
    const std::size_t last = initial_path.rfind(kSeparator);
    DialogStart start;
    std::string_view name = initial_path;
    if (last != std::string_view::npos) {
        // The slash stays with the folder: "/a.png" gives "/" and "a.png".
        start.folder = std::string(initial_path.substr(0, last + 1));
        name = initial_path.substr(last + 1);
    }
    // An unfit name is left empty, while the folder is kept.
    if (fits_file_name_box(name)) {
        start.file_name = std::string(name);
    }
    return start;
}

NameFilter name_filter(std::string_view description, std::string_view pattern) {
    // Built by appending: g++ 12 at -O3 warns falsely on "(" + std::string.
    std::string shown_pattern;
    shown_pattern.reserve(pattern.size() + 2);
    shown_pattern.append("(").append(pattern).append(")");
    const std::string_view suffix = shown_pattern;
    // The size check keeps the subtraction from wrapping. With "*.png", "Images (*.png)" stays as
    // it is, while "Images" gains " (*.png)".
    if (description.size() >= suffix.size() &&
        description.substr(description.size() - suffix.size()) == suffix) {
        return {std::string(description), false};
    }
    return {std::string(description) + " " + shown_pattern, true};
}

}  // namespace rb::platform
