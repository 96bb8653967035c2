// Shared pieces of the ringblocker-cli commands: exit codes, the message
// sink that collects status-log messages, and loading a track the way the
// desktop tool does.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "track/messagesink.h"
#include "track/trackdocument.h"

namespace rb::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// Keeps every status-log message, in order.
class CollectingSink final : public MessageSink {
public:
    void add_message(std::string_view message) override { messages.emplace_back(message); }
    std::vector<std::string> messages;
};

// Loads and validates path into document. On a refusal prints the status
// message (or a note that the file could not be opened, with the system's
// reason) to err and returns false.
bool load_valid_track(TrackDocument& document, const std::string& path, std::ostream& err);

// Parses a whole decimal integer.
std::optional<int> parse_int(std::string_view text);

int run_info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int run_place(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int run_render(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace rb::cli
