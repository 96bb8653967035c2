#include "win32fileaccess.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <vector>

#include "platform/nativefiles.h"
#include "track/savesteps.h"
#include "track/windowsnames.h"
#include "win32error.h"
#include "win32path.h"
#include "win32text.h"

namespace rb::platform::win32 {

namespace {

// One WriteFile or ReadFile moves at most this much, well inside a DWORD.
constexpr std::size_t kMaxChunk = 1U << 24U;
// Attempts at a temporary name nobody else holds.
constexpr int kTempNameAttempts = 100;
// The attributes a user sets on a file, which a replaced file keeps.
// (A new file's archive bit is set anyway: its contents changed.)
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// Files of ours looked at per save, so a folder full of them cannot hold
// a save up for long.
constexpr std::size_t kMaxLeftovers = 1000;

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
HANDLE create_temp_file(FileCalls& calls, const std::wstring& folder, DWORD access,
                        std::wstring& name) {
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        name = our_name(folder, L".tmp");
        const HANDLE file =
            calls.create_file(name.c_str(), access, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// The process id in one of our names ("~rb<pid>-<n>.tmp", or ".bak" from
// the saves that kept the old contents under a backup name), 0 for any
// other name.
struct OurFile {
    DWORD process = 0;
    bool backup = false;
};

OurFile parse_our_name(std::wstring_view name) {
    const std::wstring_view prefix = Win32FileAccess::kTempPrefix;
    OurFile ours;
    if (!name.starts_with(prefix) || name.size() < prefix.size() + 7) {
        return {};
    }
    const std::wstring_view ending = name.substr(name.size() - 4);
    if (ending != L".tmp" && ending != L".bak") {
        return {};
    }
    ours.backup = ending == L".bak";
    const std::wstring_view middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    const auto dash = middle.find(L'-');
    if (dash == std::wstring_view::npos || dash == 0 || dash + 1 == middle.size() || dash > 10) {
        return {};
    }
    const auto digits = [](std::wstring_view part) {
        return std::all_of(part.begin(), part.end(),
                           [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    };
    if (!digits(middle.substr(0, dash)) || !digits(middle.substr(dash + 1))) {
        return {};
    }
    std::uint64_t id = 0;
    for (const wchar_t c : middle.substr(0, dash)) {
        id = id * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    if (id == 0 || id > 0xFFFFFFFFu) {
        return {};
    }
    ours.process = static_cast<DWORD>(id);
    return ours;
}

// Whether the process that made a file of ours may still be writing it.
// This process does not save into one folder twice at a time, so what
// carries its own id is left from an earlier save whose temporary file
// could not be removed. A process we may not look at is taken as running.
bool may_be_running(FileCalls& calls, DWORD process) {
    if (process == GetCurrentProcessId()) {
        return false;
    }
    const HANDLE handle = calls.open_process(process);
    if (handle == nullptr) {
        return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process
    }
    DWORD code = 0;
    const bool running = !calls.exit_code(handle, &code) || code == STILL_ACTIVE;
    calls.close(handle);
    return running;
}

// Removes what saves into folder left when they were killed: their
// temporary files, and the backups of the earlier ReplaceFileW saves,
// once the process that made them is gone. A backup and a temporary file
// of the same process are the old and the new contents of a target whose
// name such a save took away: the only copies, so both stay. Best effort:
// what cannot be listed or removed is left for the next save.
void remove_leftovers(FileCalls& calls, const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = folder + Win32FileAccess::kTempPrefix + L"*";
    const HANDLE search = calls.find_first(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    struct Leftover {
        std::wstring name;
        OurFile ours;
    };
    std::vector<Leftover> leftovers;
    do {
        const OurFile ours = parse_our_name(found.cFileName);
        if (ours.process != 0 && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            leftovers.push_back({found.cFileName, ours});
        }
    } while (leftovers.size() < kMaxLeftovers && calls.find_next(search, &found));
    calls.find_close(search);

    std::vector<DWORD> looked_at;
    for (const Leftover& leftover : leftovers) {
        const DWORD process = leftover.ours.process;
        if (std::find(looked_at.begin(), looked_at.end(), process) != looked_at.end()) {
            continue;
        }
        looked_at.push_back(process);
        const auto of_process = [&](bool backup) {
            return std::any_of(leftovers.begin(), leftovers.end(), [&](const Leftover& other) {
                return other.ours.process == process && other.ours.backup == backup;
            });
        };
        if ((of_process(true) && of_process(false)) || may_be_running(calls, process)) {
            continue;
        }
        for (const Leftover& other : leftovers) {
            if (other.ours.process == process) {
                calls.remove((folder + other.name).c_str());
            }
        }
    }
}

// The target's own access entries, when it has any beyond those its folder
// passes on (then the new file needs them too, or it would be open to
// whoever the folder lets in); nullptr when the folder's are all it has.
class KeptDacl {
public:
    ~KeptDacl() {
        if (descriptor_ != nullptr) {
            LocalFree(descriptor_);
        }
    }
    KeptDacl() = default;
    KeptDacl(const KeptDacl&) = delete;
    KeptDacl& operator=(const KeptDacl&) = delete;

    // ERROR_SUCCESS, or why the target's entries cannot be read.
    DWORD read(FileCalls& calls, const wchar_t* target) {
        PACL dacl = nullptr;
        const DWORD code = calls.get_dacl(target, &dacl, &descriptor_);
        if (code != ERROR_SUCCESS) {
            descriptor_ = nullptr;
            return code;
        }
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        protected_ = GetSecurityDescriptorControl(descriptor_, &control, &revision) &&
                     (control & SE_DACL_PROTECTED) != 0;
        // No DACL at all (a file system without access control): the
        // folder's entries can only be as strict.
        if (dacl == nullptr) {
            return ERROR_SUCCESS;
        }
        bool own = protected_;
        for (DWORD i = 0; !own && i < dacl->AceCount; ++i) {
            void* ace = nullptr;
            own = !GetAce(dacl, i, &ace) ||
                  (static_cast<const ACE_HEADER*>(ace)->AceFlags & INHERITED_ACE) == 0;
        }
        if (own) {
            dacl_ = dacl;
        }
        return ERROR_SUCCESS;
    }
    PACL dacl() const { return dacl_; }
    bool is_protected() const { return protected_; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    PACL dacl_ = nullptr;
    bool protected_ = false;
};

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
    // Looked at as given: making the path full would already drop a
    // trailing dot or space and so name another file.
    const windowsnames::NameCheck as_given = windowsnames::check(path);
    if (as_given.problem != windowsnames::Problem::kNone) {
        return {false, windowsnames::english_reason(as_given)};
    }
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
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND &&
        GetLastError() != ERROR_PATH_NOT_FOUND) {
        // Something may be there: replacing it blind could lose what it keeps.
        return {false, last_error_text()};
    }
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {false, kIsFolder};
    }
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return {false, kReadOnly};
    }
    KeptDacl kept_dacl;
    if (exists) {
        const DWORD code = kept_dacl.read(calls_, target.c_str());
        if (code != ERROR_SUCCESS) {
            return {false, std::string(kNoAccessRights) + ": " + system_error_text(code)};
        }
    }
    remove_leftovers(calls_, folder);

    std::wstring temp;
    const HANDLE file = create_temp_file(
        calls_, folder, GENERIC_WRITE | (kept_dacl.dacl() != nullptr ? WRITE_DAC : 0), temp);
    if (file == INVALID_HANDLE_VALUE) {
        return {false, savesteps::failed(savesteps::kMaking, last_error_text())};
    }
    // The access entries go on before the bytes, so the new contents are
    // never readable by more than the old.
    std::string why;
    if (kept_dacl.dacl() != nullptr) {
        const DWORD code = calls_.set_dacl(file, kept_dacl.dacl(), kept_dacl.is_protected());
        if (code != ERROR_SUCCESS) {
            why = std::string(kNoAccessRights) + ": " + system_error_text(code);
        }
    }
    if (why.empty()) {
        why = write_all(calls_, file, bytes);
        if (!why.empty()) {
            why = savesteps::failed(savesteps::kWriting, why);
        }
    }
    if (why.empty() && !calls_.flush(file)) {
        why = savesteps::failed(savesteps::kSyncingFile, last_error_text());
    }
    if (!calls_.close(file) && why.empty()) {
        why = savesteps::failed(savesteps::kWriting, last_error_text());
    }
    const DWORD kept_attributes = exists ? attributes & kKeptAttributes : 0;
    if (why.empty() && kept_attributes != 0 &&
        !calls_.set_attributes(temp.c_str(), kept_attributes | FILE_ATTRIBUTE_ARCHIVE)) {
        why = savesteps::failed(savesteps::kAttributes, last_error_text());
    }
    // One rename puts the new file in the old one's place. A new target is
    // not replaced should another program make it meanwhile.
    if (why.empty() && !calls_.move(temp.c_str(), target.c_str(), exists)) {
        why = savesteps::failed(savesteps::kRenaming, last_error_text());
    }
    if (why.empty()) {
        return {true, {}};
    }
    if (!calls_.remove(temp.c_str())) {
        const std::wstring_view name = std::wstring_view(temp).substr(folder.size());
        why += "; the temporary file " + to_utf8(name) +
               " beside it could not be removed: " + last_error_text();
    }
    return {false, why};
}

}  // namespace rb::platform::win32

namespace rb::platform {

std::unique_ptr<FileAccess> make_native_files() {
    return std::make_unique<win32::Win32FileAccess>();
}

}  // namespace rb::platform
