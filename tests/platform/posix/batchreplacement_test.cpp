// Many files replaced into one folder as a batch: each file as safe as a
// single save (temporary file beside it, its data synced, renamed), the
// folder's leftovers removed and its sync checked once before the first
// file and the folder synced once after the last; nothing counts as
// durable until that sync succeeds, and its failure fails every file.
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "clirunner.h"
#include "faultycalls.h"
#include "platform/posix/posixfileaccess.h"
#include "posixfolder.h"
#include "support/trackbuilder.h"

namespace rb::platform::posix::testing {
namespace {

std::string reason(int error) {
    return std::strerror(error);
}

const std::vector<std::string> kNames = {"a.png", "b.png", "c.png"};

class ReplacingInABatch : public ::testing::Test {
protected:
    void SetUp() override { write_all(folder.file("b.png"), old_bytes); }

    // The batch's three files replaced, each one's result.
    std::vector<FileResult> replace_all() {
        PosixFileAccess files(calls);
        std::vector<FileResult> results;
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            results.push_back(files.replace_in_batch(folder.file(kNames[i]), new_bytes[i]));
        }
        return results;
    }

    PosixFolder folder;
    FaultyCalls calls;
    const Bytes old_bytes = pattern_bytes(500, 3);
    const std::vector<Bytes> new_bytes = {pattern_bytes(1'000, 4), pattern_bytes(2'000, 5),
                                          pattern_bytes(3'000, 6)};
};

TEST_F(ReplacingInABatch, SyncsTheFolderOnceBeforeAndOnceAfterAndEachFileOnce) {
    PosixFileAccess files(calls);
    ASSERT_TRUE(files.begin_batch(folder.path(), kNames).ok);
    for (const FileResult& result : replace_all()) {
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(result.folder_sync_pending) << "durable only once the folder is synced";
    }
    const FileResult ended = files.end_batch(folder.path());
    EXPECT_TRUE(ended.ok) << ended.error;
    EXPECT_EQ(calls.calls(Call::kFsync), 3 + 2) << "each file once, the folder twice in all";
    EXPECT_EQ(calls.calls(Call::kReadFolder), 1) << "one look for leftovers for the batch";
    EXPECT_EQ(folder.entries(), kNames) << "no temporary file";
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        EXPECT_EQ(read_all(folder.file(kNames[i])), new_bytes[i]) << kNames[i];
    }
}

// The folder's sync fails: before the batch, nothing is replaced; after
// it, the files hold their new bytes, and the failure is the batch's.
TEST_F(ReplacingInABatch, AFolderSyncThatFailsIsReported) {
    struct Case {
        const char* what;
        int nth;  // the folder's syncs are the first and the last
    };
    for (const Case& c : {Case{"before the batch", 1}, Case{"after the batch", 5}}) {
        SCOPED_TRACE(c.what);
        FaultyCalls faulty;
        faulty.fail(Call::kFsync, c.nth, EIO);
        PosixFileAccess files(faulty);
        const FileResult begun = files.begin_batch(folder.path(), kNames);
        if (c.nth == 1) {
            EXPECT_FALSE(begun.ok);
            EXPECT_EQ(begun.error, "syncing the folder failed: " + reason(EIO));
            EXPECT_EQ(read_all(folder.file("b.png")), old_bytes);
            continue;
        }
        ASSERT_TRUE(begun.ok) << begun.error;
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            ASSERT_TRUE(files.replace_in_batch(folder.file(kNames[i]), new_bytes[i]).ok);
        }
        const FileResult ended = files.end_batch(folder.path());
        EXPECT_FALSE(ended.ok);
        EXPECT_EQ(ended.error, "syncing the folder failed: " + reason(EIO));
        EXPECT_EQ(read_all(folder.file("b.png")), new_bytes[1]);
        EXPECT_EQ(folder.entries(), kNames) << "no temporary file";
    }
}

// A step of one file failing is that file's failure alone, with its
// target as it was and no temporary file left.
TEST_F(ReplacingInABatch, AFileThatFailsLeavesItsTargetAndTheOthersAreDone) {
    calls.fail(Call::kWrite, 2, ENOSPC);
    const std::vector<FileResult> results = replace_all();
    EXPECT_TRUE(results[0].ok) << results[0].error;
    EXPECT_FALSE(results[1].ok);
    EXPECT_FALSE(results[1].in_place);
    EXPECT_EQ(results[1].error, "writing failed: " + reason(ENOSPC));
    EXPECT_TRUE(results[2].ok) << results[2].error;
    EXPECT_EQ(read_all(folder.file("b.png")), old_bytes);
    EXPECT_EQ(folder.entries(), kNames);
}

// A target that is a link into another folder: the batch syncs only its
// own folder, so that file is synced as a single save is.
TEST_F(ReplacingInABatch, AFileThroughALinkToAnotherFolderSyncsItsOwnFolder) {
    PosixFolder elsewhere;
    write_all(elsewhere.file("real.png"), old_bytes);
    ASSERT_EQ(::symlink(elsewhere.file("real.png").c_str(), folder.file("a.png").c_str()), 0);
    PosixFileAccess files(calls);
    const FileResult result = files.replace_in_batch(folder.file("a.png"), new_bytes[0]);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.folder_sync_pending);
    EXPECT_EQ(calls.calls(Call::kFsync), 1 + 2) << "the file, and its folder before and after";
    EXPECT_EQ(read_all(elsewhere.file("real.png")), new_bytes[0]);
}

