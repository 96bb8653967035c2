/*
 * Holds what the commands share between the command line and the track code: sorting arguments,
 * loading a track, wording messages and settling the exit status. A track from standard input is
 * read whole and offered as a file, so it takes the same load and validate path as one on disk.
 * The document reports into a sink, and its German messages are put into English just before they
 * are printed. Output streams are checked at the end, since a failed write may show only when the
 * buffer is flushed.
 */
#include "clisupport.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <ostream>
#include <utility>

#include "platform/nativefiles.h"
#include "platform/standardstreams.h"
#include "track/memoryfile.h"
#include "track/messages.h"
#include "track/tracklayout.h"
#include "track/windowsnames.h"

namespace rb::cli {

namespace {

// Standard input, read whole beforehand, as the one file of its name; every
// other path goes to the real files.
class FilesWithStandardInput final : public FileAccess {
public:
    // Takes over the real files and the bytes already read, so standard input is not touched again
    // here.
    FilesWithStandardInput(std::unique_ptr<FileAccess> files, std::vector<std::uint8_t> input)
        : files_(std::move(files)), input_(std::move(input)) {}
    OpenedFile open_for_reading(const std::string& path) override {
        if (path != kStandardStream) {
            return files_->open_for_reading(path);
        }
        OpenedFile opened;
        opened.file = std::make_unique<MemoryFile>(input_);
        return opened;
    }
    // Replacing is passed on for any path, even the standard stream's name; only reading is
    // redirected.
    FileResult replace_file(const std::string& path, std::span<const std::uint8_t> bytes) override {
        return files_->replace_file(path, bytes);
    }
    PathStyle path_style() const override { return files_->path_style(); }

private:
    std::unique_ptr<FileAccess> files_;
    std::vector<std::uint8_t> input_;
};

// Only the first character after the dash is looked at, enough to tell a negative coordinate such
// as -5 from an option. Text like -5x passes too and is left to whoever parses the positional.
bool is_number(std::string_view arg) {
    return arg.size() > 1 && arg[0] == '-' && arg[1] >= '0' && arg[1] <= '9';
}

}  // namespace

CommandArguments parse_command_arguments(const std::vector<std::string>& args, bool takes_output) {
    CommandArguments parsed;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Tested before the options, so that after "--" everything is positional, including a
        // second "--".
        if (options_ended || arg == kStandardStream || arg.empty() || arg[0] != '-' ||
            is_number(arg)) {
            parsed.positional.push_back(arg);
        } else if (arg == "--") {
            options_ended = true;
        } else if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            // Only arguments behind the help option are a problem; those before it are let
            // through. An earlier problem is kept.
            if (i + 1 < args.size() && parsed.problem.empty()) {
                parsed.problem = arg + " takes nothing after it";
            }
        } else if (arg == "--without-attributes" && takes_output) {
            parsed.without_attributes = true;
        } else if (arg == "-o" && takes_output) {
            if (parsed.output) {
                parsed.problem = "-o given twice";
            } else if (i + 1 == args.size()) {
                parsed.problem = "-o needs a file name";
            } else {
                // The next argument is taken as the name whatever it looks like, even with a
                // leading dash, and the loop then skips it.
                parsed.output = args[++i];
            }
        } else if (parsed.problem.empty()) {
            // The first problem stands, so a later unknown option does not hide it.
            parsed.problem = "unknown option " + arg + " (after -- it would be a name)";
        }
    }
    return parsed;
}

std::string english(std::string_view message, std::string_view file_part) {
    static const std::array<std::pair<std::string_view, std::string_view>, 8> kFixed = {{
        {messages::kWrongVersion, "Problem: wrong version (not a track file)"},
        {messages::kDamaged, "Problem: file damaged"},
        {messages::kTooLarge, "Problem: file too large (more than 1,000,000 bytes)"},
        {messages::kUnreadable, "Problem: file not readable"},
        {messages::kNoRoom, "Problem: no room left in the track"},
        {messages::kInfoBeforeObjects, "Problem: info section before the objects' end"},
        {messages::kNoTrack, "Problem: no track loaded"},
        {messages::kAmbiguousName, "Problem: name ambiguous, not saved"},
    }};
    // Whole messages are compared, so a text that merely contains a fixed one is not translated.
    for (const auto& [german, words] : kFixed) {
        if (message == german) {
            return std::string(words);
        }
    }
    // Messages that carry a file name are recognised by building them again with the same
    // file_part; with another name they fall through and come back untranslated.
    if (message == messages::saved(file_part)) {
        return std::string(file_part) + " saved";
    }
    if (message == messages::not_saved(file_part)) {
        return "Problem: " + std::string(file_part) + " not saved";
    }
    return std::string(message);
}

