/*
 * Asks the system for the text of an error code, cuts the line break and full stop from its end,
 * and falls back to the bare number.
 */
#include "win32error.h"

#include <windows.h>

#include "win32text.h"

namespace rb::platform::win32 {

namespace {

constexpr DWORD kMessageCapacity = 512;

}  // namespace

std::string system_error_text(unsigned long code) {
    wchar_t buffer[kMessageCapacity] = {};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, buffer, kMessageCapacity, nullptr);
    // A failed lookup gives length 0, so it ends in the numbered text too.
    std::wstring text(buffer, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                             text.back() == L'.')) {
        text.pop_back();
    }
    if (text.empty()) {
        return "error " + std::to_string(code);
    }
    return to_utf8(text);
}

}  // namespace rb::platform::win32
