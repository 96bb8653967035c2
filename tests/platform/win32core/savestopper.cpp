// A save through the Windows file layer that ends its own process right
// after the file call numbered STOP (from 1) has returned, as a kill at
// that moment would: TerminateProcess runs no more of our code, and the
// system closes what the process held open. With STOP beyond the save's
// last call the save runs in full.
// Usage: win32_save_stopper STOP TARGET SIZE SEED
// Exit status: 0 saved, 1 not saved (the reason on stderr), 2 usage,
// 3 stopped.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/win32fileaccess.h"
#include "savepattern.h"
#include "steppedcalls.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: win32_save_stopper STOP TARGET SIZE SEED\n", stderr);
        return 2;
    }
    const int stop = std::atoi(argv[1]);
    const std::vector<std::uint8_t> bytes = rb::platform::win32::save_pattern(
        static_cast<std::size_t>(std::atol(argv[3])), static_cast<unsigned>(std::atoi(argv[4])));
    rb::platform::win32::SteppedCalls calls;
    calls.after = [stop](int n) {
        if (n == stop) {
            TerminateProcess(GetCurrentProcess(), 3);
        }
    };
    rb::platform::win32::Win32FileAccess files(calls);
    const rb::FileResult result = files.replace_file(argv[2], bytes);
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    std::printf("saved after %zu calls\n", calls.made.size());
    return 0;
}
