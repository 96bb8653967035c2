// Stands in for ringblocker.exe where a test needs to know how the shell
// started the tool: writes the arguments it was given, split by
// CommandLineToArgvW, one UTF-8 line each, to the file that the variable
// RB_ARGPROBE_OUT names, and exits. Exit status 0 written, 1 not.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1) {
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    }
    return out;
}

}  // namespace

int wmain() {
    wchar_t target[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"RB_ARGPROBE_OUT", target, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return 1;
    }
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) {
        return 1;
    }
    FILE* out = _wfopen(target, L"wb");
    if (out == nullptr) {
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        const std::string line = utf8(arguments[i]) + "\n";
        std::fwrite(line.data(), 1, line.size(), out);
    }
    LocalFree(arguments);
    return std::fclose(out) == 0 ? 0 : 1;
}
