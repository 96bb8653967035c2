// The desktop session over Qt Widgets: the application, then the shell
// platform on it, ended in the reverse order.
#include <cstdlib>
#include <ostream>
#include <string_view>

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

namespace {

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Qt's own window-system plugins for a desktop session; any other
// (offscreen, vnc, ...) needs no display.
bool needs_display() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string_view name = platform == nullptr ? "" : platform;
    return name.empty() || name.starts_with("xcb") || name.starts_with("wayland");
}

}  // namespace

std::unique_ptr<DesktopSession> open_desktop(int& argc, char** argv, std::ostream& err) {
    if (needs_display() && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        err << "ringblocker: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
               "start it in a desktop session\n";
        return nullptr;
    }
    // DesktopApplication itself ends the process with a message when the
    // display named cannot be reached.
    return std::make_unique<QtDesktopSession>(argc, argv);
}

}  // namespace rb::platform
