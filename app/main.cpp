// The desktop tool: the Qt application, the window-system layer and the
// shell, made in that order and ended in the reverse. Exit status 0 after
// the window was closed, 1 when the track buffer or the window is not to
// be had (with the reason on stderr).
#include <iostream>

#include "platform/desktopapplication.h"
#include "platform/qtshellplatform.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    rb::platform::DesktopApplication application(argc, argv);
    rb::platform::QtShellPlatform platform;
    rb::shell::Shell shell(platform, std::cerr);
    return shell.run();
}
