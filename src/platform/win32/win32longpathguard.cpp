#include "win32longpathguard.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <vector>

namespace rb::platform::win32 {

namespace {

constexpr UINT_PTR kSubclassId = 0x52424C50;  // "RBLP"
constexpr wchar_t kDialogClass[] = L"#32770";
constexpr std::size_t kClassNameUnits = 16;

thread_local LongPathGuard* t_guard = nullptr;
thread_local const std::wstring* t_caption = nullptr;

bool is_separator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The file dialog's name box: a combo box, or an edit field in some
// versions; none in dialogs that are no file dialog of this kind.
HWND name_box_of(HWND dialog) {
    if (HWND box = GetDlgItem(dialog, cmb13)) {
        return box;
    }
    return GetDlgItem(dialog, edt1);
}

std::wstring text_of(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring folder_of(HWND dialog) {
    const LRESULT needed = SendMessageW(dialog, CDM_GETFOLDERPATH, 0, 0);
    if (needed <= 0) {
        return {};
    }
    std::vector<wchar_t> folder(static_cast<std::size_t>(needed) + 1, L'\0');
    SendMessageW(dialog, CDM_GETFOLDERPATH, static_cast<WPARAM>(folder.size()),
                 reinterpret_cast<LPARAM>(folder.data()));
    return folder.data();
}

bool is_file_dialog(HWND window) {
    wchar_t type[kClassNameUnits] = {};
    GetClassNameW(window, type, static_cast<int>(kClassNameUnits));
    return std::wstring_view(type) == kDialogClass && name_box_of(window) != nullptr;
}

}  // namespace

std::size_t dialog_path_units(std::wstring_view typed, std::wstring_view folder) {
    if (typed.size() >= 2 && typed.front() == L'"' && typed.back() == L'"') {
        typed = typed.substr(1, typed.size() - 2);
    }
    const bool names_drive = typed.size() >= 2 && typed[1] == L':';
    if (names_drive || (!typed.empty() && is_separator(typed.front()))) {
        return typed.size();
    }
    const bool folder_ends_in_separator = !folder.empty() && is_separator(folder.back());
    return folder.size() + (folder_ends_in_separator ? 0 : 1) + typed.size();
}

LongPathGuard::LongPathGuard(std::wstring caption) : caption_(std::move(caption)) {
    if (t_guard) {
        return;  // the outer guard watches already
    }
    hook_ = SetWindowsHookExW(WH_CBT, &LongPathGuard::on_window, nullptr, GetCurrentThreadId());
    if (hook_) {
        t_guard = this;
        t_caption = &caption_;
    }
}

LongPathGuard::~LongPathGuard() {
    if (hook_) {
        UnhookWindowsHookEx(hook_);
        t_guard = nullptr;
        t_caption = nullptr;
    }
}

LRESULT CALLBACK LongPathGuard::on_window(int code, WPARAM wparam, LPARAM lparam) {
    // A dialog is complete, controls and all, by the time it is activated.
    if (code == HCBT_ACTIVATE) {
        // Again for a dialog that is already watched (activated anew after
        // a message): the same subclass is then only renewed.
        const auto window = reinterpret_cast<HWND>(wparam);
        if (is_file_dialog(window)) {
            SetWindowSubclass(window, &LongPathGuard::on_dialog, kSubclassId, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

LRESULT CALLBACK LongPathGuard::on_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam,
                                          UINT_PTR, DWORD_PTR) {
    if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
        const HWND box = name_box_of(dialog);
        const std::wstring typed = box ? text_of(box) : std::wstring();
        if (!typed.empty() && dialog_path_units(typed, folder_of(dialog)) > kMaxDialogPathUnits) {
            MessageBoxW(dialog, kPathTooLong, t_caption ? t_caption->c_str() : nullptr,
                        MB_OK | MB_ICONWARNING);
            return 0;  // the dialog stays open with the text as typed
        }
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(dialog, &LongPathGuard::on_dialog, kSubclassId);
    }
    return DefSubclassProc(dialog, message, wparam, lparam);
}

}  // namespace rb::platform::win32
