// The Win32 calls the file layer makes, behind a small seam so that tests
// can fail any one of them (a full disk on the third WriteFile, a failing
// FlushFileBuffers or MoveFileExW) or stop the process right after it, and
// check what the layer then leaves on disk. Each call has the Win32
// function's contract: on failure it returns the function's failure value
// and sets the thread's last error (the two security calls return their
// error code, as their functions do).
#pragma once

#include <windows.h>

namespace rb::platform::win32 {

class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual DWORD get_attributes(const wchar_t* path) = 0;                   // GetFileAttributesW
    virtual BOOL set_attributes(const wchar_t* path, DWORD attributes) = 0;  // SetFileAttributesW
    virtual HANDLE create_file(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                               DWORD flags) = 0;                              // CreateFileW
    virtual DWORD file_type(HANDLE file) = 0;                                 // GetFileType
    virtual BOOL file_size(HANDLE file, LARGE_INTEGER* size) = 0;             // GetFileSizeEx
    virtual BOOL seek_to_start(HANDLE file) = 0;                              // SetFilePointerEx
    virtual BOOL read(HANDLE file, void* dest, DWORD count, DWORD* got) = 0;  // ReadFile
    virtual BOOL write(HANDLE file, const void* source, DWORD count,
                       DWORD* written) = 0;  // WriteFile
    virtual BOOL flush(HANDLE file) = 0;     // FlushFileBuffers
    virtual BOOL close(HANDLE file) = 0;     // CloseHandle
    // MoveFileExW, written through; over an existing file only with
    // replace_existing (MOVEFILE_REPLACE_EXISTING), which on NTFS and under
    // Wine is one rename: the target's name never goes missing.
    virtual BOOL move(const wchar_t* from, const wchar_t* to, bool replace_existing) = 0;
    virtual BOOL remove(const wchar_t* path) = 0;  // DeleteFileW
    // GetNamedSecurityInfoW for the DACL: *dacl points into *descriptor,
    // which the caller frees with LocalFree. ERROR_SUCCESS or the error.
    virtual DWORD get_dacl(const wchar_t* path, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor) = 0;
    // SetSecurityInfo of the DACL on an open file (protected: the folder's
    // inheritable entries are not merged in). ERROR_SUCCESS or the error.
    virtual DWORD set_dacl(HANDLE file, PACL dacl, bool protect) = 0;
    virtual HANDLE find_first(const wchar_t* pattern,
                              WIN32_FIND_DATAW* found) = 0;              // FindFirstFileW
    virtual BOOL find_next(HANDLE search, WIN32_FIND_DATAW* found) = 0;  // FindNextFileW
    virtual BOOL find_close(HANDLE search) = 0;                          // FindClose
    // OpenProcess for PROCESS_QUERY_LIMITED_INFORMATION; nullptr on failure.
    virtual HANDLE open_process(DWORD id) = 0;
    virtual BOOL exit_code(HANDLE process, DWORD* code) = 0;  // GetExitCodeProcess
};

// The real calls.
FileCalls& system_file_calls();

}  // namespace rb::platform::win32
