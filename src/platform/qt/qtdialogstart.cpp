#include "qtdialogstart.h"

namespace rb::platform::qt {

DialogStart split_initial_path(std::string_view initial_path) {
    // Only a slash separates; a double quote starts a list of several names
    // in Qt's file-name box.
    return shell::dialog_start(initial_path, '/', "\"");
}

NameFilter name_filter(std::string_view description, std::string_view pattern) {
    // Built by appending: g++ 12 at -O3 warns falsely on "(" + std::string.
    std::string shown_pattern;
    shown_pattern.reserve(pattern.size() + 2);
    shown_pattern.append("(").append(pattern).append(")");
    const std::string_view suffix = shown_pattern;
    if (description.size() >= suffix.size() &&
        description.substr(description.size() - suffix.size()) == suffix) {
        return {std::string(description), false};
    }
    return {std::string(description) + " " + shown_pattern, true};
}

}  // namespace rb::platform::qt
