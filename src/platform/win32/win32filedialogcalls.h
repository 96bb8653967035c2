// The Win32 calls behind the file dialogs, behind a small seam so that
// tests can see exactly what a dialog is given and answer for the user
// (choose a path, cancel, fail, hand back a path longer than the buffer).
// Each call has the Win32 function's contract; the real dialogs refuse a
// typed path longer than 259 characters with a message (LongPathGuard).
#pragma once

#include <windows.h>

#include <commdlg.h>

namespace rb::platform::win32 {

class FileDialogCalls {
public:
    virtual ~FileDialogCalls() = default;
    virtual BOOL open(OPENFILENAMEW& dialog) = 0;  // GetOpenFileNameW
    virtual BOOL save(OPENFILENAMEW& dialog) = 0;  // GetSaveFileNameW
    virtual DWORD extended_error() = 0;            // CommDlgExtendedError
    // MessageBoxW with an OK button and a warning sign, owned by owner.
    virtual void tell(HWND owner, const wchar_t* text, const wchar_t* caption) = 0;
};

// The real calls.
FileDialogCalls& system_file_dialog_calls();

}  // namespace rb::platform::win32
