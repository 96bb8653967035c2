#include "win32fileaccess.h"

#include <algorithm>
#include <atomic>

#include "platform/nativefiles.h"
#include "win32error.h"
#include "win32path.h"

namespace rb::platform::win32 {

namespace {

// One WriteFile or ReadFile moves at most this much, well inside a DWORD.
constexpr std::size_t kMaxChunk = 1U << 24U;
// Attempts at a temporary name nobody else holds.
constexpr int kTempNameAttempts = 100;
// The attributes a user sets on a file, which a replaced file keeps.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::string last_error_text() {
    return system_error_text(GetLastError());
}

class Win32ReadableFile final : public ReadableFile {
public:
    Win32ReadableFile(FileCalls& calls, HANDLE file, std::uint64_t length)
        : calls_(calls), file_(file), length_(length) {}
    ~Win32ReadableFile() override { calls_.close(file_); }
    Win32ReadableFile(const Win32ReadableFile&) = delete;
    Win32ReadableFile& operator=(const Win32ReadableFile&) = delete;

    std::uint64_t length() override { return length_; }

    std::int64_t read_from_start(std::span<std::uint8_t> dest) override {
        if (!calls_.seek_to_start(file_)) {
            return -1;
        }
        std::size_t total = 0;
        while (total < dest.size()) {
            const auto want = static_cast<DWORD>(std::min(dest.size() - total, kMaxChunk));
            DWORD got = 0;
            if (!calls_.read(file_, dest.data() + total, want, &got)) {
                return -1;
            }
            if (got == 0) {
                break;  // the end of the file
            }
            total += got;
        }
        return static_cast<std::int64_t>(total);
    }

private:
    FileCalls& calls_;
    HANDLE file_;
    std::uint64_t length_;
};

// A name in folder for a file of ours: the prefix, this process and a
// counter, then the ending.
std::wstring our_name(const std::wstring& folder, const wchar_t* ending) {
    static std::atomic<unsigned> counter{0};
    return folder + Win32FileAccess::kTempPrefix + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(counter++) + ending;
}

// A name in folder that no file has yet, created empty and open for
// writing; INVALID_HANDLE_VALUE with the last error set when none can be.
HANDLE create_temp_file(FileCalls& calls, const std::wstring& folder, std::wstring& name) {
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        name = our_name(folder, L".tmp");
        const HANDLE file =
            calls.create_file(name.c_str(), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// A name in folder that no file has: where ReplaceFileW puts the old
// contents of the target until the new ones are in place.
std::wstring free_backup_name(FileCalls& calls, const std::wstring& folder) {
    std::wstring name;
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        name = our_name(folder, L".bak");
        if (calls.get_attributes(name.c_str()) == INVALID_FILE_ATTRIBUTES) {
            break;
        }
    }
    return name;
}

// Puts temp in the place of the existing target. ReplaceFileW can fail
// half way; with a backup name every way it fails leaves the old contents
// either under the target's name or under the backup's, from where they go
// back. The empty text, or why it failed.
std::string replace_existing(FileCalls& calls, const std::wstring& target, const std::wstring& temp,
                             const std::wstring& folder, DWORD old_attributes) {
    const std::wstring backup = free_backup_name(calls, folder);
    if (calls.replace(target.c_str(), temp.c_str(), backup.c_str())) {
        calls.remove(backup.c_str());  // the old contents, no longer needed
        // ReplaceFileW keeps the target's attributes on Windows; Wine's does
        // not, so they are put back where they went missing.
        const DWORD kept = old_attributes & kKeptAttributes;
        const DWORD now = calls.get_attributes(target.c_str());
        if (now != INVALID_FILE_ATTRIBUTES && (now & kKeptAttributes) != kept) {
            calls.set_attributes(target.c_str(), (now & ~kKeptAttributes) | kept);
        }
        return {};
    }
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND &&
        calls.get_attributes(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // The target went away since we looked: it is a new file now.
        if (calls.move(temp.c_str(), target.c_str())) {
            return {};
        }
        return last_error_text();
    }
    if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // The old file already carries the backup name: give it its own back.
        calls.move(backup.c_str(), target.c_str());
    }
    return system_error_text(code);
}

// Every byte into file; the empty text, or why not.
std::string write_all(FileCalls& calls, HANDLE file, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto count = static_cast<DWORD>(std::min(bytes.size() - done, kMaxChunk));
        DWORD written = 0;
        if (!calls.write(file, bytes.data() + done, count, &written)) {
            return last_error_text();
        }
        if (written == 0) {
            return Win32FileAccess::kShortWrite;
        }
        done += written;
    }
    return {};
}

}  // namespace

OpenedFile Win32FileAccess::open_for_reading(const std::string& path) {
    const SystemPath system = to_system_path(path);
    if (system.path.empty()) {
        return {nullptr, system.error};
    }
    const DWORD attributes = calls_.get_attributes(system.path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {nullptr, kIsFolder, true};
    }
    const HANDLE file = calls_.create_file(system.path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE) {
        return {nullptr, last_error_text()};
    }
    // A console, a printer port or a pipe could keep a read waiting for
    // good: only files on disk are read.
    LARGE_INTEGER size{};
    if (calls_.file_type(file) != FILE_TYPE_DISK) {
        calls_.close(file);
        return {nullptr, kNotAFile, true};
    }
    if (!calls_.file_size(file, &size) || size.QuadPart < 0) {
        const std::string why = last_error_text();
        calls_.close(file);
        return {nullptr, why};
    }
    return {std::make_unique<Win32ReadableFile>(calls_, file,
                                                static_cast<std::uint64_t>(size.QuadPart)),
            {}};
}

FileResult Win32FileAccess::replace_file(const std::string& path,
                                         std::span<const std::uint8_t> bytes) {
    const SystemPath system = to_system_path(path);
    if (system.path.empty()) {
        return {false, system.error};
    }
    const std::wstring& target = system.path;
    const std::wstring folder = folder_of(target);
    if (!target.starts_with(L"\\\\?\\") || folder.empty() || folder == target) {
        return {false, kNotAFile};  // a device, or no file name in it
    }
    const DWORD attributes = calls_.get_attributes(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {false, kIsFolder};
    }
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return {false, kReadOnly};
    }

    std::wstring temp;
    const HANDLE file = create_temp_file(calls_, folder, temp);
    if (file == INVALID_HANDLE_VALUE) {
        return {false, last_error_text()};
    }
    std::string why = write_all(calls_, file, bytes);
    if (why.empty() && !calls_.flush(file)) {
        why = last_error_text();
    }
    if (!calls_.close(file) && why.empty()) {
        why = last_error_text();
    }
    if (why.empty()) {
        if (exists) {
            why = replace_existing(calls_, target, temp, folder, attributes);
        } else if (!calls_.move(temp.c_str(), target.c_str())) {
            why = last_error_text();
        }
        if (why.empty()) {
            return {true, {}};
        }
    }
    calls_.remove(temp.c_str());
    return {false, why};
}

}  // namespace rb::platform::win32

namespace rb::platform {

std::unique_ptr<FileAccess> make_native_files() {
    return std::make_unique<win32::Win32FileAccess>();
}

}  // namespace rb::platform
