// Many files replaced into one folder as a batch: each file as safe as a
// single save (temporary file beside it, its data synced, renamed), the
// folder's leftovers removed and its sync checked once before the first
// file and the folder synced once after the last; nothing counts as
// durable until that sync succeeds, and its failure fails every file.
// The files are written a group at a time: every file of a group synced
// before any is renamed, a file whose sync fails not renamed at all.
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

    // The batch's three files replaced as one group, each one's result.
    std::vector<FileResult> replace_all() { return replace_all_in(folder, calls); }
    std::vector<FileResult> replace_all_in(const PosixFolder& where, SystemCalls& with) {
        PosixFileAccess files(with);
        std::vector<FileResult> results;
        std::vector<std::size_t> queued;
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            results.push_back(files.replace_in_batch(where.file(kNames[i]), new_bytes[i]));
            if (results.back().queued) {
                queued.push_back(i);
            }
        }
        std::vector<FileResult> settled = files.settle_batch();
        EXPECT_EQ(settled.size(), queued.size()) << "a result for every queued file";
        for (std::size_t j = 0; j < queued.size() && j < settled.size(); ++j) {
            results[queued[j]] = settled[j];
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

// A group: each file written whole and its writeback started as it comes,
// nothing renamed before every file of the group is synced, then the
// renames in order; until settled the targets are as they were.
TEST_F(ReplacingInABatch, AGroupSyncsEveryFileBeforeItRenamesAny) {
    std::vector<Call> steps;
    calls.before_call = [&steps](Call call, int) {
        if (call == Call::kFsync || call == Call::kRenameat || call == Call::kStartWriteback ||
            call == Call::kWrite) {
            steps.push_back(call);
        }
    };
    PosixFileAccess files(calls);
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        const FileResult queued = files.replace_in_batch(folder.file(kNames[i]), new_bytes[i]);
        EXPECT_TRUE(queued.ok && queued.queued) << kNames[i] << ": " << queued.error;
    }
    EXPECT_EQ(read_all(folder.file("b.png")), old_bytes) << "nothing in place before settling";
    EXPECT_EQ(folder.entries().size(), 1u + kNames.size()) << "b.png and three temporary files";
    const std::vector<FileResult> settled = files.settle_batch();
    ASSERT_EQ(settled.size(), kNames.size());
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        EXPECT_TRUE(settled[i].ok) << kNames[i] << ": " << settled[i].error;
        EXPECT_TRUE(settled[i].folder_sync_pending) << kNames[i];
        EXPECT_FALSE(settled[i].queued) << kNames[i];
        EXPECT_EQ(read_all(folder.file(kNames[i])), new_bytes[i]) << kNames[i];
    }
    const std::vector<Call> expected = {
        Call::kWrite, Call::kStartWriteback, Call::kWrite,    Call::kStartWriteback,
        Call::kWrite, Call::kStartWriteback, Call::kFsync,    Call::kFsync,
        Call::kFsync, Call::kRenameat,       Call::kRenameat, Call::kRenameat};
    std::string seen;
    for (const Call call : steps) {
        seen += std::string(call_name(call)) + " ";
    }
    EXPECT_EQ(steps, expected) << seen;
    EXPECT_TRUE(files.settle_batch().empty()) << "nothing left queued";
    EXPECT_EQ(folder.entries(), kNames) << "no temporary file";
}

// One step of one file of a group failing is that file's failure alone:
// its target as it was, no temporary file of it left, the others in
// place. A refused writeback start costs nothing.
TEST_F(ReplacingInABatch, AStepOfOneFileOfAGroupFailsOnlyThatFile) {
    struct Case {
        const char* what;
        Call call;
        int nth;
        int error;
        std::string said;  // empty: every file is written
    };
    for (const Case& c :
         {Case{"its sync", Call::kFsync, 2, EIO, "syncing the file failed: " + reason(EIO)},
          Case{"its write", Call::kWrite, 2, ENOSPC, "writing failed: " + reason(ENOSPC)},
          Case{"its rename", Call::kRenameat, 2, EIO, "renaming failed: " + reason(EIO)},
          Case{"its writeback start", Call::kStartWriteback, 2, EINVAL, ""}}) {
        SCOPED_TRACE(c.what);
        PosixFolder here;
        write_all(here.file("b.png"), old_bytes);
        FaultyCalls faulty;
        faulty.fail(c.call, c.nth, c.error);
        const std::vector<FileResult> results = replace_all_in(here, faulty);
        for (const std::size_t i : {std::size_t{0}, std::size_t{2}}) {
            EXPECT_TRUE(results[i].ok) << kNames[i] << ": " << results[i].error;
            EXPECT_EQ(read_all(here.file(kNames[i])), new_bytes[i]) << kNames[i];
        }
        if (c.said.empty()) {
            EXPECT_TRUE(results[1].ok) << results[1].error;
            EXPECT_EQ(read_all(here.file("b.png")), new_bytes[1]);
        } else {
            EXPECT_FALSE(results[1].ok);
            EXPECT_FALSE(results[1].in_place);
            EXPECT_EQ(results[1].error, c.said);
            EXPECT_EQ(read_all(here.file("b.png")), old_bytes);
        }
        EXPECT_EQ(here.entries(), kNames) << "no temporary file";
    }
}

