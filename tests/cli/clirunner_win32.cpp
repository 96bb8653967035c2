// Running a program from the tests on Windows: CreateProcessW with a
// command line quoted by the rules CommandLineToArgvW undoes, so each
// argument arrives whole; stdout and stderr go into files of a scratch
// folder. The programs write text mode, "\r\n" at each line end, which
// comes back as "\n" for the comparisons the tests share with Linux.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "clirunner.h"
#include "platform/win32/win32error.h"
#include "platform/win32/win32text.h"

namespace rb::clitest {

namespace {

// One argument as CommandLineToArgvW reads it back: quoted when it holds
// blanks or quotes or is empty; backslashes doubled only before a quote.
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, L'\\');
    out.push_back(L'"');
    return out;
}

std::wstring wide(const std::string& text) {
    return platform::win32::to_utf16(text).value_or(std::wstring());
}

HANDLE inheritable_output(const std::filesystem::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE inheritable_input(const std::filesystem::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The screen buffer of a console of this process's own. Wine hands a test
// process started from a Unix shell a console without a screen buffer to
// open, so that one is left for a new console.
HANDLE inheritable_console_output() {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto open = [&] {
        return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    };
    HANDLE console = open();
    if (console == INVALID_HANDLE_VALUE) {
        FreeConsole();
        if (AllocConsole()) {
            console = open();
        }
    }
    return console;
}

std::string read_raw(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string without_carriage_returns(const std::string& text) {
    std::string lf;
    lf.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            lf.push_back(text[i]);
        }
    }
    return lf;
}

// The programs exit with small codes; above this is an exception code.
constexpr DWORD kHighestExitCode = 255;

std::string hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return text;
}

std::string system_error(DWORD code) {
    return "error " + std::to_string(code) + " (" + platform::win32::system_error_text(code) + ")";
}

}  // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunSetup& setup) {
    const ScratchFolder capture;
    const auto out_path = capture.path() / "stdout";
    const auto err_path = capture.path() / "stderr";
    const auto in_path = capture.path() / "stdin";
    RunResult result;
    if (!setup.output_file.empty()) {
        result.no_status = "standard output to a file of the test's choice is Linux only";
        return result;
    }
    {
        HANDLE in = INVALID_HANDLE_VALUE;
        if (setup.input) {
            write_bytes(in_path.string(), *setup.input);
            in = inheritable_input(in_path);
            if (in == INVALID_HANDLE_VALUE) {
                result.no_status =
                    "the input file could not be opened: " + system_error(GetLastError());
                return result;
            }
        }
        const HANDLE out =
            setup.output_to_terminal ? inheritable_console_output() : inheritable_output(out_path);
        const HANDLE err = inheritable_output(err_path);
        std::wstring command = quoted(wide(program));
        for (const std::string& arg : args) {
            command += L" " + quoted(wide(arg));
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process{};
        if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
            result.no_status =
                std::string(setup.output_to_terminal ? "no console or output file: "
                                                     : "the output files could not be made: ") +
                system_error(GetLastError());
        } else if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                   setup.folder.empty() ? nullptr : setup.folder.c_str(), &startup,
                                   &process)) {
            result.no_status = "CreateProcessW failed: " + system_error(GetLastError());
        } else {
            const DWORD waited = WaitForSingleObject(process.hProcess, INFINITE);
            DWORD code = 0;
            if (waited != WAIT_OBJECT_0) {
                result.no_status =
                    "waiting for the program failed: " + system_error(GetLastError());
            } else if (!GetExitCodeProcess(process.hProcess, &code)) {
                result.no_status = "GetExitCodeProcess failed: " + system_error(GetLastError());
            } else if (code > kHighestExitCode) {
                // An exception code (0xC0000005 and the like): it crashed.
                result.no_status = "ended by exception " + hex(code);
            } else {
                result.exit_code = static_cast<int>(code);
            }
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        if (out != INVALID_HANDLE_VALUE) {
            CloseHandle(out);
        }
        if (err != INVALID_HANDLE_VALUE) {
            CloseHandle(err);
        }
        if (in != INVALID_HANDLE_VALUE) {
            CloseHandle(in);
        }
    }
    if (!setup.output_to_terminal) {
        result.out_bytes = read_raw(out_path);
    }
    result.out = without_carriage_returns(result.out_bytes);
    result.err = without_carriage_returns(read_raw(err_path));
    return result;
}

int process_id() {
    return static_cast<int>(GetCurrentProcessId());
}

}  // namespace rb::clitest
