#include "shell.h"

#include <new>
#include <ostream>

#include "dialogpaths.h"
#include "dpiscale.h"
#include "logfit.h"
#include "preview/pointertracker.h"
#include "preview/renderers.h"
#include "track/pathtext.h"

namespace rb::shell {

// The preview control and the coordinate display, as pointer tracking and
// the renderers see them.
class Shell::ControlView final : public preview::PreviewView {
public:
    explicit ControlView(ShellPlatform& platform) : platform_(platform) {}
    void show_image(const preview::Image* image) override {
        platform_.show_image(kPreviewControl, image);
    }
    void show_change(const preview::Image& image, const preview::PixelRect& changed) override {
        platform_.show_image_change(kPreviewControl, image, changed);
    }
    void set_coordinate_text(std::string_view text) override {
        platform_.set_text(kCoordinateDisplay, text);
    }

private:
    ShellPlatform& platform_;
};

std::unique_ptr<TrackDocument> Shell::make_document() {
    return std::make_unique<TrackDocument>();
}

Shell::Shell(ShellPlatform& platform, std::ostream& errors, DocumentFactory make)
    : platform_(platform),
      errors_(errors),
      make_document_(std::move(make)),
      log_([this](std::string_view) { show_log(); }),
      view_(std::make_unique<ControlView>(platform)) {}

Shell::~Shell() = default;

bool Shell::start() {
    // The colour table and the terrain palette map are constants of the
    // preview; the folder the first open dialog starts in comes first.
    dialogs_ = TrackDialogs(
        with_trailing_separator(platform_.current_directory(), platform_.path_separator()));
    try {
        document_ = make_document_();
    } catch (const std::bad_alloc&) {
        document_.reset();
    }
    if (!document_) {
        errors_ << "ringblocker: cannot allocate the track buffer\n";
        return false;
    }
    caption_font_ = platform_.create_caption_font();
    if (!platform_.open_main_window(kMainWindow)) {
        errors_ << "ringblocker: cannot open the main window\n";
        return false;
    }
    for (const ControlSpec& control : kControls) {
        platform_.create_control(control);
    }
    log_.add_message(kReady);
    return true;
}

void Shell::show_log() {
    // One line per message, cut to the display's width in its own font.
    const TextMeasure measure{
        [this](std::string_view text) { return platform_.text_width(kLogDisplay, text); },
        platform_.line_height(kLogDisplay)};
    // The display as the window shows it: grown with the screen's density,
    // as the backend's font and its measures are.
    const Rect display = scaled_rect(kControls[0].rect, platform_.window_dpi());
    static_assert(kControls[0].number == kLogDisplay);
    platform_.set_text(kLogDisplay, fit_log(log_.lines(), measure, display.width, display.height));
}

std::string Shell::unsaved_question(std::string_view name) {
    return "Änderungen an " + std::string(name) + " speichern?";
}

bool Shell::has_unsaved_changes() const {
    return document_ && document_->has_track() && saved_marks_ != preview_.marks_in_place;
}

bool Shell::may_drop_changes() {
    if (!has_unsaved_changes()) {
        return true;
    }
    const std::string name = pathtext::file_part(document_->loaded_path(), document_->path_style());
    const UnsavedAnswer answer = platform_.ask_unsaved(
        {kMainWindow.title, unsaved_question(name), kSaveAnswer, kDiscardAnswer, kCancelAnswer});
    switch (answer) {
        case UnsavedAnswer::kSave:
            save_track();
            return !has_unsaved_changes();
        case UnsavedAnswer::kDiscard:
            return true;
        case UnsavedAnswer::kCancel:
            break;
    }
    return false;
}

bool Shell::step() {
    const PolledEvent event = platform_.poll_event();
    // A close request that the user takes back keeps the loop going; the
    // tracking step runs either way.
    const bool closing = event.number == kEventCloseRequest && may_drop_changes();
    if (event.number == kEventControl) {
        dispatch(event);
    } else if (event.number == kEventKey) {
        key(event);
    } else if (event.number == kEventDrop && event.type == kDropRefused) {
        // Nothing is asked and nothing changes but the log.
        log_.add_message(kNotLocalFile);
    } else if (event.number == kEventDrop) {
        load_path(event.path);
    } else if (event.number == kEventUndo) {
        preview::undo_placement(preview_, *document_, view_.get());
    } else if (event.number == kEventRedo) {
        preview::redo_placement(preview_, *document_, log_, view_.get());
    } else if (event.number == kEventOpenKey) {
        open_track(std::nullopt);  // as the load button
    } else if (event.number == kEventSaveAsKey) {
        save_track();  // as the save button
    } else if (event.number == kEventSaveKey) {
        save_track(true);
    }
    const ClientPoint pointer =
        keyboard_.follow(layout_point(platform_.pointer_position(), platform_.window_dpi()));
    preview::pointer_tracking_step(pointer.x, pointer.y, preview_, *view_);
    platform_.set_unsaved_changes(has_unsaved_changes());
    if (closing) {
        return false;
    }
    pause(event.number == kEventNone && last_pointer_ == pointer);
    last_pointer_ = pointer;
    return true;
}

void Shell::pause(bool quiet) {
    // The tracking step after an event may leave work for the next one (a
    // display copied whole, say); a second quiet iteration in a row has
    // drawn all there is to draw for a pointer that stays where it is.
    quiet_steps_ = quiet ? quiet_steps_ + 1 : 0;
    if (quiet_steps_ >= kQuietStepsBeforeWaiting) {
        platform_.wait_for_event();
    } else {
        platform_.sleep_step(kSleepMilliseconds);
    }
}

void Shell::dispatch(const PolledEvent& event) {
    switch (event.control) {
        case kLoadButton:
            open_track(std::nullopt);
            break;
        case kSaveButton:
            save_track();
            break;
        case kPreviewControl:
            if (event.type == kTypeClick) {
                // Where the button went down, whatever the pointer did
                // since, as the image pixel under it.
                const int dpi = platform_.window_dpi();
                place(image_pixel(event.x, dpi), image_pixel(event.y, dpi));
            }
            break;
        default:
            break;
    }
}

void Shell::key(const PolledEvent& event) {
    // Only while a track is shown: there is no disk to move before.
    if (!preview_.base_image) {
        return;
    }
    if (KeyboardPlacement::is_arrow(event.type)) {
        keyboard_.arrow(event.type, event.shift);
    } else if (event.type == kKeyReturn) {
        // Exactly a click on the pixel the last step showed the disk at.
        place(preview_.tracked_x, preview_.tracked_y);
    }
}

void Shell::place(int px, int py) {
    const std::size_t in_place = preview_.marks_in_place;
    if (preview::place_round_office_block_at(preview_, *document_, px, py, log_, view_.get()) &&
        saved_marks_ && *saved_marks_ > in_place) {
        // The saved state lay among the blocks that could have been redone.
        saved_marks_.reset();
    }
}

void Shell::save_track(bool again) {
    PathChooser& chooser = platform_.path_chooser();
    FileAccess& files = platform_.files();
    if (again ? dialogs_.save_again(*document_, chooser, files, log_)
              : dialogs_.save(*document_, chooser, files, log_)) {
        saved_marks_ = preview_.marks_in_place;
    }
}

void Shell::load_path(const std::string& path) {
    // Spelt as the open dialog spells it, so that the save dialog starts
    // in its folder and proposes its name as for the same choice there.
    open_track(platform_.dialog_spelling(path));
}

void Shell::open_track(const std::optional<std::string>& given) {
    // Every load passes here (the load button, the command line, a drop):
    // first the question about unsaved blocks, then the dialog or the path.
    if (!may_drop_changes()) {
        return;
    }
    const bool loaded =
        given ? dialogs_.load_path(*document_, *given, platform_.files(), log_)
              : dialogs_.load(*document_, platform_.path_chooser(), platform_.files(), log_);
    if (!loaded) {
        // Refused or cancelled: the shown track stays, with its marks.
        return;
    }
    keyboard_.reset();
    preview::TextDrawer& font =
        caption_font_ ? *caption_font_ : static_cast<preview::TextDrawer&>(no_caption_font_);
    preview::render_track(*document_, preview_, font,
                          [this](const preview::Image* image) { view_->show_image(image); });
    preview::start_history(preview_);
    saved_marks_ = 0;
}

int Shell::shut_down() {
    // The control must not keep an image that is about to go.
    platform_.show_image(kPreviewControl, nullptr);
    preview_.base_image.reset();
    preview_.display_image.reset();
    platform_.destroy_main_window();
    caption_font_.reset();
    return kExitOk;
}

int Shell::run(const std::optional<std::string>& start_path) {
    if (!start()) {
        return kExitStartFailed;
    }
    if (start_path) {
        load_path(*start_path);
    }
    while (step()) {
    }
    return shut_down();
}

}  // namespace rb::shell
