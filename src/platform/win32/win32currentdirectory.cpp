#include "win32currentdirectory.h"

#include <windows.h>

namespace rb::platform::win32 {

std::wstring current_directory() {
    // The directory may change between asking for its length and reading
    // it; ask again until it fits.
    std::wstring folder;
    DWORD needed = GetCurrentDirectoryW(0, nullptr);
    while (needed > 0) {
        folder.assign(needed, L'\0');
        const DWORD got = GetCurrentDirectoryW(needed, folder.data());
        if (got == 0) {
            return {};
        }
        if (got < needed) {
            folder.resize(got);
            return folder;
        }
        needed = got;
    }
    return {};
}

bool set_current_directory(const std::wstring& folder) {
    return !folder.empty() && SetCurrentDirectoryW(folder.c_str()) != FALSE;
}

}  // namespace rb::platform::win32
