/*
 * Takes named options out of an argument list so that parse_command_arguments sees only what it
 * knows. take_arguments works on its own copy: it removes options with values, then flags, then
 * parses the remainder, and keeps the first problem met. Nothing from "--" onward is touched.
 */
#include "optiontaking.h"

#include <algorithm>

#include "clisupport.h"

namespace rb::cli {

namespace {

constexpr std::string_view kEndOfOptions = "--";

std::vector<std::string>::iterator options_end(std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), kEndOfOptions);
}

}  // namespace

bool take_flag(std::vector<std::string>& args, std::string_view name) {
    const auto end = options_end(args);
    // remove shifts the kept arguments forward and erase closes the gap before "--". From "--json
    // a -- --json" the first goes and the last stays as a plain argument.
    const auto kept = std::remove(args.begin(), end, name);
    const bool found = kept != end;
    args.erase(kept, end);
    return found;
}

std::optional<std::string> take_value(std::vector<std::string>& args, std::string_view name,
                                      std::string& problem) {
    std::optional<std::string> value;
    const auto note = [&](std::string text) {
        if (problem.empty()) {
            problem = std::move(text);
        }
    };
    // The end is looked up anew on each round because erase invalidates iterators.
    for (auto it = args.begin(); it != options_end(args);) {
        if (*it != name) {
            ++it;
            continue;
        }
        if (value) {
            note(std::string(name) + " given twice");
            return std::nullopt;
        }
        // "-j -- a" ends here: "--" is not accepted as a value.
        if (it + 1 == options_end(args)) {
            note(std::string(name) + " needs a value");
            return std::nullopt;
        }
        // Whatever follows is taken as it stands, even with a leading "-", so "-j -3" gives "-3"
        // and judging it is left to the command.
        value = *(it + 1);
        it = args.erase(it, it + 2);
    }
    return value;
}

std::optional<std::string> TakenArguments::value(std::string_view name) const {
    for (const auto& [key, text] : values) {
        if (key == name) {
            return text;
        }
    }
    return std::nullopt;
}

bool TakenArguments::flag(std::string_view name) const {
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

TakenArguments take_arguments(std::vector<std::string> args,
                              std::initializer_list<std::string_view> value_names,
                              std::initializer_list<std::string_view> flag_names) {
    TakenArguments taken;
    // Values go before flags, so in "-j --json" the second word is the value of -j and the flag is
    // not set.
    for (const std::string_view name : value_names) {
        if (auto text = take_value(args, name, taken.problem)) {
            taken.values.emplace_back(std::string(name), std::move(*text));
        }
    }
    for (const std::string_view name : flag_names) {
        if (take_flag(args, name)) {
            taken.flags.emplace_back(name);
        }
    }
    taken.parsed = parse_command_arguments(args, false);
    // An option left in args by a failed take_value may trouble the common parsing too; the
    // earlier, more exact problem is kept.
    if (taken.problem.empty()) {
        taken.problem = taken.parsed.problem;
    }
    return taken;
}

bool names_standard_stream(const std::vector<std::string>& paths) {
    return std::find(paths.begin(), paths.end(), kStandardStream) != paths.end();
}

}  // namespace rb::cli
