// The desktop tool's window system, whichever one this build was made
// for: opened once by main() before the shell, ended after it.
#pragma once

#include <iosfwd>
#include <memory>

#include "shell/shellplatform.h"

namespace rb::platform {

class DesktopSession {
public:
    virtual ~DesktopSession() = default;
    virtual shell::ShellPlatform& shell_platform() = 0;
};

// Null, with the reason written to err, when the window system cannot be
// reached. argc and argv must outlive the session.
std::unique_ptr<DesktopSession> open_desktop(int& argc, char** argv, std::ostream& err);

}  // namespace rb::platform
