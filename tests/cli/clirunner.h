// Running the real ringblocker-cli and samplegen binaries from tests, with
// no display and no Qt platform chosen, in a fresh folder per test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rb::clitest {

struct RunResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs program with args (each passed as one argument, no shell
// interpretation); on Linux without DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM. On Windows the output's line ends come back as "\n".
RunResult run_program(const std::string& program, const std::vector<std::string>& args);
RunResult run_cli(const std::vector<std::string>& args);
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
