// The Win32 file calls the file layer makes, behind a small seam so that
// tests can fail any one of them (a full disk on the third WriteFile, a
// failing FlushFileBuffers or ReplaceFileW) and check what the layer then
// leaves on disk. Each call has the Win32 function's contract: on failure
// it returns the function's failure value and sets the thread's last error.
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
    // ReplaceFileW: the target keeps its name, attributes and security;
    // its old contents go to backup.
    virtual BOOL replace(const wchar_t* target, const wchar_t* replacement,
                         const wchar_t* backup) = 0;
    // MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH.
    virtual BOOL move(const wchar_t* from, const wchar_t* to) = 0;
    virtual BOOL remove(const wchar_t* path) = 0;  // DeleteFileW
};

// The real calls.
FileCalls& system_file_calls();

}  // namespace rb::platform::win32
