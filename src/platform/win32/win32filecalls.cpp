/*
 * Forwards the file layer's calls to the Win32 functions behind them and fills in the arguments
 * that layer has no say in: no security attributes, no template file, no overlapped I/O. Results
 * and the thread's last error pass through as they are, so a caller has to read GetLastError
 * before it makes another call here. The object has no state of its own, and one instance serves
 * all callers.
 */
#include "win32filecalls.h"

#include <aclapi.h>

namespace rb::platform::win32 {

namespace {

class SystemFileCalls final : public FileCalls {
public:
    DWORD get_attributes(const wchar_t* path) override { return GetFileAttributesW(path); }
    BOOL set_attributes(const wchar_t* path, DWORD attributes) override {
        return SetFileAttributesW(path, attributes);
    }
    HANDLE create_file(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                       DWORD flags) override {
        return CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
    }
    DWORD file_type(HANDLE file) override { return GetFileType(file); }
    BOOL file_size(HANDLE file, LARGE_INTEGER* size) override { return GetFileSizeEx(file, size); }
    BOOL seek_to_start(HANDLE file) override {
        LARGE_INTEGER zero{};
        return SetFilePointerEx(file, zero, nullptr, FILE_BEGIN);
    }
    // Without an OVERLAPPED the read starts at the file pointer and moves it on by *got, so a loop
    // needs no offsets; at the end of the file it succeeds with *got 0.
    BOOL read(HANDLE file, void* dest, DWORD count, DWORD* got) override {
        return ReadFile(file, dest, count, got, nullptr);
    }
    BOOL write(HANDLE file, const void* source, DWORD count, DWORD* written) override {
        return WriteFile(file, source, count, written, nullptr);
    }
    BOOL flush(HANDLE file) override { return FlushFileBuffers(file); }
    BOOL close(HANDLE file) override { return CloseHandle(file); }
    BOOL move(const wchar_t* from, const wchar_t* to, bool replace_existing) override {
        // MOVEFILE_COPY_ALLOWED is left out: a move to another volume fails instead of becoming a
        // copy and a delete.
        return MoveFileExW(
            from, to, MOVEFILE_WRITE_THROUGH | (replace_existing ? MOVEFILE_REPLACE_EXISTING : 0));
    }
    BOOL remove(const wchar_t* path) override { return DeleteFileW(path); }
    DWORD get_dacl(const wchar_t* path, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor) override {
        return GetNamedSecurityInfoW(path, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                     nullptr, dacl, nullptr, descriptor);
    }
    DWORD set_dacl(HANDLE file, PACL dacl, bool protect) override {
        // One of the two protection bits is named in either case, so protect decides whether the
        // folder's inheritable entries join in. The file must be open with WRITE_DAC.
        const SECURITY_INFORMATION what =
            DACL_SECURITY_INFORMATION |
            (protect ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
        return SetSecurityInfo(file, SE_FILE_OBJECT, what, nullptr, nullptr, dacl, nullptr);
    }
    HANDLE find_first(const wchar_t* pattern, WIN32_FIND_DATAW* found) override {
        return FindFirstFileW(pattern, found);
    }
    BOOL find_next(HANDLE search, WIN32_FIND_DATAW* found) override {
        return FindNextFileW(search, found);
    }
    BOOL find_close(HANDLE search) override { return FindClose(search); }
    HANDLE open_process(DWORD id) override {
        return OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    }
    BOOL exit_code(HANDLE process, DWORD* code) override {
        return GetExitCodeProcess(process, code);
    }
};

}  // namespace

FileCalls& system_file_calls() {
    static SystemFileCalls calls;
    return calls;
}

}  // namespace rb::platform::win32