bool load_valid_track(TrackDocument& document, const std::string& path, std::ostream& err) {
    std::unique_ptr<FileAccess> files = platform::make_native_files();
    if (path == kStandardStream) {
        // One byte beyond the limit is asked for, so that oversized input arrives longer than the
        // limit instead of looking like a track that just fits.
        platform::StreamBytes input = platform::read_standard_input(layout::kMaxDocumentLength + 1);
        if (!input.ok) {
            err << "Problem: standard input cannot be read: " << input.error << '\n';
            return false;
        }
        // The wrapper takes over the native files and then replaces them in the same pointer, so
        // the load below needs no second case.
        files = std::make_unique<FilesWithStandardInput>(std::move(files), std::move(input.bytes));
    }
    CollectingSink sink;
    document.load_path(path, *files, sink);
    // Without an opened file there is nothing to validate; the system's reason is printed in place
    // of the messages in the sink.
    if (document.last_load() == TrackDocument::LoadOutcome::kNotOpened) {
        err << "Problem: " << path << " cannot be opened: " << document.last_load_error() << '\n';
        return false;
    }
    // validate returns true for a track that is not valid, hence the name and the negated return.
    // It runs before the printing so that its messages join those of the load.
    const bool invalid = document.validate(sink);
    for (const auto& message : sink.messages) {
        err << english(message) << '\n';
    }
    // Only adds the reason to the messages; the result still rests on validate.
    if (document.last_load() == TrackDocument::LoadOutcome::kNotRegular) {
        err << path << ": " << document.last_load_error() << '\n';
    }
    return !invalid;
}

std::optional<std::string> output_name_problem(const std::string& target, PathStyle style) {
    // The names are checked under Windows rules only, and the standard stream's name is no file
    // there.
    if (style != PathStyle::kWindows || target == kStandardStream) {
        return std::nullopt;
    }
    const windowsnames::NameCheck name = windowsnames::check(target);
    if (name.problem == windowsnames::Problem::kNone) {
        return std::nullopt;
    }
    return windowsnames::english_reason(name);
}

bool output_stream_usable(const std::string& target, std::ostream& err) {
    if (target == kStandardStream && platform::standard_output_is_terminal()) {
        err << "Problem: standard output is a terminal; send it to a file or a pipe\n";
        return false;
    }
    return true;
}

bool write_to_standard_output(std::span<const std::uint8_t> bytes, std::ostream& err) {
    std::string error;
    if (!platform::write_standard_output(bytes, error)) {
        err << "Problem: standard output not written: " << error << '\n';
        return false;
    }
    return true;
}

int usage_error(std::ostream& err, std::string_view command, std::string_view problem) {
    // Without a command the message points to the program's own help, otherwise to that command's,
    // as in "ringblocker-cli info --help".
    const std::string program = command.empty() ? std::string("ringblocker-cli")
                                                : "ringblocker-cli " + std::string(command);
    err << program << ": " << problem << "; see " << program << " --help\n";
    return kExitUsage;
}

int finish_writing(int status, std::ostream& out, std::ostream& err) {
    // Cleared so that a nonzero value after the flush comes from the flush. If the stream had
    // failed earlier, errno stays 0 and the message gives no reason.
    errno = 0;
    out.flush();
    if (!out) {
        const int error = errno;
        err << "Problem: standard output not written"
            << (error != 0 ? ": " + std::string(std::strerror(error)) : std::string()) << '\n';
        // An earlier failure keeps its own status; only success is turned into a refusal.
        status = status == kExitOk ? kExitRefused : status;
    }
    err.flush();
    // A failure of the message stream cannot be reported in words, so only the status tells of it.
    if (!err) {
        status = status == kExitOk ? kExitRefused : status;
    }
    return status;
}

std::optional<int> parse_int(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: from_chars stops at the x of "12x", which the end test
    // refuses. It also takes no leading space or plus sign, and reports an error for a value
    // outside int's range.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace rb::cli
