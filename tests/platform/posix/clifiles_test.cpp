// ringblocker-cli on the files Linux has besides regular ones, and on
// names that are not UTF-8: pipes and devices are refused at once, never
// replaced, and every name reaches the system as the bytes it was given.
#include <sys/sysmacros.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "clirunner.h"
#include "posixfolder.h"
#include "support/trackbuilder.h"

namespace rb::platform::posix::testing {
namespace {

using clitest::run_cli;
using clitest::RunResult;
using rb::testing::ObjectRecord;
using rb::testing::TrackBuilder;

constexpr int kOk = 0;
constexpr int kRefused = 1;
// Far beyond how long refusing a pipe takes (a few milliseconds); past it a
// writer opens the pipe, which would let a waiting open go.
constexpr auto kReleaseAfter = std::chrono::seconds(5);

Bytes small_track() {
    TrackBuilder b;
    b.scale_divisor = 40;
    b.objects = {ObjectRecord{17, 400, 500, 12}, ObjectRecord{10, 100, 900, 0}};
    return b.build();
}

// Runs the CLI while a watcher stands ready to open the pipe for writing;
// whether the watcher found a reader waiting on it is the verdict.
struct WatchedRun {
    RunResult result;
    bool waited = false;
    std::chrono::milliseconds took{};
};

WatchedRun run_beside_pipe(const std::string& pipe, const std::vector<std::string>& args) {
    std::mutex lock;
    std::condition_variable done_signal;
    bool done = false;
    std::atomic<bool> waited{false};
    std::thread watcher([&] {
        std::unique_lock<std::mutex> guard(lock);
        if (!done_signal.wait_for(guard, kReleaseAfter, [&] { return done; })) {
            // Opening for writing without blocking succeeds only when
            // someone has the pipe open for reading: the CLI is waiting.
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                waited = true;
                ::close(writer);
            }
        }
    });
    const auto start = std::chrono::steady_clock::now();
    WatchedRun run;
    run.result = run_cli(args);
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    {
        std::lock_guard<std::mutex> guard(lock);
        done = true;
    }
    done_signal.notify_one();
    watcher.join();
    run.waited = waited;
    return run;
}

class CliBesidePipes : public ::testing::Test {
protected:
    void SetUp() override {
        pipe = folder.file("p.trk");
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        write_all(folder.file("t.trk"), small_track());
    }
    PosixFolder folder;
    std::string pipe;
};

TEST_F(CliBesidePipes, APipeAsInputIsUnreadableAtOnce) {
    const std::vector<std::vector<std::string>> commands = {
        {"info", pipe},
        {"render", pipe, folder.file("out.png")},
        {"place", pipe, "10", "10", "-o", folder.file("out.trk")},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        const WatchedRun run = run_beside_pipe(pipe, args);
        EXPECT_FALSE(run.waited) << "the CLI waited on the pipe";
        EXPECT_EQ(run.result.exit_code, kRefused) << run.result.err;
        EXPECT_NE(run.result.err.find("Problem: file not readable"), std::string::npos)
            << run.result.err;
        EXPECT_NE(run.result.err.find("not a regular file"), std::string::npos) << run.result.err;
        RecordProperty(args[0] + "_ms", static_cast<int>(run.took.count()));
    }
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"p.trk", "t.trk"}));
}

TEST_F(CliBesidePipes, ADeviceAsInputIsUnreadable) {
    const RunResult r = run_cli({"info", "/dev/zero"});
    EXPECT_EQ(r.exit_code, kRefused);
    EXPECT_NE(r.err.find("Problem: file not readable"), std::string::npos) << r.err;
}

