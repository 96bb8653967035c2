// The real Win32 file calls, numbered in the order the file layer makes
// them (from 1), for tests that fail one chosen call or stop the process
// right after it. A failing call does nothing and returns its function's
// failure value with the chosen error; writes take half of what they are
// given at a time, so a save of any size makes several of them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/win32filecalls.h"

namespace rb::platform::win32 {

class SteppedCalls final : public FileCalls {
public:
    // Whether call number n (named as in FileCalls) fails, with error.
    std::function<bool(int n, const std::string& call)> fails;
    DWORD error = ERROR_IO_DEVICE;
    // Run after call number n has returned.
    std::function<void(int n)> after;
    // Each call's name, in order.
    std::vector<std::string> made;
    // The number of the WriteFile (counted among the writes, from 1) that
    // succeeds without taking a byte; 0 for none.
    int write_takes_nothing = 0;

    DWORD get_attributes(const wchar_t* path) override {
        return step("get_attributes", INVALID_FILE_ATTRIBUTES,
                    [&] { return real().get_attributes(path); });
    }
    BOOL set_attributes(const wchar_t* path, DWORD attributes) override {
        return step("set_attributes", FALSE,
                    [&] { return real().set_attributes(path, attributes); });
    }
    HANDLE create_file(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                       DWORD flags) override {
        return step("create_file", INVALID_HANDLE_VALUE,
                    [&] { return real().create_file(path, access, share, disposition, flags); });
    }
    DWORD file_type(HANDLE file) override {
        return step("file_type", static_cast<DWORD>(FILE_TYPE_UNKNOWN),
                    [&] { return real().file_type(file); });
    }
    BOOL file_size(HANDLE file, LARGE_INTEGER* size) override {
        return step("file_size", FALSE, [&] { return real().file_size(file, size); });
    }
    BOOL seek_to_start(HANDLE file) override {
        return step("seek_to_start", FALSE, [&] { return real().seek_to_start(file); });
    }
    BOOL read(HANDLE file, void* dest, DWORD count, DWORD* got) override {
        *got = 0;
        return step("read", FALSE, [&] { return real().read(file, dest, count, got); });
    }
    BOOL write(HANDLE file, const void* source, DWORD count, DWORD* written) override {
        *written = 0;
        if (write_takes_nothing != 0 && ++writes_ == write_takes_nothing) {
            made.emplace_back("write");
            return TRUE;
        }
        const DWORD half = count > 1 ? count / 2 : count;
        return step("write", FALSE, [&] { return real().write(file, source, half, written); });
    }
    BOOL flush(HANDLE file) override {
        return step("flush", FALSE, [&] { return real().flush(file); });
    }
    BOOL close(HANDLE file) override {
        // A failing CloseHandle still lets the handle go, as the system's does.
        bool closed = false;
        const BOOL result = step("close", FALSE, [&] {
            closed = true;
            return real().close(file);
        });
        if (!closed) {
            const DWORD code = GetLastError();
            real().close(file);
            SetLastError(code);
        }
        return result;
    }
    BOOL move(const wchar_t* from, const wchar_t* to, bool replace_existing) override {
        return step("move", FALSE, [&] { return real().move(from, to, replace_existing); });
    }
    BOOL remove(const wchar_t* path) override {
        return step("remove", FALSE, [&] { return real().remove(path); });
    }
    DWORD get_dacl(const wchar_t* path, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor) override {
        return step("get_dacl", error, [&] { return real().get_dacl(path, dacl, descriptor); });
    }
    DWORD set_dacl(HANDLE file, PACL dacl, bool protect) override {
        return step("set_dacl", error, [&] { return real().set_dacl(file, dacl, protect); });
    }
    HANDLE find_first(const wchar_t* pattern, WIN32_FIND_DATAW* found) override {
        return step("find_first", INVALID_HANDLE_VALUE,
                    [&] { return real().find_first(pattern, found); });
    }
    BOOL find_next(HANDLE search, WIN32_FIND_DATAW* found) override {
        return step("find_next", FALSE, [&] { return real().find_next(search, found); });
    }
    BOOL find_close(HANDLE search) override {
        return step("find_close", FALSE, [&] { return real().find_close(search); });
    }
    HANDLE open_process(DWORD id) override {
        return step("open_process", HANDLE{nullptr}, [&] { return real().open_process(id); });
    }
    BOOL exit_code(HANDLE process, DWORD* code) override {
        return step("exit_code", FALSE, [&] { return real().exit_code(process, code); });
    }

private:
    static FileCalls& real() { return system_file_calls(); }
    int writes_ = 0;

    template <typename Result, typename Call>
    Result step(const char* name, Result failed, Call call) {
        made.emplace_back(name);
        const int n = static_cast<int>(made.size());
        if (fails && fails(n, made.back())) {
            SetLastError(error);
            return failed;
        }
        const Result result = call();
        if (after) {
            const DWORD code = GetLastError();
            after(n);
            SetLastError(code);
        }
        return result;
    }
};

}  // namespace rb::platform::win32