// Killed between a group's writes and its renames, a batch leaves the
// targets whole and only temporary files that the next batch removes;
// a group let go of without settling removes its own.
TEST_F(ReplacingInABatch, AGroupNotSettledLeavesOnlyWhatTheNextBatchRemoves) {
    const pid_t child = ::fork();
    if (child == 0) {
        PosixFileAccess files;
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            files.replace_in_batch(folder.file(kNames[i]), new_bytes[i]);
        }
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(read_all(folder.file("b.png")), old_bytes);
    EXPECT_EQ(folder.entries().size(), 1u + kNames.size()) << "b.png and three temporary files";
    ASSERT_TRUE(PosixFileAccess(calls).begin_batch(folder.path(), kNames).ok);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"b.png"}));

    {
        PosixFileAccess files(calls);
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            ASSERT_TRUE(files.replace_in_batch(folder.file(kNames[i]), new_bytes[i]).queued);
        }
    }
    EXPECT_EQ(read_all(folder.file("b.png")), old_bytes);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"b.png"}));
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

// A track of one object, quick to draw.
Bytes small_track() {
    rb::testing::TrackBuilder track;
    track.scale_divisor = 40;
    track.objects = {rb::testing::ObjectRecord{17, 400, 500, 12}};
    return track.build();
}

// The real CLI with the preloaded library failing the sync that variable
// (RB_FAIL_FOLDER_SYNC or RB_FAIL_FILE_SYNC) numbers.
clitest::RunResult run_cli_failing(const std::string& variable, const std::string& nth,
                                   const std::vector<std::string>& args) {
    // $0 the failing sync, $1 the preloaded library, $2 the CLI, then its
    // arguments.
    std::vector<std::string> shell = {
        "-c",
        "library=\"$1\"; cli=\"$2\"; shift 2; " + variable +
            "=\"$0\" LD_PRELOAD=\"$library\" "
            "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" "
            "exec \"$cli\" \"$@\"",
        nth, RB_FAIL_FOLDER_SYNC_PATH, RB_CLI_PATH};
    shell.insert(shell.end(), args.begin(), args.end());
    return clitest::run_program("/bin/sh", shell);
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
        std::vector<std::string> args = {"thumbnail", "-j", "2", "-d", out.path()};
        for (const char* name : {"one", "two", "three"}) {
            write_all(tracks.file(std::string(name) + ".trk"), small_track());
            args.push_back(tracks.file(std::string(name) + ".trk"));
        }
        write_all(tracks.file("bad.trk"), Bytes{1, 2, 3});
        args.push_back(tracks.file("bad.trk"));
        const clitest::RunResult run = run_cli_failing("RB_FAIL_FOLDER_SYNC", c.nth, args);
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

// The real CLI's thumbnail -d, one worker, its outputs written three to a
// group, with the second file's sync failing: only that output is named
// as not written and missing; the rest of its group and the others are
// written, no temporary file is left, exit 1.
TEST(TheCliBatchOnAFileSyncThatFails, FailsOnlyThatFile) {
    PosixFolder tracks;
    PosixFolder out;
    const Bytes track = small_track();
    std::vector<std::string> args = {"thumbnail", "-j", "1", "-d", out.path()};
    std::vector<std::string> written;
    constexpr int kTracks = 12;  // three to a group at one worker
    for (int i = 1; i <= kTracks; ++i) {
        const std::string name = "t" + std::to_string(100 + i);
        write_all(tracks.file(name + ".trk"), track);
        args.push_back(tracks.file(name + ".trk"));
        if (i != 2) {
            written.push_back(name + ".png");
        }
    }
    const clitest::RunResult run = run_cli_failing("RB_FAIL_FILE_SYNC", "2", args);
    EXPECT_EQ(run.exit_code, 1) << run.err;
    const std::string said =
        out.file("t102.png") + " not written: syncing the file failed: Input/output error\n";
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("t101"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("t103"), std::string::npos) << run.err;
    EXPECT_EQ(out.entries(), written) << run.err;
}

}  // namespace
}  // namespace rb::platform::posix::testing
