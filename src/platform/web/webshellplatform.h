// The shell's window system in a web page: the window as a fixed area of
// the page (a canvas for the preview, HTML buttons, text elements), the
// event queue fed one page input per poll in arrival order, the pointer
// from the page's motions, a step's sleep as a turn of the browser's event
// loop and the loop's wait as a wait for the page's next input, the
// question as a modal element, the pickers and the page's files. The
// waits return to the browser's event loop and resume here (Asyncify), so
// the shell's loop runs unchanged and the page never blocks.
#pragma once

#include <memory>

#include "shell/shellplatform.h"

namespace rb::platform::web {

class WebShellPlatform final : public shell::ShellPlatform {
public:
    WebShellPlatform();
    ~WebShellPlatform() override;
    WebShellPlatform(const WebShellPlatform&) = delete;
    WebShellPlatform& operator=(const WebShellPlatform&) = delete;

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
    void set_unsaved_changes(bool unsaved) override;
    PathChooser& path_chooser() override;
    FileAccess& files() override;
    void destroy_main_window() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rb::platform::web
