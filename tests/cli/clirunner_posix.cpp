// Running a program from the tests on Linux: through sh, every argument
// single-quoted, stdout and stderr into files of a scratch folder.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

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

// A pseudo-terminal's two ends: the program gets the terminal's name as
// its standard output, the test holds the other end open meanwhile.
class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            const char* name = ::ptsname(master_);
            terminal_ = name != nullptr ? name : "";
        }
    }
    ~PseudoTerminal() {
        if (master_ >= 0) {
            ::close(master_);
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    // Empty when the system gave none.
    const std::string& terminal() const { return terminal_; }

private:
    int master_ = -1;
    std::string terminal_;
};

}  // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunSetup& setup) {
    const ScratchFolder capture;
    const auto out_path = capture.path() / "stdout";
    const auto err_path = capture.path() / "stderr";
    const auto in_path = capture.path() / "stdin";
    std::string command;
    if (!setup.folder.empty()) {
        command = "cd " + shell_quoted(setup.folder.string()) + " && ";
    }
    command += "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + shell_quoted(program);
    for (const std::string& arg : args) {
        // Appended: g++ 12 at -O3 warns falsely on " " + std::string.
        command.append(" ").append(shell_quoted(arg));
    }
    if (setup.input) {
        write_bytes(in_path.string(), *setup.input);
        command += " <" + shell_quoted(in_path.string());
    }
    std::optional<PseudoTerminal> terminal;
    if (setup.output_to_terminal) {
        terminal.emplace();
        if (terminal->terminal().empty()) {
            RunResult none;
            none.no_status =
                "no pseudo-terminal for standard output: " + std::string(std::strerror(errno));
            return none;
        }
        command += " >" + shell_quoted(terminal->terminal());
    } else if (!setup.output_file.empty()) {
        command += " >" + shell_quoted(setup.output_file.string());
    } else {
        command += " >" + shell_quoted(out_path.string());
    }
    command += " 2>" + shell_quoted(err_path.string());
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
    result.out_bytes = result.out;
    result.err = read_text(err_path);
    return result;
}

int process_id() {
    return static_cast<int>(::getpid());
}

}  // namespace rb::clitest
