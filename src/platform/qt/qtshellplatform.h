// The shell's window system over Qt Widgets: the main window with its
// controls (MainWindow, which owns them, as on Win32), the event queue and
// its poll, the pointer (from the window's own events while it is in the
// window, asked of the window system otherwise), sleeping, the caption
// font, the file dialogs and real files. What set_text and show_image
// change is painted by the next poll (or the next dialog), not before
// they return. Needs a QApplication (DesktopApplication) for its whole
// life; every operation runs on the thread that made it. Controls are
// found by their object names "control-N" (N the control number).
#pragma once

#include <memory>

#include "shell/shellplatform.h"

namespace rb::platform::qt {

class QtShellPlatform final : public shell::ShellPlatform {
public:
    QtShellPlatform();
    ~QtShellPlatform() override;
    QtShellPlatform(const QtShellPlatform&) = delete;
    QtShellPlatform& operator=(const QtShellPlatform&) = delete;

    std::string current_directory() override;
    char path_separator() const override;
    std::unique_ptr<preview::TextDrawer> create_caption_font() override;
    bool open_main_window(const shell::WindowSpec& spec) override;
    void create_control(const shell::ControlSpec& spec) override;
    void set_text(int control, std::string_view text) override;
    int text_width(int control, std::string_view text) override;
    int line_height(int control) override;
    void show_image(int control, const preview::Image* image) override;
    void show_image_change(int control, const preview::Image& image,
                           const preview::PixelRect& changed) override;
    shell::PolledEvent poll_event() override;
    shell::ClientPoint pointer_position() override;
    void sleep_step(int step_milliseconds) override;
    void wait_for_event() override;
    shell::UnsavedAnswer ask_unsaved(const shell::UnsavedQuestion& question) override;
    PathChooser& path_chooser() override;
    FileAccess& files() override;
    void destroy_main_window() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rb::platform::qt