// What killed saves of any of the batch's files left is removed by the
// one look before the batch; a live save's file and other files stay.
TEST_F(ReplacingInABatch, LeftoversOfEveryFileOfTheBatchGoBeforeItStarts) {
    std::vector<std::string> left;
    for (const std::string& name : {std::string("a.png"), std::string("c.png")}) {
        const std::vector<std::string> before = folder.entries();
        const pid_t child = ::fork();
        if (child == 0) {
            FaultyCalls dying;
            dying.before_rename = [] { ::raise(SIGKILL); };
            PosixFileAccess(dying).replace_file(folder.file(name), new_bytes[0]);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        for (const std::string& entry : folder.entries()) {
            if (std::find(before.begin(), before.end(), entry) == before.end()) {
                left.push_back(entry);
            }
        }
    }
    ASSERT_EQ(left.size(), 2u);
    write_all(folder.file("other.txt"), old_bytes);
    ASSERT_TRUE(PosixFileAccess(calls).begin_batch(folder.path(), kNames).ok);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"b.png", "other.txt"}));
}

// The real CLI's thumbnail -d with the folder's sync failing: before the
// batch, every output is named as not written and nothing is made; after
// it, every output is named as not yet durable, none said written, exit 1.
TEST(TheCliBatchOnAFolderSyncThatFails, NamesEveryFileOfTheFolder) {
    struct Case {
        const char* nth;
        const char* said;
        bool made;
    };
    for (const Case& c :
         {Case{"1", " not written: syncing the folder failed: Input/output error", false},
          Case{"2",
               " holds the new bytes, but syncing the folder failed: Input/output error; it may "
               "not survive a power cut",
               true}}) {
        SCOPED_TRACE(c.nth);
        PosixFolder tracks;
        PosixFolder out;
        rb::testing::TrackBuilder track;
        track.scale_divisor = 40;
        track.objects = {rb::testing::ObjectRecord{17, 400, 500, 12}};
        std::vector<std::string> args = {"thumbnail", "-j", "2", "-d", out.path()};
        for (const char* name : {"one", "two", "three"}) {
            write_all(tracks.file(std::string(name) + ".trk"), track.build());
            args.push_back(tracks.file(std::string(name) + ".trk"));
        }
        write_all(tracks.file("bad.trk"), Bytes{1, 2, 3});
        args.push_back(tracks.file("bad.trk"));
        // $0 the failing sync, $1 the preloaded library, $2 the CLI, then
        // its arguments.
        std::vector<std::string> shell = {
            "-c",
            "library=\"$1\"; cli=\"$2\"; shift 2; RB_FAIL_FOLDER_SYNC=\"$0\" "
            "LD_PRELOAD=\"$library\" "
            "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" "
            "exec \"$cli\" \"$@\"",
            c.nth, RB_FAIL_FOLDER_SYNC_PATH, RB_CLI_PATH};
        shell.insert(shell.end(), args.begin(), args.end());
        const clitest::RunResult run = clitest::run_program("/bin/sh", shell);
        EXPECT_EQ(run.exit_code, 1) << run.err;
        for (const char* name : {"one", "two", "three"}) {
            const std::string target = out.file(std::string(name) + ".png");
            EXPECT_NE(run.err.find(target + c.said), std::string::npos) << name << ": " << run.err;
        }
        EXPECT_EQ(run.err.find("bad.png holds"), std::string::npos) << run.err;
        EXPECT_EQ(out.entries(), c.made
                                     ? (std::vector<std::string>{"one.png", "three.png", "two.png"})
                                     : std::vector<std::string>{})
            << run.err;
    }
}

}  // namespace
}  // namespace rb::platform::posix::testing
