// The Qt application of the desktop tool, for main(): made before the
// platform and the shell, and ended after them. When the window system
// cannot be reached, it prints a clear message on stderr and ends the
// process with exit status 1 rather than Qt's abort.
#pragma once

#include <memory>

namespace rb::platform::qt {

class DesktopApplication {
public:
    static constexpr int kExitNoDisplay = 1;

    // argc and argv must outlive the application.
    DesktopApplication(int& argc, char** argv);
    ~DesktopApplication();
    DesktopApplication(const DesktopApplication&) = delete;
    DesktopApplication& operator=(const DesktopApplication&) = delete;

private:
    struct App;
    std::unique_ptr<App> app_;
};

}  // namespace rb::platform::qt
