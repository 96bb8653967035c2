// The page's calls as emscripten imports: each forwards to the page's
// script object RbPage (webpage.html) with our texts as UTF-8 in the
// program's memory. Texts the page hands back are allocated there with
// malloc and freed here.
#include "webpage.h"

#include <emscripten.h>

#include <array>
#include <cstdlib>

// clang-format off
EM_JS(void, rb_page_open_window, (const char* title, int width, int height), {
    RbPage.openWindow(UTF8ToString(title), width, height);
});
// Sets a property instead of calling a method, so the letters stay in RbPage until the next call
// replaces them.
EM_JS(void, rb_page_set_control_letters, (const char* letters), {
    RbPage.controlLetters = UTF8ToString(letters);
});
EM_JS(void, rb_page_create_control,
      (int number, int kind, int x, int y, int width, int height, const char* text), {
    RbPage.createControl(number, kind, x, y, width, height, UTF8ToString(text));
});
EM_JS(void, rb_page_set_text, (int control, const char* text), {
    RbPage.setText(control, UTF8ToString(text));
});
EM_JS(int, rb_page_text_width, (int control, const char* text), {
    return RbPage.textWidth(control, UTF8ToString(text));
});
EM_JS(int, rb_page_line_height, (int control), {
    return RbPage.lineHeight(control);
});
// rgba arrives as a byte offset into HEAPU8, with four bytes to a pixel: a 10 x 5 area spans 200
// bytes. subarray makes a view, not a copy, so it holds good only until the caller reuses the
// buffer or the program's memory grows.
EM_JS(void, rb_page_paint,
      (int control, const std::uint8_t* rgba, int left, int top, int width, int height), {
    RbPage.paint(control, HEAPU8.subarray(rgba, rgba + width * height * 4), left, top, width,
                 height);
});
EM_JS(void, rb_page_clear_canvas, (int control), {
    RbPage.clearCanvas(control);
});
EM_JS(void, rb_page_destroy_window, (), {
    RbPage.destroyWindow();
});
// The order of values is a contract with page_next_input, which reads the same five slots by
// index; a field added here needs a slot in its array too.
EM_JS(char*, rb_page_next_input, (int* fields), {
    const input = RbPage.nextInput();
    const values = [input.kind, input.a, input.b, input.c, input.d];
    for (let i = 0; i < values.length; i++) {
        // fields is a byte address while HEAP32 counts 32-bit words, hence the shift: address 1024
        // is word 256, and input.c (i = 3) lands in word 259. The | 0 makes a missing value 0 and
        // drops fractions.
        HEAP32[(fields >> 2) + i] = values[i] | 0;
    }
    return RbPage.allocateText(input.text);
});
EM_JS(int, rb_page_input_pending, (), {
    return RbPage.inputPending() ? 1 : 0;
});
// An EM_ASYNC_JS import suspends the C++ caller until the promise settles, while the browser goes
// on handling events. To the caller it looks like an ordinary blocking call, but the build needs
// emscripten's support for suspending (Asyncify or JSPI).
EM_ASYNC_JS(void, rb_page_wait_for_input, (), {
    await RbPage.waitForInput();
});
EM_ASYNC_JS(void, rb_page_yield, (), {
    await RbPage.yieldTurn();
});
EM_JS(int, rb_page_focused_button, (), {
    return RbPage.focusedButton();
});
EM_JS(void, rb_page_focus_button, (int index), {
    RbPage.focusButton(index);
});
EM_JS(void, rb_page_set_unsaved, (int unsaved), {
    RbPage.unsaved = unsaved !== 0;
});
// The five texts become script strings before ask is called, so the dialog does not depend on the
// program's memory while it waits.
EM_ASYNC_JS(int, rb_page_ask,
            (const char* title, const char* text, const char* save, const char* discard,
             const char* cancel), {
    return await RbPage.ask(UTF8ToString(title), UTF8ToString(text), UTF8ToString(save),
                            UTF8ToString(discard), UTF8ToString(cancel));
});
// The wait comes first and the allocation after it, so the text is put into the program's memory
// only once the answer is there.
EM_ASYNC_JS(char*, rb_page_choose_open_file, (const char* accept), {
    return RbPage.allocateText(await RbPage.chooseOpenFile(UTF8ToString(accept)));
});
// Not every browser has showSaveFilePicker, so the function itself is looked for rather than a
// browser name.
EM_JS(int, rb_page_has_save_picker, (), {
    return typeof window.showSaveFilePicker === "function" ? 1 : 0;
});
EM_ASYNC_JS(char*, rb_page_choose_save_file,
            (const char* suggested, const char* description, const char* accept), {
    return RbPage.allocateText(await RbPage.chooseSaveFile(
        UTF8ToString(suggested), UTF8ToString(description), UTF8ToString(accept)));
});
// A double carries whole numbers exactly up to 2^53, so lengths beyond the range of an int still
// come through.
EM_JS(double, rb_page_file_length, (const char* path), {
    return RbPage.fileLength(UTF8ToString(path));
});
// fileRead gets a view of dest itself, so what it stores there is in the caller's buffer without a
// further copy.
EM_JS(double, rb_page_file_read, (const char* path, std::uint8_t* dest, int size), {
    return RbPage.fileRead(UTF8ToString(path), HEAPU8.subarray(dest, dest + size));
});
EM_ASYNC_JS(char*, rb_page_write_file, (const char* path, const std::uint8_t* bytes, int size,
                                        int* outcome), {
    // The bytes are copied before the first wait: the program's memory may
    // grow (and move) while the write is under way.
    const copy = HEAPU8.slice(bytes, bytes + size);
    const result = await RbPage.writeFile(UTF8ToString(path), copy);
    HEAP32[outcome >> 2] = result.outcome;
    return RbPage.allocateText(result.error);
});
// clang-format on

