/*
 * Turns UTF-8 paths into the wide spelling for the system's file calls, or into absolute UTF-8
 * text. Both conversions go through full_path_of; to_system_path then adds a prefix and reports a
 * failure in the error field, while full_path_text falls back to the text it was given. No state
 * is kept here, but a relative path resolves against the process's current directory, so the same
 * text can give another result once that changes.
 */
#include "win32path.h"

#include <windows.h>

#include "win32error.h"
#include "win32text.h"

namespace rb::platform::win32 {

namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kExtendedUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kUncPrefix = L"\\\\";

SystemPath refused(std::string why) {
    return {{}, std::move(why)};
}

std::string too_long() {
    return "the path is longer than " + std::to_string(kMaxSystemPathUnits) +
           " characters, the most Windows allows";
}

// GetFullPathNameW: absolute, backslashes, "." and ".." gone.
SystemPath full_path_of(const std::wstring& wide) {
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return refused(system_error_text(GetLastError()));
    }
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    // The first call counts the terminating NUL, a successful second one does not: C:\a gives 5,
    // then 4. A length of needed or more means the result grew between the calls and was not
    // written.
    if (length == 0 || length >= needed) {
        return refused(length == 0 ? system_error_text(GetLastError()) : too_long());
    }
    full.resize(length);
    return {full, {}};
}

}  // namespace

std::string full_path_text(std::string_view utf8_path) {
    const auto wide = to_utf16(utf8_path);
    if (utf8_path.empty() || !wide || wide->find(L'\0') != std::wstring::npos ||
        wide->size() > kMaxSystemPathUnits || wide->starts_with(kExtendedPrefix) ||
        wide->starts_with(kDevicePrefix)) {
        return std::string(utf8_path);
    }
    const SystemPath full = full_path_of(*wide);
    return full.path.empty() ? std::string(utf8_path) : to_utf8(full.path);
}

SystemPath to_system_path(std::string_view utf8_path) {
    if (utf8_path.empty()) {
        return refused("no file name");
    }
    const auto wide = to_utf16(utf8_path);
    if (!wide) {
        return refused("the name is not valid UTF-8 text");
    }
    // The system call reads up to the first zero, so a name holding one would silently become a
    // shorter path.
    if (wide->find(L'\0') != std::wstring::npos) {
        return refused("the name holds a zero character");
    }
    if (wide->size() > kMaxSystemPathUnits) {
        return refused(too_long());
    }
    if (wide->starts_with(kExtendedPrefix) || wide->starts_with(kDevicePrefix)) {
        return {*wide, {}};  // already the system's own spelling
    }
    const SystemPath made = full_path_of(*wide);
    if (made.path.empty()) {
        return made;
    }
    const std::wstring& full = made.path;
    // Tested before the UNC prefix, which a device path also starts with.
    if (full.starts_with(kDevicePrefix)) {
        return {full, {}};  // NUL, CON, COM1, ...: the device itself
    }
    std::wstring extended;
    if (full.starts_with(kUncPrefix)) {
        // \\server\share becomes \\?\UNC\server\share: two units go, eight come.
        extended = std::wstring(kExtendedUncPrefix) + full.substr(kUncPrefix.size());
    } else {
        extended = std::wstring(kExtendedPrefix) + full;
    }
    // Checked again because the prefix adds four or six units: 32,765 plus 4 is over the limit.
    if (extended.size() > kMaxSystemPathUnits) {
        return refused(too_long());
    }
    return {extended, {}};
}

std::wstring folder_of(const std::wstring& system_path) {
    const auto slash = system_path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : system_path.substr(0, slash + 1);
}

}  // namespace rb::platform::win32
