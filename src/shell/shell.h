// The application shell: start-up, the one track document, the dialogs in
// front of it, the preview state and the status log, the event loop with its dispatch, and
// shutdown. Problems of the track reach the user only through the status
// log; start() alone reports to the error stream, when the track buffer
// cannot be allocated or the main window cannot be opened.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "keyboardplacement.h"
#include "preview/preview.h"
#include "preview/previewview.h"
#include "preview/textdrawer.h"
#include "shellplatform.h"
#include "statuslog.h"
#include "track/trackdocument.h"
#include "trackdialogs.h"

namespace rb::shell {

class Shell {
public:
    static constexpr int kSleepMilliseconds = 5;
    // Iterations in a row without an event and with the pointer unmoved
    // before the loop waits for the window system instead of sleeping.
    static constexpr int kQuietStepsBeforeWaiting = 2;
    static constexpr int kExitOk = 0;
    static constexpr int kExitStartFailed = 1;
    static constexpr std::string_view kReady = "ready...";
    // A drop that names no local file (another machine's, or named badly).
    static constexpr std::string_view kNotLocalFile = "Problem: keine lokale Datei";
    static constexpr std::string_view kSaveAnswer = "Speichern";
    static constexpr std::string_view kDiscardAnswer = "Nicht speichern";
    static constexpr std::string_view kCancelAnswer = "Abbrechen";
    // "Änderungen an NAME speichern?"
    static std::string unsaved_question(std::string_view name);

    // Makes the track document over its buffer; may throw std::bad_alloc.
    using DocumentFactory = std::function<std::unique_ptr<TrackDocument>()>;
    static std::unique_ptr<TrackDocument> make_document();

    Shell(ShellPlatform& platform, std::ostream& errors,
          DocumentFactory make = &Shell::make_document);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Start-up up to the first poll. False, with a message on the error
    // stream, when the buffer or the window is not to be had.
    bool start();
    // One loop iteration: poll, dispatch, pointer tracking, then the pause
    // before the next: a 5 ms sleep, or, once two iterations in a row found
    // no event and the pointer where it was (resting, or outside the
    // window), a wait for the window system's next event, as nothing can
    // change until one comes. False once it has handled the close request
    // (without a pause).
    bool step();
    // Releases the images, the window and the caption font; the exit status.
    int shut_down();
    // start(), the track named on the command line if any (load_path),
    // step() until the close request, shut_down().
    int run(const std::optional<std::string>& start_path = std::nullopt);

    // Loads a track from a path as a choice in the open dialog does, and
    // shows it when it passes: the command line's path and a dropped file.
    void load_path(const std::string& path);

    const TrackDocument& document() const { return *document_; }
    const preview::Preview& preview() const { return preview_; }
    const StatusLog& log() const { return log_; }
    const TrackDialogs& dialogs() const { return dialogs_; }
    // Whether the track differs from what was last loaded or saved: blocks
    // placed or undone since, and not undone or redone back to it.
    bool has_unsaved_changes() const;

private:
    class ControlView;

    void dispatch(const PolledEvent& event);
    // The pause after an iteration; quiet when it found no event and the
    // pointer where the last one saw it.
    void pause(bool quiet);
    void key(const PolledEvent& event);
    // Every load: from the open dialog (no path given) or from a path.
    void open_track(const std::optional<std::string>& given);
    void show_log();
    // Places a block at this preview pixel (nothing off the map).
    void place(int px, int py);
    // The save dialog (the save button, Ctrl+Shift+S), or again to the
    // last-saved path without one (Ctrl+S).
    void save_track(bool again = false);
    // Asks before unsaved blocks would be dropped; true when the close or
    // load may go on (nothing unsaved, saved, or not to be saved).
    bool may_drop_changes();

    ShellPlatform& platform_;
    std::ostream& errors_;
    DocumentFactory make_document_;
    std::unique_ptr<TrackDocument> document_;
    preview::Preview preview_;
    std::unique_ptr<preview::TextDrawer> caption_font_;
    preview::NoTextDrawer no_caption_font_;
    StatusLog log_;
    TrackDialogs dialogs_{{}};
    KeyboardPlacement keyboard_;
    std::unique_ptr<ControlView> view_;
    // The pointer the last tracking step saw, and how many iterations in a
    // row found no event and the pointer there.
    std::optional<ClientPoint> last_pointer_;
    int quiet_steps_ = 0;
    // How many placed blocks were in the track when it was last loaded or
    // saved; none once that state can no longer be reached by undo or redo.
    std::optional<std::size_t> saved_marks_ = 0;
};

}  // namespace rb::shell
