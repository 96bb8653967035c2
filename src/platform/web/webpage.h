// The calls into the page's own script (webpage.html) that the web backend
// is made of: the window area and its elements, painting the canvas, the
// input the page's handlers queued in arrival order, the question box, the
// pickers and the files the page holds. The asynchronous ones (marked)
// return to the browser's event loop while they wait and resume the
// program where it stopped (emscripten's Asyncify); nothing blocks the
// page. No call throws; a failure comes back as the value said.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rb::platform::web {

// One input of the page, as its handlers queued it.
enum class InputKind {
    kNone = 0,
    kMove = 1,            // a, b: client position; c: left button held
    kLeave = 2,           // the pointer left the window area
    kPress = 3,           // a: button (0 left, 1 right, 2 other); b, c: canvas position; d: double
    kRelease = 4,         // a: button
    kCaptureLost = 5,     // the page lost the pointer while a button was down
    kButton = 6,          // a: the push button's control number; d: the click's count (0: a key)
    kKey = 7,             // a: the shell's key; d: Shift
    kDrop = 10,           // text: the dropped file's path in the page's files
    kTab = 11,            // d: Shift (backward)
    kControlLetter = 12,  // a: the letter ('A' to 'Z') pressed with Ctrl; d: Shift
};

struct PageInput {
    InputKind kind = InputKind::kNone;
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    std::string text;
};

void page_open_window(std::string_view title, int width, int height);
// The letters that are shortcuts with Ctrl (and Shift): the page queues
// them and keeps them from the browser.
void page_set_control_letters(std::string_view letters);
// kind: 0 static text, 1 image (a canvas), 2 push button.
void page_create_control(int number, int kind, int x, int y, int width, int height,
                         std::string_view text);
void page_set_text(int control, std::string_view text);
int page_text_width(int control, std::string_view text);
int page_line_height(int control);
// Paints rgba (width x height pixels, 4 bytes each) at (left, top) of the canvas.
void page_paint(int control, std::span<const std::uint8_t> rgba, int left, int top, int width,
                int height);
void page_clear_canvas(int control);
void page_destroy_window();

// The oldest queued input, or kNone (nothing queued, or a drop whose file
// is still being read: the inputs behind it wait for it).
PageInput page_next_input();
bool page_input_pending();
// Asynchronous: until the page queues input.
void page_wait_for_input();
// Asynchronous: one turn of the browser's event loop (it paints, its
// handlers run).
void page_yield();

// The index of the focused push button in creation order, or -1.
int page_focused_button();
void page_focus_button(int index);
void page_set_unsaved(bool unsaved);

// Asynchronous: the question as a modal element; 0 save, 1 discard, 2 cancel.
int page_ask(std::string_view title, std::string_view text, std::string_view save,
             std::string_view discard, std::string_view cancel);

// Asynchronous: the browser's file picker; the picked file's path in the
// page's files, or the empty text for a cancel.
std::string page_choose_open_file(std::string_view accept);
// Whether the browser has a save picker (else a save is a download).
bool page_has_save_picker();
// Asynchronous: the save picker proposing the name where the browser has
// one (the path of its file, or empty for a cancel); elsewhere the path
// of a download of that name, without asking.
std::string page_choose_save_file(std::string_view suggested_name, std::string_view description,
                                  std::string_view accept);

// A file the page holds: its length, or -1 when there is none.
std::int64_t page_file_length(std::string_view path);
// Copies up to dest.size() bytes from its start; the number copied, or -1.
std::int64_t page_file_read(std::string_view path, std::span<std::uint8_t> dest);

enum class WriteOutcome { kWritten, kHandedOver, kFailed };
// Asynchronous: writes the bytes into the file the save picker chose for
// path (complete once the browser has closed the write), or offers them as
// a download named after path's file part; error says why not.
WriteOutcome page_write_file(std::string_view path, std::span<const std::uint8_t> bytes,
                             std::string& error);

}  // namespace rb::platform::web
