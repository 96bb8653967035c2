#include "webshellplatform.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/captiontext.h"
#include "shell/controlinput.h"
#include "shell/eventqueue.h"
#include "shell/focuscycle.h"
#include "shell/shortcutkeys.h"
#include "webfileaccess.h"
#include "webpage.h"
#include "webpathchooser.h"

namespace rb::platform::web {

namespace {

// What a poll reports for input that gave no event (a motion, a press that
// is not yet a click): a number no event has, as the other backends'.
constexpr int kInputTraffic = 0x8000;
// The page's drag distance: a browser has none of its own; the rectangle
// of the system most of our users have (4 x 4 pixels).
constexpr shell::DragDistance kDragDistance{shell::DragDistance::Shape::kRectangle, 4, 4};
constexpr int kPushButtons = 2;

// The letters of the shell's shortcuts, for the page to keep from the
// browser.
std::string shortcut_letters() {
    std::string letters;
    for (const shell::Shortcut& shortcut : shell::kShortcuts) {
        if (letters.find(shortcut.letter) == std::string::npos) {
            letters += shortcut.letter;
        }
    }
    return letters;
}
constexpr int kBytesPerPixel = 4;

int page_kind(shell::ControlKind kind) {
    switch (kind) {
        case shell::ControlKind::kStaticText:
            return 0;
        case shell::ControlKind::kImage:
            return 1;
        case shell::ControlKind::kPushButton:
            return 2;
    }
    return 0;
}

shell::PointerButton pointer_button(int page_button) {
    switch (page_button) {
        case 0:
            return shell::PointerButton::kLeft;
        case 1:
            return shell::PointerButton::kRight;
        default:
            return shell::PointerButton::kOther;
    }
}

// The part of the image inside changed as RGBA bytes, as a canvas takes
// them (the image's words are 0xFFRRGGBB).
std::vector<std::uint8_t> rgba_of(const preview::Image& image, const preview::PixelRect& part) {
    const int width = part.right - part.left + 1;
    const int height = part.bottom - part.top + 1;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height) * kBytesPerPixel);
    std::size_t at = 0;
    for (int y = part.top; y <= part.bottom; ++y) {
        for (int x = part.left; x <= part.right; ++x) {
            const std::uint32_t word = image.pixel(x, y);
            rgba[at++] = static_cast<std::uint8_t>(word >> 16);
            rgba[at++] = static_cast<std::uint8_t>(word >> 8);
            rgba[at++] = static_cast<std::uint8_t>(word);
            rgba[at++] = 0xFF;
        }
    }
    return rgba;
}

}  // namespace

struct WebShellPlatform::Impl {
    shell::EventQueue events;
    shell::ControlInput preview_input{shell::kPreviewControl, events};
    shell::PressPairing pairing;
    std::optional<shell::Rect> preview_rect;
    shell::Rect client_area;
    shell::ClientPoint pointer;
    bool window_open = false;
    WebPathChooser chooser{pairing};
    WebFileAccess files;

    // One page input turned into the shell's events (or into the pointer).
    void take(const PageInput& input);
};

void WebShellPlatform::Impl::take(const PageInput& input) {
    const shell::Rect preview = preview_rect.value_or(shell::Rect{});
    switch (input.kind) {
        case InputKind::kNone:
            break;
        case InputKind::kMove: {
            // The page reports motions anywhere in it: -1 outside the window.
            pointer = client_area.contains(input.a, input.b) ? shell::ClientPoint{input.a, input.b}
                                                             : shell::ClientPoint{};
            // The canvas keeps the pointer while a press is held, also
            // outside it.
            if (preview.contains(input.a, input.b) || preview_input.holds_pointer()) {
                preview_input.move(input.a - preview.x, input.b - preview.y, input.c != 0,
                                   kDragDistance);
            }
            break;
        }
        case InputKind::kLeave:
            pointer = {};
            break;
        case InputKind::kPress:
            if (input.d != 0 && pairing.second_press(shell::kPreviewControl)) {
                preview_input.double_press(pointer_button(input.a), input.b, input.c);
            } else {
                pairing.first_press(shell::kPreviewControl);
                preview_input.press(pointer_button(input.a), input.b, input.c);
            }
            break;
        case InputKind::kRelease:
            preview_input.release(pointer_button(input.a));
            break;
        case InputKind::kCaptureLost:
            preview_input.capture_lost();
            break;
        case InputKind::kButton:
            // The second press of a double click presses nothing, when
            // it is one; a key's press has no count.
            if (input.d > 0 && input.d % 2 == 0 && pairing.second_press(input.a)) {
                break;
            }
            if (input.d > 0) {
                pairing.first_press(input.a);
            }
            events.push_control(input.a, shell::kTypeClick);
            break;
        case InputKind::kKey:
            events.push_key(input.a, input.d != 0);
            break;
        case InputKind::kControlLetter:
            if (const auto event =
                    shell::shortcut_event(static_cast<char>(input.a), input.d != 0)) {
                events.push({*event});
            }
            break;
        case InputKind::kDrop:
            events.push_drop(input.text);
            break;
        case InputKind::kTab: {
            const int focused = page_focused_button();
            const auto from = focused >= 0 ? std::optional<std::size_t>(focused) : std::nullopt;
            if (const auto target = shell::next_focus(from, kPushButtons, input.d == 0)) {
                page_focus_button(static_cast<int>(*target));
            }
            break;
        }
    }
}

