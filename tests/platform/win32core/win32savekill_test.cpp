// A save of ringblocker's Windows file layer stopped right after each of
// its file calls in turn, in a process of its own (win32_save_stopper),
// as a kill at that moment would stop it: the target's name always holds
// the old bytes or the new ones, and the next save leaves no file of the
// stopped one behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clirunner.h"
#include "platform/win32/win32fileaccess.h"
#include "platform/win32/win32text.h"
#include "savepattern.h"

namespace rb::platform::win32 {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kSize = 300'000;

TEST(Win32SaveStopped, AtEveryCallTheTargetIsOldOrNewAndTheNextSaveLeavesNothing) {
    const clitest::ScratchFolder dir;
    const std::string target = to_utf8((dir.path() / L"t.trk").wstring());
    const Bytes old_bytes = save_pattern(kSize, 1);
    const Bytes new_bytes = save_pattern(kSize, 2);
    const Bytes next_bytes = save_pattern(kSize, 3);
    int stops = 0;
    int stops_leaving_a_file = 0;
    bool renamed = false;
    for (int stop = 1;; ++stop) {
        SCOPED_TRACE("stopped after call " + std::to_string(stop));
        clitest::write_bytes(target, old_bytes);
        const clitest::RunResult run = clitest::run_program(
            RB_SAVE_STOPPER_PATH, {std::to_string(stop), target, std::to_string(kSize), "2"});
        if (run.exit_code == 0) {
            EXPECT_EQ(clitest::read_bytes(target), new_bytes);
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"t.trk"});
            break;
        }
        ASSERT_EQ(run.exit_code, 3) << run.err;
        ++stops;
        ASSERT_NE(GetFileAttributesW((dir.path() / L"t.trk").wstring().c_str()),
                  INVALID_FILE_ATTRIBUTES)
            << "the target's name is missing";
        const Bytes now = clitest::read_bytes(target);
        ASSERT_TRUE(now == old_bytes || now == new_bytes) << "the target holds other bytes";
        // Once the new file has the name, every later stop finds it there.
        EXPECT_TRUE(!renamed || now == new_bytes);
        renamed = now == new_bytes;
        if (dir.entries().size() > 1) {
            ++stops_leaving_a_file;
        }

        Win32FileAccess files;
        const FileResult next = files.replace_file(target, next_bytes);
        ASSERT_TRUE(next.ok) << next.error;
        EXPECT_EQ(clitest::read_bytes(target), next_bytes);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"t.trk"})
            << "the next save left a file behind";
    }
    EXPECT_TRUE(renamed) << "no stop came after the rename";
    // Stopped between the temporary file's creation and the rename: the
    // writes, the flush, the close, the rename itself.
    EXPECT_GT(stops_leaving_a_file, 5);
    EXPECT_GT(stops, stops_leaving_a_file);
}

}  // namespace
}  // namespace rb::platform::win32
