// Running a program from the tests on Linux: through sh, every argument
// single-quoted, stdout and stderr into files of a scratch folder.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "clirunner.h"

namespace rb::clitest {

namespace {

// Single quotes keep every byte but the quote itself literal in sh.
std::string shell_quoted(const std::string& arg) {
    std::string quoted = "'";
    for (const char c : arg) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args) {
    const ScratchFolder capture;
    const auto out_path = capture.path() / "stdout";
    const auto err_path = capture.path() / "stderr";
    std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + shell_quoted(program);
    for (const std::string& arg : args) {
        // Appended: g++ 12 at -O3 warns falsely on " " + std::string.
        command.append(" ").append(shell_quoted(arg));
    }
    command += " >" + shell_quoted(out_path.string()) + " 2>" + shell_quoted(err_path.string());
    const int status = std::system(command.c_str());
    RunResult result;
    if (status == -1) {
        result.no_status = "the shell could not be started: " + std::string(std::strerror(errno));
    } else if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.no_status = "killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
                           std::string(strsignal(WTERMSIG(status))) + ")";
    } else {
        result.no_status = "wait status " + std::to_string(status);
    }
    result.out = read_text(out_path);
    result.err = read_text(err_path);
    return result;
}

int process_id() {
    return static_cast<int>(::getpid());
}

}  // namespace rb::clitest