WebShellPlatform::WebShellPlatform() : impl_(std::make_unique<Impl>()) {}

WebShellPlatform::~WebShellPlatform() = default;

std::string WebShellPlatform::current_directory() {
    return "/";
}

char WebShellPlatform::path_separator() const {
    return '/';
}

std::unique_ptr<preview::TextDrawer> WebShellPlatform::create_caption_font() {
    return open_caption_text();
}

bool WebShellPlatform::open_main_window(const shell::WindowSpec& spec) {
    page_open_window(spec.title, spec.client_width, spec.client_height);
    impl_->window_open = true;
    impl_->client_area = {0, 0, spec.client_width, spec.client_height};
    page_set_control_letters(shortcut_letters());
    return true;
}

void WebShellPlatform::create_control(const shell::ControlSpec& spec) {
    if (!impl_->window_open) {
        return;
    }
    if (spec.kind == shell::ControlKind::kImage) {
        impl_->preview_rect = spec.rect;
    }
    page_create_control(spec.number, page_kind(spec.kind), spec.rect.x, spec.rect.y,
                        spec.rect.width, spec.rect.height, spec.text);
}

void WebShellPlatform::set_text(int control, std::string_view text) {
    page_set_text(control, text);
}

int WebShellPlatform::text_width(int control, std::string_view text) {
    return page_text_width(control, text);
}

int WebShellPlatform::line_height(int control) {
    return std::max(1, page_line_height(control));
}

void WebShellPlatform::show_image(int control, const preview::Image* image) {
    if (!image) {
        page_clear_canvas(control);
        return;
    }
    show_image_change(control, *image, {0, 0, image->width() - 1, image->height() - 1});
}

void WebShellPlatform::show_image_change(int control, const preview::Image& image,
                                         const preview::PixelRect& changed) {
    const preview::PixelRect part{std::max(changed.left, 0), std::max(changed.top, 0),
                                  std::min(changed.right, image.width() - 1),
                                  std::min(changed.bottom, image.height() - 1)};
    if (part.empty()) {
        return;
    }
    page_paint(control, rgba_of(image, part), part.left, part.top, part.right - part.left + 1,
               part.bottom - part.top + 1);
}

shell::PolledEvent WebShellPlatform::poll_event() {
    const PageInput input = page_next_input();
    impl_->take(input);
    const bool delivered = input.kind != InputKind::kNone;
    if (auto queued = impl_->events.pop()) {
        return *queued;
    }
    return delivered ? shell::PolledEvent{kInputTraffic} : shell::PolledEvent{};
}

shell::ClientPoint WebShellPlatform::pointer_position() {
    return impl_->pointer;
}

void WebShellPlatform::sleep_step(int) {
    // The browser's event loop paces the steps: one turn of it, so that the
    // page paints and takes its input in between.
    page_yield();
}

void WebShellPlatform::wait_for_event() {
    // Nothing can change without the page's next input: the page sleeps
    // until it comes, unless one is already there.
    if (impl_->events.empty() && !page_input_pending()) {
        page_wait_for_input();
    }
}

shell::UnsavedAnswer WebShellPlatform::ask_unsaved(const shell::UnsavedQuestion& question) {
    impl_->pairing.dialog_shown();
    switch (
        page_ask(question.title, question.text, question.save, question.discard, question.cancel)) {
        case 0:
            return shell::UnsavedAnswer::kSave;
        case 1:
            return shell::UnsavedAnswer::kDiscard;
        default:
            return shell::UnsavedAnswer::kCancel;
    }
}

void WebShellPlatform::set_unsaved_changes(bool unsaved) {
    page_set_unsaved(unsaved);
}

PathChooser& WebShellPlatform::path_chooser() {
    return impl_->chooser;
}

FileAccess& WebShellPlatform::files() {
    return impl_->files;
}

void WebShellPlatform::destroy_main_window() {
    page_destroy_window();
    impl_->window_open = false;
    impl_->preview_rect.reset();
    impl_->events.clear();
}

}  // namespace rb::platform::web