// As output, anything but a regular file is refused and left alone.
TEST_F(CliBesidePipes, APipeAFolderOrADeviceAsOutputIsNeverReplaced) {
    ASSERT_EQ(::mkdir(folder.file("dir.trk").c_str(), 0755), 0);
    std::vector<std::string> targets = {pipe, folder.file("dir.trk")};
    const std::string device = folder.file("null.trk");
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        targets.push_back(device);
    } else {
        std::cout << "no device node of our own (needs root): the device target is not tried\n";
    }
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        struct stat before {};
        ASSERT_EQ(::lstat(target.c_str(), &before), 0);
        const WatchedRun place =
            run_beside_pipe(pipe, {"place", folder.file("t.trk"), "10", "10", "-o", target});
        EXPECT_FALSE(place.waited);
        EXPECT_EQ(place.result.exit_code, kRefused) << place.result.out;
        EXPECT_NE(place.result.err.find("not saved"), std::string::npos) << place.result.err;
        EXPECT_NE(place.result.err.find(target + ": not a regular file"), std::string::npos)
            << place.result.err;
        struct stat after {};
        ASSERT_EQ(::lstat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

// Names are bytes from the command line to the system and back out.
TEST(CliNames, ANameThatIsNotUtf8RoundTripsByteExactly) {
    PosixFolder folder;
    const std::string input = folder.file("\xE4.trk");
    const std::string placed = folder.file("\xF6.trk");
    const std::string image = folder.file("\xFC.bmp");
    const std::string lookalike = folder.file("\xEF\xBF\xBD.trk");  // U+FFFD spelt out
    write_all(input, small_track());
    write_all(lookalike, {1, 2, 3});

    const RunResult info = run_cli({"info", input});
    EXPECT_EQ(info.exit_code, kOk) << info.err;
    EXPECT_NE(info.out.find("loads: yes"), std::string::npos) << info.out;

    const RunResult place = run_cli({"place", input, "100", "100", "-o", placed});
    EXPECT_EQ(place.exit_code, kOk) << place.err;
    EXPECT_NE(place.out.find("\xF6.trk saved"), std::string::npos) << place.out;
    EXPECT_EQ(read_all(placed).size(), small_track().size() + 168);

    const RunResult render = run_cli({"render", placed, image});
    EXPECT_EQ(render.exit_code, kOk) << render.err;
    EXPECT_EQ(read_all(image).size(), 54u + 512u * 560u * 3u);

    EXPECT_EQ(read_all(lookalike), (Bytes{1, 2, 3})) << "the other file is left alone";
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"\xE4.trk", "\xEF\xBF\xBD.trk", "\xF6.trk", "\xFC.bmp"}));
    // A name that is not there is not another file's name.
    const RunResult missing = run_cli({"info", folder.file("\xE5.trk")});
    EXPECT_EQ(missing.exit_code, kRefused);
    EXPECT_NE(missing.err.find("cannot be opened: No such file or directory"), std::string::npos)
        << missing.err;
}

TEST(CliNames, OnLinuxABackslashBelongsToTheName) {
    PosixFolder folder;
    write_all(folder.file("xy\\Hill.trk"), small_track());
    const RunResult place = run_cli(
        {"place", folder.file("xy\\Hill.trk"), "5", "5", "-o", folder.file("xy\\Hill_x.trk")});
    EXPECT_EQ(place.exit_code, kOk) << place.err;
    EXPECT_NE(place.out.find("xy\\Hill_x.trk saved"), std::string::npos) << place.out;
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"xy\\Hill.trk", "xy\\Hill_x.trk"}));
}

// The system's own words for why a file could not be opened or written.
TEST(CliReasons, OpenAndWriteFailuresSayWhatTheSystemSaid) {
    PosixFolder folder;
    write_all(folder.file("t.trk"), small_track());
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"info", folder.file("none.trk")}, "cannot be opened: No such file or directory"},
        {{"info", folder.file("t.trk/x")}, "cannot be opened: Not a directory"},
        {{"place", folder.file("t.trk"), "5", "5", "-o", folder.file("no/such.trk")},
         folder.file("no/such.trk") + ": No such file or directory"},
        {{"render", folder.file("t.trk"), folder.file("no/such.png")},
         "not written: No such file or directory"},
    };
    for (const Case& c : cases) {
        const RunResult r = run_cli(c.args);
        EXPECT_EQ(r.exit_code, kRefused) << c.args[0];
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Unknown error"), std::string::npos) << r.err;
    }
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"t.trk"});
}

TEST(CliReasons, AnOutputNeedsAFileNameBeforeItsExtension) {
    PosixFolder folder;
    write_all(folder.file("t.trk"), small_track());
    for (const std::string& out : {std::string(".png"), folder.file(".PNG"), folder.file(".bmp")}) {
        const RunResult r = run_cli({"render", folder.file("t.trk"), out});
        EXPECT_EQ(r.exit_code, 2) << out;
        EXPECT_NE(r.err.find("has no file name before its extension"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("see ringblocker-cli render --help"), std::string::npos) << r.err;
    }
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"t.trk"});
}

}  // namespace
}  // namespace rb::platform::posix::testing
