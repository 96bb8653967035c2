/*
 * Supplies the Windows separator and forbidden characters to the shell's path splitter, and builds
 * the dialog's NUL-separated filter list.
 */
#include "win32dialogstart.h"

namespace rb::platform::win32 {

namespace {

constexpr char kSplitAt = '\\';
constexpr std::string_view kForbiddenInFileName = "\"*/:<>?\\|";

}  // namespace

DialogStart split_initial_path(std::string_view initial_path) {
    return shell::dialog_start(initial_path, kSplitAt, kForbiddenInFileName);
}

std::wstring filter_text(std::wstring_view description, std::wstring_view pattern) {
    std::wstring text;
    // Room for the three NULs too: "Track" with "*.trk" takes 5 + 5 + 3 = 13 characters.
    text.reserve(description.size() + pattern.size() + 3);
    text.append(description).push_back(L'\0');
    text.append(pattern).push_back(L'\0');
    text.push_back(L'\0');
    return text;
}

}  // namespace rb::platform::win32
