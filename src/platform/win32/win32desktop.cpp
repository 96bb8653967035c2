// The desktop session over Win32: the common controls readied for the
// program's manifest (version 6, the system's look), then the shell
// platform, ended in the reverse order. A Windows program always has its
// desktop, so the session is always there.
#include <windows.h>

#include <commctrl.h>

#include <ostream>

#include "platform/desktop.h"
#include "win32shellplatform.h"

namespace rb::platform {

namespace {

class Win32DesktopSession final : public DesktopSession {
public:
    Win32DesktopSession() {
        INITCOMMONCONTROLSEX controls{};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_STANDARD_CLASSES;
        InitCommonControlsEx(&controls);
    }
    shell::ShellPlatform& shell_platform() override { return platform_; }

private:
    win32::Win32ShellPlatform platform_;
};

}  // namespace

std::unique_ptr<DesktopSession> open_desktop(int& /*argc*/, char** /*argv*/, std::ostream&) {
    return std::make_unique<Win32DesktopSession>();
}

}  // namespace rb::platform
