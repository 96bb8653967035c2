#include "win32filecalls.h"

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
    BOOL read(HANDLE file, void* dest, DWORD count, DWORD* got) override {
        return ReadFile(file, dest, count, got, nullptr);
    }
    BOOL write(HANDLE file, const void* source, DWORD count, DWORD* written) override {
        return WriteFile(file, source, count, written, nullptr);
    }
    BOOL flush(HANDLE file) override { return FlushFileBuffers(file); }
    BOOL close(HANDLE file) override { return CloseHandle(file); }
    BOOL replace(const wchar_t* target, const wchar_t* replacement,
                 const wchar_t* backup) override {
        return ReplaceFileW(target, replacement, backup, 0, nullptr, nullptr);
    }
    BOOL move(const wchar_t* from, const wchar_t* to) override {
        return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    BOOL remove(const wchar_t* path) override { return DeleteFileW(path); }
};

}  // namespace

FileCalls& system_file_calls() {
    static SystemFileCalls calls;
    return calls;
}

}  // namespace rb::platform::win32
