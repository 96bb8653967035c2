// The desktop tool: the window system's session, then the shell on it,
// ended in the reverse order. Exit status 0 after
// the window was closed, 1 when the track buffer or the window is not to
// be had (with the reason on stderr).
#include <iostream>

#include "platform/desktop.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    const auto desktop = rb::platform::open_desktop(argc, argv, std::cerr);
    if (!desktop) {
        return 1;
    }
    rb::shell::Shell shell(desktop->shell_platform(), std::cerr);
    return shell.run();
}
