// The desktop session in a page: the page's shell platform, nothing to open
// or end around it.
#include <ostream>

#include "platform/desktop.h"
#include "webshellplatform.h"

namespace rb::platform {

namespace {

class WebDesktopSession final : public DesktopSession {
public:
    shell::ShellPlatform& shell_platform() override { return platform_; }

private:
    web::WebShellPlatform platform_;
};

}  // namespace

std::unique_ptr<DesktopSession> open_desktop(int&, char**, std::ostream&) {
    return std::make_unique<WebDesktopSession>();
}

}  // namespace rb::platform
