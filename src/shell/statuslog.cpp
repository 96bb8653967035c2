/*
 * Keeps a fixed number of lines and passes the whole text to the callback after each message; an
 * empty callback is skipped.
 */
#include "statuslog.h"

#include <algorithm>
#include <utility>

#include "utf8prefix.h"

namespace rb::shell {

StatusLog::StatusLog(std::function<void(std::string_view)> show) : show_(std::move(show)) {
    lines_.fill(std::string(kStartLine));
}

void StatusLog::add_message(std::string_view message) {
    // The oldest line moves to the back, where the next statement overwrites it.
    std::rotate(lines_.begin(), lines_.begin() + 1, lines_.end());
    lines_.back() = std::string(utf8_prefix(message, kMaxMessageCharacters));
    if (show_) {
        show_(display_text());
    }
}

std::string StatusLog::display_text() const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += kLineEnd;
    }
    return text;
}

}  // namespace rb::shell
