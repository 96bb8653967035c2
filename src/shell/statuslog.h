// The status log: six lines, oldest first, shown in the log display as one
// text with CR LF after every line. Messages are cut to 100 characters,
// never inside a UTF-8 character. Never throws beyond std::bad_alloc.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "track/messagesink.h"

namespace rb::shell {

class StatusLog final : public MessageSink {
public:
    static constexpr std::size_t kLineCount = 6;
    static constexpr std::size_t kMaxMessageCharacters = 100;
    static constexpr std::string_view kStartLine = "> ";
    static constexpr std::string_view kLineEnd = "\r\n";

    // show receives the whole display text after every message.
    explicit StatusLog(std::function<void(std::string_view)> show);

    void add_message(std::string_view message) override;

    const std::array<std::string, kLineCount>& lines() const { return lines_; }
    std::string display_text() const;

private:
    std::array<std::string, kLineCount> lines_;
    std::function<void(std::string_view)> show_;
};

}  // namespace rb::shell
