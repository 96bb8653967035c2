// Running the real ringblocker-cli and samplegen binaries from tests, with
// no display and no Qt platform chosen, in a fresh folder per test. When an
// assertion of a test fails, the programs that test ran are printed with it:
// each command, its exit status (or why there is none), stdout and stderr.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rb::clitest {

struct RunResult {
    // The program's exit status; -1 when it has none, and then no_status
    // says why (it could not be started, it was killed by a signal, ...).
    int exit_code = -1;
    std::string no_status;
    std::string out;
    std::string err;
    // Standard output byte for byte as the program wrote it (out is the same
    // on Linux; on Windows out has its line ends changed).
    std::string out_bytes;
};

// How a run's standard streams and folder are set up. By default standard
// input is the tests' own (none on Windows), standard output is captured
// and the program starts in the tests' current folder.
struct RunSetup {
    // Standard input holds exactly these bytes.
    std::optional<std::vector<std::uint8_t>> input;
    // Standard output is a terminal (Linux: a pseudo-terminal; Windows: a
    // console) and is not captured.
    bool output_to_terminal = false;
    // Linux only: standard output goes to this file (e.g. /dev/full) and
    // is not captured.
    std::filesystem::path output_file;
    // The program's current folder, when not empty.
    std::filesystem::path folder;
};

// The run as a failure report shows it: status, stdout and stderr.
std::string describe(const RunResult& result);

// Runs program with args (each passed as one argument, no shell
// interpretation); on Linux without DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM. On Windows the output's line ends come back as "\n".
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunSetup& setup = {});
RunResult run_cli(const std::vector<std::string>& args, const RunSetup& setup = {});
RunResult run_samplegen(const std::vector<std::string>& args);

// This test process's id, for names no other test process picks.
int process_id();

// A folder of its own for one test, empty at the start and removed at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // The names of the entries in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};

std::vector<std::uint8_t> read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace rb::clitest
