// A scripted window system for the shell: replays events and pointer
// positions one poll at a time, answers dialogs from a script, keeps files
// in memory, and records every call in order with what was shown.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "preview/image.h"
#include "preview/textdrawer.h"
#include "shell/shellplatform.h"
#include "support/scriptedplatform.h"

namespace rb::testing {

// Records the captions the terrain raster draws; draws nothing.
class RecordingTextDrawer final : public preview::TextDrawer {
public:
    explicit RecordingTextDrawer(std::vector<std::string>& captions) : captions_(captions) {}
    void draw_text(preview::Image&, int, int, std::string_view text, preview::Colour,
                   preview::Colour) override {
        captions_.emplace_back(text);
    }

private:
    std::vector<std::string>& captions_;
};

class ScriptedShellPlatform final : public shell::ShellPlatform {
public:
    // One poll: the event it yields and where the pointer is from then on.
    struct Tick {
        shell::PolledEvent event;
        shell::ClientPoint pointer;
    };

    // The script. When it runs out, polls yield the close request, so a
    // loop under test always ends.
    std::deque<Tick> ticks;
    std::string directory = "/home/kim/tracks";
    bool window_opens = true;
    // The density the window reports; pointer positions are its pixels.
    int dpi = 96;

    // What happened, in order: "poll", "sleep 5", "wait", "pointer", "open-dialog",
    // "save-dialog", "question", "text N", "show N", "window", "control N",
    // "font", "destroy".
    std::vector<std::string> calls;
    std::optional<shell::WindowSpec> window;
    std::vector<shell::ControlSpec> controls;
    std::map<int, std::string> texts;
    std::map<int, std::vector<std::string>> text_history;
    std::map<int, const preview::Image*> shown;
    // A copy of the pixels each show of the preview control put on screen.
    std::vector<std::optional<preview::Image>> shown_pixels;
    std::vector<std::string> captions;
    bool ran_out = false;

    ScriptedChooser chooser;
    MemoryFiles memory_files;
    // The answers to the unsaved-changes question, in order; "Nicht
    // speichern" once they run out, so a loop under test always ends.
    std::deque<shell::UnsavedAnswer> unsaved_answers;
    // What the shell last told of unsaved blocks; none before its first step.
    std::optional<bool> told_unsaved;
    std::vector<shell::UnsavedQuestion> questions;

    void tick(shell::PolledEvent event, shell::ClientPoint pointer) {
        ticks.push_back({event, pointer});
    }
    void control_event(int control, int type, shell::ClientPoint pointer) {
        tick({shell::kEventControl, control, type}, pointer);
    }
    // A press on the preview control at client position press (the control
    // reports it in its own pixels); the pointer is at pointer by then.
    void preview_press(int type, shell::ClientPoint press, shell::ClientPoint pointer) {
        tick({shell::kEventControl, shell::kPreviewControl, type, press.x - 10, press.y - 10},
             pointer);
    }
    void idle(shell::ClientPoint pointer) { tick({}, pointer); }

    std::string current_directory() override {
        calls.emplace_back("cwd");
        return directory;
    }
    char path_separator() const override { return '/'; }
    // How the system would spell a path from outside; as it is when absent.
    std::map<std::string, std::string> spellings;
    std::string dialog_spelling(const std::string& path) override {
        const auto found = spellings.find(path);
        return found == spellings.end() ? path : found->second;
    }
    std::unique_ptr<preview::TextDrawer> create_caption_font() override {
        calls.emplace_back("font");
        return std::make_unique<RecordingTextDrawer>(captions);
    }
    bool open_main_window(const shell::WindowSpec& spec) override {
        calls.emplace_back("window");
        if (window_opens) {
            window = spec;
        }
        return window_opens;
    }
    void create_control(const shell::ControlSpec& spec) override {
        calls.push_back("control " + std::to_string(spec.number));
        controls.push_back(spec);
    }
    void set_text(int control, std::string_view text) override {
        calls.push_back("text " + std::to_string(control));
        texts[control] = std::string(text);
        text_history[control].emplace_back(text);
    }
    // Every character 7 pixels wide, lines 13 high: six lines of 57
    // characters fill the log display.
    int character_width = 7;
    int text_line_height = 13;
    int text_width(int, std::string_view text) override {
        int characters = 0;
        for (const char c : text) {
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }
        return characters * character_width;
    }
    int line_height(int) override { return text_line_height; }
    void show_image(int control, const preview::Image* image) override {
        calls.push_back("show " + std::to_string(control));
        shown[control] = image;
        if (image) {
            shown_pixels.emplace_back(*image);
        } else {
            shown_pixels.emplace_back(std::nullopt);
        }
    }
    // Recorded as a show: what the control would show is the same.
    void show_image_change(int control, const preview::Image& image,
                           const preview::PixelRect&) override {
        show_image(control, &image);
    }
    shell::PolledEvent poll_event() override {
        calls.emplace_back("poll");
        if (ticks.empty()) {
            ran_out = true;
            return {shell::kEventCloseRequest};
        }
        const Tick next = ticks.front();
        ticks.pop_front();
        pointer_ = next.pointer;
        return next.event;
    }
    shell::ClientPoint pointer_position() override {
        calls.emplace_back("pointer");
        return pointer_;
    }
    int window_dpi() override { return dpi; }
    void sleep_step(int milliseconds) override {
        calls.push_back("sleep " + std::to_string(milliseconds));
    }
    void wait_for_event() override { calls.emplace_back("wait"); }
    shell::UnsavedAnswer ask_unsaved(const shell::UnsavedQuestion& question) override {
        calls.emplace_back("question");
        questions.push_back(question);
        if (unsaved_answers.empty()) {
            return shell::UnsavedAnswer::kDiscard;
        }
        const shell::UnsavedAnswer answer = unsaved_answers.front();
        unsaved_answers.pop_front();
        return answer;
    }
    void set_unsaved_changes(bool unsaved) override { told_unsaved = unsaved; }
    PathChooser& path_chooser() override { return recording_chooser; }
    FileAccess& files() override { return memory_files; }
    void destroy_main_window() override { calls.emplace_back("destroy"); }

    // The calls since the last clear.
    std::vector<std::string> take_calls() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

private:
    // Puts the dialogs into the call record, then asks the script.
    class RecordingChooser final : public PathChooser {
    public:
        explicit RecordingChooser(ScriptedShellPlatform& owner) : owner_(owner) {}
        std::string choose_open_path(const FileDialogRequest& request) override {
            owner_.calls.emplace_back("open-dialog");
            return owner_.chooser.choose_open_path(request);
        }
        std::string choose_save_path(const FileDialogRequest& request) override {
            owner_.calls.emplace_back("save-dialog");
            return owner_.chooser.choose_save_path(request);
        }

    private:
        ScriptedShellPlatform& owner_;
    };

    shell::ClientPoint pointer_;
    RecordingChooser recording_chooser{*this};
};

}  // namespace rb::testing
