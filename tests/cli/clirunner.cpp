/*
 * Runs the tests' two command-line programs through run_program and remembers each finished run,
 * so that a failing assertion can show what the programs did. run_cli and run_samplegen both go
 * through recorded, which appends the command and result to a list guarded by one mutex; a direct
 * call of run_program is not listed. A listener registered with googletest during static
 * initialization empties that list when a test starts and prints it after each failed assertion.
 * ScratchFolder and the byte readers and writers give the tests files to pass to the programs.
 */
#include "clirunner.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace rb::clitest {

namespace {

// What the current test has run, for the report of a failed assertion.
struct RunRecord {
    std::string command;
    RunResult result;
};

std::mutex runs_lock;
std::vector<RunRecord> runs_of_this_test;

std::string command_line(const std::string& program, const std::vector<std::string>& args) {
    std::string line = program;
    // Brackets keep argument boundaries and empty arguments visible: {"render", "a b", ""} prints
    // as program [render] [a b] [].
    for (const std::string& arg : args) {
        line.append(" [").append(arg).append("]");
    }
    return line;
}

// Prints, after each failed assertion, the programs the test ran so far,
// so that no failure of a program leaves its status and output unseen.
class RunReporter : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        const std::lock_guard<std::mutex> hold(runs_lock);
        runs_of_this_test.clear();
    }
    void OnTestPartResult(const ::testing::TestPartResult& part) override {
        if (!part.failed()) {
            return;
        }
        const std::lock_guard<std::mutex> hold(runs_lock);
        for (const RunRecord& run : runs_of_this_test) {
            std::printf("  ran: %s\n%s", run.command.c_str(), describe(run.result).c_str());
        }
        std::fflush(stdout);
    }
};

// The listener list takes ownership of the reporter. Appended after googletest's default printer,
// it prints below the assertion's own message.
[[maybe_unused]] const bool reporter_installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunReporter);
    return true;
}();

std::string indented(const std::string& text) {
    if (text.empty()) {
        return "    (nothing)\n";
    }
    std::string out = "    ";
    for (std::size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        // The indent is added only when text follows the newline, so "a\nb\n" gains two indents
        // and no blank-looking third line.
        if (text[i] == '\n' && i + 1 < text.size()) {
            out += "    ";
        }
    }
    // Output without a final newline gets one, so the next heading starts on its own line.
    if (out.back() != '\n') {
        out.push_back('\n');
    }
    return out;
}

RunResult recorded(const std::string& program, const std::vector<std::string>& args,
                   const RunSetup& setup = {}) {
    // The program finishes before the lock is taken, so a long run holds up neither the reporter
    // nor runs on other threads.
    RunResult result = run_program(program, args, setup);
    const std::lock_guard<std::mutex> hold(runs_lock);
    runs_of_this_test.push_back({command_line(program, args), result});
    return result;
}

}  // namespace

std::string describe(const RunResult& result) {
    std::ostringstream text;
    if (result.exit_code >= 0) {
        text << "  exit status " << result.exit_code << "\n";
    } else {
        text << "  no exit status: " << result.no_status << "\n";
    }
    text << "  stdout:\n" << indented(result.out) << "  stderr:\n" << indented(result.err);
    return text.str();
}

RunResult run_cli(const std::vector<std::string>& args, const RunSetup& setup) {
    return recorded(RB_CLI_PATH, args, setup);
}

RunResult run_samplegen(const std::vector<std::string>& args) {
    return recorded(RB_SAMPLEGEN_PATH, args);
}

ScratchFolder::ScratchFolder() {
    // Shared by all folders of the process: the counter separates folders of one test, the process
    // id separates test processes running side by side.
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name()
                                       : std::string("outside");
    // Parameterized tests have slashes in their names, which would otherwise become nested
    // folders.
    std::replace(name.begin(), name.end(), '/', '_');
    path_ =
        std::filesystem::path(::testing::TempDir()) /
        ("rbcli-" + std::to_string(process_id()) + "-" + std::to_string(counter++) + "-" + name);
    // A process id can recur, so a folder left by an earlier run is cleared first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The overload with an error code is used because a destructor must not throw; a failed
    // removal just leaves the folder behind.
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // The iterator's order is unspecified, and tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open is caught here too, because writing to a failed stream leaves it failed.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace rb::clitest
