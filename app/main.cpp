// The desktop tool: the command line read, then the window system's
// session, then the shell on it, ended in the reverse order. The window
// system is given the program's name alone, so none of its own options
// changes what the tool does. Exit status 0 after the window was closed
// (or the usage or version was printed), 1 when the track buffer or the
// window is not to be had (with the reason on stderr), 2 for a command
// line it refuses.
#include <iostream>

#include "platform/commandline.h"
#include "platform/desktop.h"
#include "shell/shell.h"
#include "shell/startarguments.h"

#ifndef RB_VERSION
#error "RB_VERSION is the project's version, set by the build"
#endif

int main(int argc, char** argv) {
    using rb::shell::StartArguments;
    const StartArguments request =
        rb::shell::read_start_arguments(rb::platform::command_line_arguments(argc, argv));
    switch (request.action) {
        case StartArguments::Action::kHelp:
            std::cout << rb::shell::kUsage;
            return 0;
        case StartArguments::Action::kVersion:
            std::cout << "ringblocker " RB_VERSION "\n" RB_COPYRIGHT "\n" RB_LICENCE "\n";
            return 0;
        case StartArguments::Action::kRefuse:
            std::cerr << "ringblocker: " << request.reason
                      << "\nTry 'ringblocker --help' for more information.\n";
            return rb::shell::kExitUsage;
        case StartArguments::Action::kRun:
            break;
    }
    int window_argc = argc > 0 ? 1 : 0;
    const auto desktop = rb::platform::open_desktop(window_argc, argv, std::cerr);
    if (!desktop) {
        return 1;
    }
    rb::shell::Shell shell(desktop->shell_platform(), std::cerr);
    return shell.run(request.path);
}
