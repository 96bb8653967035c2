// Keeps the file dialogs of this thread from taking a path longer than
// kMaxDialogPathUnits: while a guard lives, a file dialog whose file-name
// box holds a longer path when the user confirms it (OK, Enter) tells the
// user so and stays open; the path is never cut. The limit is the one the
// track document's dialogs promise (259 characters, MAX_PATH without its
// NUL). Wine's file dialog needs it: a typed path of 264 characters or
// more overruns its buffers and ends the program. Windows' own dialog has
// no such box where it handles long paths itself, and is left alone. One
// guard at a time per thread; nothing throws.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace rb::platform::win32 {

inline constexpr std::size_t kMaxDialogPathUnits = MAX_PATH - 1;

// What the user is told.
inline constexpr const wchar_t* kPathTooLong = L"Problem: Pfad zu lang (höchstens 259 Zeichen)";

// The length of the path the dialog would make of what the file-name box
// holds (surrounding double quotes dropped): the text itself when it names
// its drive or root, else the dialog's folder, a backslash and the text.
std::size_t dialog_path_units(std::wstring_view typed, std::wstring_view folder);

class LongPathGuard {
public:
    // caption: the title of the message box.
    explicit LongPathGuard(std::wstring caption);
    ~LongPathGuard();
    LongPathGuard(const LongPathGuard&) = delete;
    LongPathGuard& operator=(const LongPathGuard&) = delete;

private:
    static LRESULT CALLBACK on_window(int code, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK on_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR id, DWORD_PTR data);

    std::wstring caption_;
    HHOOK hook_ = nullptr;
};

}  // namespace rb::platform::win32
