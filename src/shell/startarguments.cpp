/*
 * Sorts the arguments in one pass into flags and paths, then picks one action in a fixed order:
 * help, version, then the checks on the paths. An unknown option returns from inside the pass, so
 * it is refused even after "--help", while help or version hides a wrong number of paths.
 */
#include "startarguments.h"

namespace rb::shell {

namespace {

StartArguments refuse(std::string reason) {
    return {StartArguments::Action::kRefuse, std::nullopt, std::move(reason)};
}

}  // namespace

StartArguments read_start_arguments(const std::vector<std::string>& arguments) {
    bool help = false;
    bool version = false;
    bool options_ended = false;
    std::vector<std::string> paths;
    for (const std::string& argument : arguments) {
        if (!options_ended && argument == "--") {
            options_ended = true;
        } else if (!options_ended && (argument == "--help" || argument == "-h")) {
            help = true;
        } else if (!options_ended && argument == "--version") {
            // The size test comes before front(), which an empty argument does not allow. It also
            // lets a lone "-" through to the paths.
            version = true;
        } else if (!options_ended && argument.size() > 1 && argument.front() == '-') {
            // Also what a window system's own options would be: none of
            // them reaches it.
            return refuse("unknown option '" + argument + "'");
        } else {
            paths.push_back(argument);
        }
    }
    if (help) {
        return {StartArguments::Action::kHelp, std::nullopt, {}};
    }
    if (version) {
        return {StartArguments::Action::kVersion, std::nullopt, {}};
    }
    if (paths.size() > 1) {
        return refuse("one track at most, not " + std::to_string(paths.size()));
    }
    if (paths.empty()) {
        return {};
    }
    // Both get past the option test above, with or without "--" before them; "-- -a.trk" runs with
    // "-a.trk".
    if (paths.front().empty() || paths.front() == "-") {
        return refuse("'" + paths.front() + "' names no track");
    }
    return {StartArguments::Action::kRun, paths.front(), {}};
}

}  // namespace rb::shell
