#include "win32questionbox.h"

#include <commctrl.h>

#include <iterator>
#include <string>

#include "win32text.h"

namespace rb::platform::win32 {

namespace {

constexpr int kSaveButton = 100;
constexpr int kDiscardButton = 101;

using TaskDialogIndirectCall = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// Only the version 6 common controls have task dialogs, and the program's
// manifest asks for them; looked up rather than imported so that a program
// without that manifest still starts.
TaskDialogIndirectCall task_dialog() {
    HMODULE controls = GetModuleHandleW(L"comctl32.dll");
    if (!controls) {
        return nullptr;
    }
    // Through the one function type that converts to any other unwarned.
    using AnyCall = void (*)();
    return reinterpret_cast<TaskDialogIndirectCall>(
        reinterpret_cast<AnyCall>(GetProcAddress(controls, "TaskDialogIndirect")));
}

}  // namespace

shell::UnsavedAnswer ask_unsaved(HWND owner, const shell::UnsavedQuestion& question) {
    const TaskDialogIndirectCall show = task_dialog();
    if (!show) {
        return shell::UnsavedAnswer::kCancel;
    }
    const std::wstring title = to_utf16_lossy(question.title);
    const std::wstring text = to_utf16_lossy(question.text);
    const std::wstring save = to_utf16_lossy(question.save);
    const std::wstring discard = to_utf16_lossy(question.discard);
    const std::wstring cancel = to_utf16_lossy(question.cancel);
    const TASKDIALOG_BUTTON buttons[] = {
        {kSaveButton, save.c_str()},
        {kDiscardButton, discard.c_str()},
        // Escape and the close box answer IDCANCEL: the cancel button.
        {IDCANCEL, cancel.c_str()},
    };
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = title.c_str();
    config.pszMainInstruction = text.c_str();
    config.cButtons = static_cast<UINT>(std::size(buttons));
    config.pButtons = buttons;
    config.nDefaultButton = kSaveButton;
    int chosen = IDCANCEL;
    if (FAILED(show(&config, &chosen, nullptr, nullptr))) {
        return shell::UnsavedAnswer::kCancel;
    }
    if (chosen == kSaveButton) {
        return shell::UnsavedAnswer::kSave;
    }
    if (chosen == kDiscardButton) {
        return shell::UnsavedAnswer::kDiscard;
    }
    return shell::UnsavedAnswer::kCancel;
}

}  // namespace rb::platform::win32
