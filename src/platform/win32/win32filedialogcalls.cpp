/*
 * Runs the system's open and save dialogs, each with a LongPathGuard in place for as long as the
 * dialog is up.
 */
#include "win32filedialogcalls.h"

#include "win32longpathguard.h"

namespace rb::platform::win32 {

namespace {

class SystemFileDialogCalls final : public FileDialogCalls {
public:
    BOOL open(OPENFILENAMEW& dialog) override {
        // The guard needs a name: a temporary would be gone before the dialog opens. A null title,
        // which means the system's default one, reaches it as empty text.
        const LongPathGuard guard(dialog.lpstrTitle ? dialog.lpstrTitle : L"");
        return GetOpenFileNameW(&dialog);
    }
    BOOL save(OPENFILENAMEW& dialog) override {
        const LongPathGuard guard(dialog.lpstrTitle ? dialog.lpstrTitle : L"");
        return GetSaveFileNameW(&dialog);
    }
    DWORD extended_error() override { return CommDlgExtendedError(); }
    void tell(HWND owner, const wchar_t* text, const wchar_t* caption) override {
        MessageBoxW(owner, text, caption, MB_OK | MB_ICONWARNING);
    }
};

}  // namespace

FileDialogCalls& system_file_dialog_calls() {
    static SystemFileDialogCalls calls;
    return calls;
}

}  // namespace rb::platform::win32
