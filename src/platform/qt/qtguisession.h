// The Qt GUI application that drawing text needs, for programs without a
// window of their own (the CLI's render). With no display it runs on Qt's
// offscreen platform: QT_QPA_PLATFORM is set to "offscreen" unless the
// user has set it. Reuses an application that already exists. Construct
// at most one at a time, on the main thread.
#pragma once

#include <memory>

namespace rb::platform::qt {

class GuiSession {
public:
    GuiSession();
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

private:
    struct App;
    std::unique_ptr<App> app_;
};

}  // namespace rb::platform::qt
