#include "win32dialogstart.h"

namespace rb::platform::win32 {

namespace {

constexpr char kSplitAt = '\\';
constexpr std::string_view kForbiddenInFileName = "\"*/:<>?\\|";
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

bool fits_file_name_box(std::string_view name) {
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < kFirstPrintable || byte == kDelete ||
            kForbiddenInFileName.find(c) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace

DialogStart split_initial_path(std::string_view initial_path) {
    const std::size_t last = initial_path.rfind(kSplitAt);
    DialogStart start;
    std::string_view name = initial_path;
    if (last != std::string_view::npos) {
        start.folder = std::string(initial_path.substr(0, last + 1));
        name = initial_path.substr(last + 1);
    }
    if (fits_file_name_box(name)) {
        start.file_name = std::string(name);
    }
    return start;
}

std::wstring filter_text(std::wstring_view description, std::wstring_view pattern) {
    std::wstring text;
    text.reserve(description.size() + pattern.size() + 3);
    text.append(description).push_back(L'\0');
    text.append(pattern).push_back(L'\0');
    text.push_back(L'\0');
    return text;
}

}  // namespace rb::platform::win32
