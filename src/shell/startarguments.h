// What the desktop tool's command line asks for: at most one track to load
// at start, or the usage or the version, or nothing, refused. The window
// system sees none of it: a track named here is loaded as if it had been
// chosen in the open dialog. No failure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rb::shell {

struct StartArguments {
    enum class Action { kRun, kHelp, kVersion, kRefuse };
    Action action = Action::kRun;
    // kRun: the track to load at start, if one was named.
    std::optional<std::string> path;
    // kRefuse: why, one line without the program's name.
    std::string reason;

    bool operator==(const StartArguments&) const = default;
};

// The exit status of a refused command line.
inline constexpr int kExitUsage = 2;

inline constexpr std::string_view kUsage =
    "usage: ringblocker [TRACK.trk]\n"
    "       ringblocker --help | --version\n"
    "Opens the desktop tool, with TRACK.trk loaded when it is given.\n"
    "A path that begins with '-' follows '--'.\n";

// arguments: those after the program's name. "--help" (or "-h") and
// "--version" are the only options; "--" ends them. An unknown option, a
// second path or an empty one is refused.
StartArguments read_start_arguments(const std::vector<std::string>& arguments);

}  // namespace rb::shell
