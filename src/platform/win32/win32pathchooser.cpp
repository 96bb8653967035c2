#include "win32pathchooser.h"

#include <cderr.h>

#include <cwchar>
#include <optional>
#include <vector>

#include "win32currentdirectory.h"
#include "win32dialogstart.h"
#include "win32text.h"

namespace rb::platform::win32 {

namespace {

constexpr DWORD kFirstFilterEntry = 1;

}  // namespace

std::string Win32PathChooser::choose_open_path(const FileDialogRequest& request) {
    return choose(request, false);
}

std::string Win32PathChooser::choose_save_path(const FileDialogRequest& request) {
    return choose(request, true);
}

std::string Win32PathChooser::choose(const FileDialogRequest& request, bool saving) {
    const DialogStart start = split_initial_path(request.initial_path);
    const std::wstring title = to_utf16_lossy(request.title);
    const std::wstring filter = filter_text(to_utf16_lossy(request.filter_description),
                                            to_utf16_lossy(request.filter_pattern));
    // A folder or name that is not well-formed UTF-8 names nothing on
    // disk: the dialog then starts in the default folder or with an empty
    // box rather than somewhere else.
    const std::optional<std::wstring> folder =
        start.folder.empty() ? std::nullopt : to_utf16(start.folder);
    const std::optional<std::wstring> name = to_utf16(start.file_name);

    std::vector<wchar_t> path(kPathUnits, L'\0');
    if (name && name->size() < path.size()) {
        name->copy(path.data(), name->size());
    }
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = kFirstFilterEntry;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrInitialDir = folder ? folder->c_str() : nullptr;
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = saving ? kSaveFlags : kFlags;

    const std::wstring directory_before = current_directory();
    const BOOL chosen = saving ? calls_.save(dialog) : calls_.open(dialog);
    const DWORD error = chosen ? 0 : calls_.extended_error();
    if (current_directory() != directory_before) {
        set_current_directory(directory_before);
    }
    if (!chosen) {
        if (error == FNERR_BUFFERTOOSMALL) {
            calls_.tell(owner_, kTooLong, title.c_str());
        }
        return {};  // cancelled, or the dialog failed
    }
    const std::size_t length = wcsnlen(path.data(), path.size());
    if (length == path.size()) {
        // No terminating NUL: what the buffer holds is a cut path.
        calls_.tell(owner_, kTooLong, title.c_str());
        return {};
    }
    return to_utf8(std::wstring_view(path.data(), length));
}

}  // namespace rb::platform::win32
