// The desktop session over Qt Widgets: the application, then the shell
// platform on it, ended in the reverse order.
#include <ostream>

#include "platform/desktop.h"
#include "qtdesktopapplication.h"
#include "qtshellplatform.h"

namespace rb::platform {

namespace {

class QtDesktopSession final : public DesktopSession {
public:
    QtDesktopSession(int& argc, char** argv) : application_(argc, argv) {}
    shell::ShellPlatform& shell_platform() override { return platform_; }

private:
    // Declared first, so it is made first and ended last.
    qt::DesktopApplication application_;
    qt::QtShellPlatform platform_;
};

}  // namespace

std::unique_ptr<DesktopSession> open_desktop(int& argc, char** argv, std::ostream&) {
    // DesktopApplication itself ends the process with a message when there
    // is no display to be had.
    return std::make_unique<QtDesktopSession>(argc, argv);
}

}  // namespace rb::platform