namespace rb::platform::web {

namespace {

// A text the page allocated, or the empty text for none.
std::string take_text(char* text) {
    // A null pointer from the page arrives here as the empty text, so callers cannot tell "no
    // text" from "empty text".
    if (!text) {
        return {};
    }
    // Copied up to the first NUL before the page's block is freed. The pointer must come from
    // malloc and is dead after this call.
    std::string owned(text);
    std::free(text);
    return owned;
}

// The imports take sizes as int, so a buffer passed through here must be no longer than
// 2,147,483,647 bytes.
int length_of(std::size_t size) {
    return static_cast<int>(size);
}

}  // namespace

void page_open_window(std::string_view title, int width, int height) {
    // UTF8ToString reads up to a NUL, which a string_view need not have, so the text is copied
    // into a std::string first. That temporary lives until the call has returned; the other
    // wrappers here rely on the same.
    rb_page_open_window(std::string(title).c_str(), width, height);
}

void page_set_control_letters(std::string_view letters) {
    rb_page_set_control_letters(std::string(letters).c_str());
}

void page_create_control(int number, int kind, int x, int y, int width, int height,
                         std::string_view text) {
    rb_page_create_control(number, kind, x, y, width, height, std::string(text).c_str());
}

void page_set_text(int control, std::string_view text) {
    rb_page_set_text(control, std::string(text).c_str());
}

int page_text_width(int control, std::string_view text) {
    return rb_page_text_width(control, std::string(text).c_str());
}

int page_line_height(int control) {
    return rb_page_line_height(control);
}

// rgba must hold at least width * height * 4 bytes: its size is not passed on, and the import
// works out the extent from width and height alone.
void page_paint(int control, std::span<const std::uint8_t> rgba, int left, int top, int width,
                int height) {
    rb_page_paint(control, rgba.data(), left, top, width, height);
}

void page_clear_canvas(int control) {
    rb_page_clear_canvas(control);
}

void page_destroy_window() {
    rb_page_destroy_window();
}

PageInput page_next_input() {
    std::array<int, 5> fields{};
    PageInput input;
    // This call has to come before the reads below: it fills fields as well as returning the text.
    input.text = take_text(rb_page_next_input(fields.data()));
    input.kind = static_cast<InputKind>(fields[0]);
    input.a = fields[1];
    input.b = fields[2];
    input.c = fields[3];
    input.d = fields[4];
    return input;
}

bool page_input_pending() {
    return rb_page_input_pending() != 0;
}

void page_wait_for_input() {
    rb_page_wait_for_input();
}

void page_yield() {
    rb_page_yield();
}

int page_focused_button() {
    return rb_page_focused_button();
}

void page_focus_button(int index) {
    rb_page_focus_button(index);
}

void page_set_unsaved(bool unsaved) {
    rb_page_set_unsaved(unsaved ? 1 : 0);
}

int page_ask(std::string_view title, std::string_view text, std::string_view save,
             std::string_view discard, std::string_view cancel) {
    // The temporaries last to the end of the full expression, and so through the whole wait for
    // the answer.
    return rb_page_ask(std::string(title).c_str(), std::string(text).c_str(),
                       std::string(save).c_str(), std::string(discard).c_str(),
                       std::string(cancel).c_str());
}

std::string page_choose_open_file(std::string_view accept) {
    return take_text(rb_page_choose_open_file(std::string(accept).c_str()));
}

bool page_has_save_picker() {
    return rb_page_has_save_picker() != 0;
}

std::string page_choose_save_file(std::string_view suggested_name, std::string_view description,
                                  std::string_view accept) {
    return take_text(rb_page_choose_save_file(std::string(suggested_name).c_str(),
                                              std::string(description).c_str(),
                                              std::string(accept).c_str()));
}

// A negative length is passed on as it is; WebFileAccess::open_for_reading takes it for a missing
// file.
std::int64_t page_file_length(std::string_view path) {
    return static_cast<std::int64_t>(rb_page_file_length(std::string(path).c_str()));
}

std::int64_t page_file_read(std::string_view path, std::span<std::uint8_t> dest) {
    return static_cast<std::int64_t>(
        rb_page_file_read(std::string(path).c_str(), dest.data(), length_of(dest.size())));
}

WriteOutcome page_write_file(std::string_view path, std::span<const std::uint8_t> bytes,
                             std::string& error) {
    // The page stores into this local after its wait. That works because this function is
    // suspended meanwhile, not finished, so its stack slot still exists.
    int outcome = 0;
    // error is replaced whatever the outcome, so an earlier text in it does not survive; the
    // outcome, not an empty error, is what tells how the write went.
    error = take_text(rb_page_write_file(std::string(path).c_str(), bytes.data(),
                                         length_of(bytes.size()), &outcome));
    return static_cast<WriteOutcome>(outcome);
}

}  // namespace rb::platform::web
