// The desktop tool's command line: at most one track, --help and --version,
// everything else refused with a reason.
#include "shell/startarguments.h"

#include <gtest/gtest.h>

namespace rb::shell {
namespace {

using Action = StartArguments::Action;

// Runs read_start_arguments over a table of argument lists and compares action, path and reason
// with each row, then pins the exact wording of three refusals. The lists leave out the program
// name, so a track can be the first element. In the table a path comes back only with kRun.
TEST(StartArguments, EachCommandLineGetsItsAction) {
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        std::optional<std::string> path;
    };
    // After "--" everything is a name, so "--help" there is a path. Help wins over a track and
    // over --version, but an unknown option wins over help: {"--help", "-x"} is refused.
    const std::vector<Case> cases = {
        {{}, Action::kRun, std::nullopt},
        {{"alpine.trk"}, Action::kRun, "alpine.trk"},
        {{"/t/with space/\xe4.trk"}, Action::kRun, "/t/with space/\xe4.trk"},
        {{"C:\\Tracks\\alpine.trk"}, Action::kRun, "C:\\Tracks\\alpine.trk"},
        {{"--", "-dash.trk"}, Action::kRun, "-dash.trk"},
        {{"--", "--help"}, Action::kRun, "--help"},
        {{"--"}, Action::kRun, std::nullopt},
        {{"--help"}, Action::kHelp, std::nullopt},
        {{"-h"}, Action::kHelp, std::nullopt},
        {{"--version"}, Action::kVersion, std::nullopt},
        {{"alpine.trk", "--help"}, Action::kHelp, std::nullopt},
        {{"--version", "--help"}, Action::kHelp, std::nullopt},
        {{"a.trk", "b.trk"}, Action::kRefuse, std::nullopt},
        {{"a.trk", "--", "b.trk"}, Action::kRefuse, std::nullopt},
        {{"-qwindowtitle", "Foo"}, Action::kRefuse, std::nullopt},
        {{"-stylesheet", "style.qss"}, Action::kRefuse, std::nullopt},
        {{"-platform", "offscreen", "a.trk"}, Action::kRefuse, std::nullopt},
        {{"--help", "-x"}, Action::kRefuse, std::nullopt},
        {{"-"}, Action::kRefuse, std::nullopt},
        {{""}, Action::kRefuse, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string shown;
        // Brackets keep an empty argument visible: {""} prints "[] ", an empty list prints
        // nothing.
        for (const std::string& a : c.arguments) {
            shown += "[" + a + "] ";
        }
        const StartArguments got = read_start_arguments(c.arguments);
        EXPECT_EQ(got.action, c.action) << shown;
        EXPECT_EQ(got.path, c.path) << shown;
        // Checks both directions: a refusal must carry a reason, and every other action must leave
        // it empty.
        EXPECT_EQ(got.reason.empty(), c.action != Action::kRefuse) << shown << got.reason;
    }
}

TEST(StartArguments, ARefusalNamesWhatWasWrong) {
    EXPECT_EQ(read_start_arguments({"-qwindowtitle", "Foo"}).reason,
              "unknown option '-qwindowtitle'");
    EXPECT_EQ(read_start_arguments({"a.trk", "b.trk", "c.trk"}).reason, "one track at most, not 3");
    EXPECT_EQ(read_start_arguments({""}).reason, "'' names no track");
}

}  // namespace
}  // namespace rb::shell
