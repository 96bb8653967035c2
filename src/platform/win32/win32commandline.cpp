// On Windows a program's arguments are UTF-16 (GetCommandLineW split by
// CommandLineToArgvW, the rule every Windows program follows); they become
// our UTF-8 text, unpaired surrogates included, so any name Windows allows
// reaches the file layer unchanged. The narrow argv is not used: it holds
// the names in the ANSI code page, where many cannot be spelt. The console
// is switched to UTF-8 so the messages' bytes show as written, and back to
// its own code page when the program ends (the console outlives us).
#include <windows.h>

#include <shellapi.h>

#include <cstdlib>

#include "platform/commandline.h"
#include "win32text.h"

namespace rb::platform {

namespace {

UINT console_code_page_before = 0;

void restore_console_code_page() {
    SetConsoleOutputCP(console_code_page_before);
}

void use_utf8_console() {
    // 0 without a console: then there is nothing to switch.
    console_code_page_before = GetConsoleOutputCP();
    if (console_code_page_before != 0 && console_code_page_before != CP_UTF8 &&
        SetConsoleOutputCP(CP_UTF8)) {
        std::atexit(restore_console_code_page);
    }
}

}  // namespace

std::vector<std::string> command_line_arguments(int /*argc*/, char** /*argv*/) {
    use_utf8_console();
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return {};
    }
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) {
        args.push_back(win32::to_utf8(wide[i]));
    }
    LocalFree(wide);
    return args;
}

}  // namespace rb::platform
