// Shared pieces of the ringblocker-cli commands: exit codes, the options
// every command reads alike, the message sink that collects status-log
// messages and their English words, loading a track the way the desktop
// tool does, and "-" for standard input and output.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "track/messagesink.h"
#include "track/trackdocument.h"

namespace rb::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// A track or output named so is standard input or output.
inline constexpr std::string_view kStandardStream = "-";

// One command's arguments once its options are taken out.
struct CommandArguments {
    std::vector<std::string> positional;
    std::optional<std::string> output;  // the value of -o
    bool help = false;
    // --without-attributes: the output is saved even where its access list
    // and extended attributes cannot be kept, and without them.
    bool without_attributes = false;
    std::string problem;  // a usage error in one line; empty when there is none
};

// Reads the options: --help or -h asks for help, -o FILE names the output
// and --without-attributes leaves its attributes behind (only where
// takes_output), -- ends the options. "-" and a negative number
// are plain arguments; anything else that starts with "-" before "--" is an
// unknown option.
CommandArguments parse_command_arguments(const std::vector<std::string>& args, bool takes_output);

// Keeps every status-log message, in order.
class CollectingSink final : public MessageSink {
public:
    void add_message(std::string_view message) override { messages.emplace_back(message); }
    std::vector<std::string> messages;
};

// The CLI's English for a message the track document sends to the desktop
// tool's (German) status log; file_part is the name a save message carries.
std::string english(std::string_view message, std::string_view file_part = {});

// Loads and validates path ("-": standard input, at most the largest track
// and one byte more, so that a longer stream is refused as too large) into
// document. On a refusal prints the status message in English (or a note
// that the file could not be opened, with the system's reason) to err and
// returns false.
bool load_valid_track(TrackDocument& document, const std::string& path, std::ostream& err);

// Before anything is read: binary output "-" is refused on a terminal (on
// Windows a console). Prints why to err and returns false there.
bool output_stream_usable(const std::string& target, std::ostream& err);

// Why the system would write OUT under another name or not as a file (on
// Windows: a trailing dot or space, a device name, a character names
// cannot hold); none where it writes OUT as named. A usage error, found
// before anything is made.
std::optional<std::string> output_name_problem(const std::string& target, PathStyle style);

// Writes bytes to standard output; on a failure says why on err, naming
// what was being written.
bool write_to_standard_output(std::span<const std::uint8_t> bytes, std::ostream& err);

// A usage error: one line naming what is wrong and where the usage is
// ("ringblocker-cli place: -o OUT is missing; see ringblocker-cli place
// --help"), on err. command is empty for the program's own arguments.
// Returns kExitUsage.
int usage_error(std::ostream& err, std::string_view command, std::string_view problem);

// The exit status once every buffered byte of out and err is written: a
// write that failed (a full disk, a closed pipe) turns success into
// kExitRefused and says why on err while err still works.
int finish_writing(int status, std::ostream& out, std::ostream& err);

// Parses a whole decimal integer.
std::optional<int> parse_int(std::string_view text);

int run_info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int run_place(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int run_render(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace rb::cli
