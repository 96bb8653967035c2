// Replacing a file where others can reach in: links another user planted
// in a shared folder, a target swapped while the save runs, temporary
// files of saves that were killed, a path longer than one call takes, and
// links of /proc that name a deleted file.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

#include "clirunner.h"
#include "faultycalls.h"
#include "platform/posix/posixfileaccess.h"
#include "posixfolder.h"
#include "support/trackbuilder.h"

namespace rb::platform::posix::testing {
namespace {

const char* const kForeignLink = "a link another user made in a shared folder is not followed";
const char* const kChanged = "during the save, something other than a file took the target's place";
const char* const kAppeared = "a file appeared under the target's name during the save";
const char* const kDeleted = "names a file that was deleted";

constexpr uid_t kOtherUser = 4321;

std::string reason(int error) {
    return std::strerror(error);
}

bool is_link(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// A link in a sticky folder anyone may write to is followed only when it
// is the saver's own or the folder owner's, as the kernel's
// protected-symlinks rule has it; any other is refused and nothing is
// written anywhere.
class LinksInASharedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to give a link and a folder another owner";
        }
        shared = folder.file("shared");
        ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
        secret = folder.file("secret");
        write_all(secret, old_bytes, 0600);
        link = shared + "/t.trk";
        ASSERT_EQ(::symlink(secret.c_str(), link.c_str()), 0);
    }

    PosixFolder folder;
    std::string shared;
    std::string secret;
    std::string link;
    const Bytes old_bytes = pattern_bytes(300, 4);
    const Bytes new_bytes = pattern_bytes(900, 5);
};

TEST_F(LinksInASharedFolder, OnlyTheSaversOrTheFolderOwnersLinkIsFollowed) {
    struct Case {
        const char* name;
        mode_t folder_mode;
        uid_t folder_owner;
        uid_t link_owner;
        bool followed;
    };
    const std::vector<Case> cases = {
        {"another user's link in a sticky shared folder", 01777, 0, kOtherUser, false},
        {"the saver's own link there", 01777, 0, 0, true},
        {"the folder owner's link there", 01777, kOtherUser, kOtherUser, true},
        {"another user's link where the folder is not sticky", 0777, 0, kOtherUser, true},
        {"another user's link where only the group may write", 01775, 0, kOtherUser, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_all(secret, old_bytes, 0600);
        ASSERT_EQ(::chown(shared.c_str(), c.folder_owner, 0), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
        ASSERT_EQ(::lchown(link.c_str(), c.link_owner, 0), 0);
        const FileResult result = PosixFileAccess().replace_file(link, new_bytes);
        EXPECT_EQ(result.ok, c.followed) << result.error;
        EXPECT_EQ(read_all(secret), c.followed ? new_bytes : old_bytes);
        if (!c.followed) {
            EXPECT_EQ(result.error, kForeignLink);
        }
        EXPECT_TRUE(is_link(link)) << "the link stays a link";
        EXPECT_EQ(PosixFolder::entries_of(shared), std::vector<std::string>{"t.trk"});
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"secret", "shared"}));
    }
}

// The rule holds at every hop of a chain: a link of the saver's own that
// leads to a planted one is refused at the planted one.
TEST_F(LinksInASharedFolder, APlantedLinkFurtherDownAChainIsRefusedToo) {
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::lchown(link.c_str(), kOtherUser, 0), 0);
    const std::string own = folder.file("own.trk");
    ASSERT_EQ(::symlink("shared/t.trk", own.c_str()), 0);
    const FileResult result = PosixFileAccess().replace_file(own, new_bytes);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, kForeignLink);
    EXPECT_EQ(read_all(secret), old_bytes);
}

// What stands at the target's name when the new file takes it is checked:
// the swap is one step, and whatever it swapped out must be the file
// looked at before writing.
class ATargetSwappedDuringTheSave : public ::testing::Test {
protected:
    void SetUp() override {
        target = folder.file("t.trk");
        secret = folder.file("secret");
        write_all(secret, secret_bytes, 0600);
    }
    // Makes the target a link to the secret file just before the first
    // rename, once.
    void plant_link_before_the_rename() {
        calls.before_rename = [this] {
            if (planted) {
                return;
            }
            planted = true;
            ::unlink(target.c_str());
            ASSERT_EQ(::symlink("secret", target.c_str()), 0);
        };
    }
    std::vector<std::string> expected_entries() const { return {"secret", "t.trk"}; }

    PosixFolder folder;
    FaultyCalls calls;
    std::string target;
    std::string secret;
    bool planted = false;
    const Bytes old_bytes = pattern_bytes(500, 1);
    const Bytes new_bytes = pattern_bytes(800, 2);
    const Bytes secret_bytes = pattern_bytes(60, 3);
};

TEST_F(ATargetSwappedDuringTheSave, ALinkPutInTheFilesPlaceIsPutBackAndTheSaveFails) {
    write_all(target, old_bytes);
    plant_link_before_the_rename();
    const FileResult result = PosixFileAccess(calls).replace_file(target, new_bytes);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.in_place);
    EXPECT_EQ(result.error, kChanged);
    EXPECT_TRUE(is_link(target)) << "what was put there is there again";
    EXPECT_EQ(read_all(secret), secret_bytes);
    EXPECT_EQ(folder.entries(), expected_entries()) << "no temporary file";
}

TEST_F(ATargetSwappedDuringTheSave, SoOnAFileSystemThatCannotSwapNames) {
    write_all(target, old_bytes);
    plant_link_before_the_rename();
    calls.fail(Call::kRenameat, 1, EINVAL);
    const FileResult result = PosixFileAccess(calls).replace_file(target, new_bytes);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, kChanged);
    EXPECT_TRUE(is_link(target));
    EXPECT_EQ(read_all(secret), secret_bytes);
    EXPECT_EQ(folder.entries(), expected_entries());
}

TEST_F(ATargetSwappedDuringTheSave, AFileSystemThatCannotSwapStillSaves) {
    write_all(target, old_bytes);
    calls.fail(Call::kRenameat, 1, EINVAL);
    const FileResult result = PosixFileAccess(calls).replace_file(target, new_bytes);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read_all(target), new_bytes);
    EXPECT_EQ(calls.calls(Call::kRenameat), 2);
    EXPECT_EQ(folder.entries(), expected_entries());
}

TEST_F(ATargetSwappedDuringTheSave, AFileMadeWhereThereWasNoneIsKept) {
    plant_link_before_the_rename();
    const FileResult result = PosixFileAccess(calls).replace_file(target, new_bytes);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, kAppeared);
    EXPECT_TRUE(is_link(target));
    EXPECT_EQ(read_all(secret), secret_bytes);
    EXPECT_EQ(folder.entries(), expected_entries());
}

// When even the swap back fails, the new bytes stand under the target's
// name, and the reason names where what was put there went.
TEST_F(ATargetSwappedDuringTheSave, ASwapBackThatFailsIsReportedWithWhereThingsAre) {
    write_all(target, old_bytes);
    plant_link_before_the_rename();
    calls.fail(Call::kRenameat, 2, EIO);
    const FileResult result = PosixFileAccess(calls).replace_file(target, new_bytes);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.in_place);
    EXPECT_EQ(read_all(target), new_bytes);
    EXPECT_EQ(result.error.rfind(kChanged, 0), 0u) << result.error;
    const std::vector<std::string> names = folder.entries();
    ASSERT_EQ(names.size(), 3u);
    const std::string& moved = names[0];  // the temporary name sorts first
    EXPECT_TRUE(is_link(folder.file(moved)));
    EXPECT_NE(result.error.find("stays as " + moved + ": " + reason(EIO)), std::string::npos)
        << result.error;
    EXPECT_EQ(read_all(secret), secret_bytes);
}

TEST_F(ATargetSwappedDuringTheSave, AnOldFileThatCannotBeRemovedIsNamed) {
    write_all(target, old_bytes);
    calls.fail(Call::kUnlinkat, 1, EIO);
    const FileResult result = PosixFileAccess(calls).replace_file(target, new_bytes);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.in_place);
    EXPECT_EQ(read_all(target), new_bytes);
    const std::vector<std::string> names = folder.entries();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(read_all(folder.file(names[0])), old_bytes);
    EXPECT_EQ(result.error,
              "removing the old copy failed: it stays as " + names[0] + ": " + reason(EIO));
    EXPECT_TRUE(result.old_copy_left) << "not a sync that failed";
}

// The target's folder renamed while the save runs: before the rename, the
// save fails and leaves nothing in either place; in the moment of the
// rename, the file is saved where the folder went, and the save says
// where, never "saved" at a path that holds nothing.
TEST(AFolderMovedDuringTheSave, TheSaveFailsOrSaysWhereTheFileWent) {
    struct Case {
        const char* what;
        Call call;  // the folder moves just before this call's first time
        int nth;
        bool file_went;
    };
    for (const Case& c : {Case{"before the rename", Call::kFsync, 2, false},
                          Case{"at the rename", Call::kRenameat, 1, true}}) {
        SCOPED_TRACE(c.what);
        PosixFolder base;
        const std::string named = base.file("tracks");
        const std::string moved = base.file("moved");
        ASSERT_EQ(::mkdir(named.c_str(), 0755), 0);
        write_all(named + "/t.trk", Bytes{1, 2, 3});
        FaultyCalls calls;
        calls.before_call = [&](Call call, int nth) {
            if (call == c.call && nth == c.nth) {
                ASSERT_EQ(::rename(named.c_str(), moved.c_str()), 0);
            }
        };
        const FileResult result =
            PosixFileAccess(calls).replace_file(named + "/t.trk", Bytes{4, 5, 6, 7});
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.in_place) << "the path named holds no new bytes";
        EXPECT_EQ(PosixFolder::entries_of(base.path()), std::vector<std::string>{"moved"});
        EXPECT_EQ(PosixFolder::entries_of(moved), std::vector<std::string>{"t.trk"});
        if (c.file_went) {
            EXPECT_EQ(read_all(moved + "/t.trk"), (Bytes{4, 5, 6, 7}));
            EXPECT_NE(result.error.find("the new file went with it and is " + moved + "/t.trk"),
                      std::string::npos)
                << result.error;
        } else {
            EXPECT_EQ(read_all(moved + "/t.trk"), (Bytes{1, 2, 3}));
            EXPECT_NE(result.error.find("nothing was saved"), std::string::npos) << result.error;
        }
    }
}

// Temporary files carry their process's id; a save removes those of its
// target whose process is gone, and nothing else.
class LeftoverTemporaryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        target = folder.file("t.trk");
        write_all(target, old_bytes);
    }

    // A real save of name in a child process, killed between writing its
    // temporary file and renaming it; the name of what it left.
    std::string killed_save_of(const std::string& name) {
        const std::vector<std::string> before = folder.entries();
        const pid_t child = ::fork();
        if (child == 0) {
            FaultyCalls dying;
            dying.before_rename = [] { ::raise(SIGKILL); };
            PosixFileAccess(dying).replace_file(folder.file(name), new_bytes);
            ::_exit(0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        for (const std::string& entry : folder.entries()) {
            if (std::find(before.begin(), before.end(), entry) == before.end()) {
                EXPECT_NE(entry.find("-" + std::to_string(child) + "-"), std::string::npos)
                    << entry << " carries the pid " << child;
                return entry;
            }
        }
        ADD_FAILURE() << "the killed save left nothing";
        return {};
    }

    PosixFolder folder;
    std::string target;
    const Bytes old_bytes = pattern_bytes(700, 6);
    const Bytes new_bytes = pattern_bytes(1'300, 7);
};

TEST_F(LeftoverTemporaryFiles, AKilledSavesFileIsGoneAfterTheNextSave) {
    const std::string left = killed_save_of("t.trk");
    ASSERT_FALSE(left.empty());
    EXPECT_LE(left.size(), 36u) << "short, whatever the target is called";
    EXPECT_EQ(read_all(folder.file(left)), new_bytes) << "killed after its write";
    EXPECT_EQ(read_all(target), old_bytes);
    const FileResult result = PosixFileAccess().replace_file(target, new_bytes);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"t.trk"});
}

TEST_F(LeftoverTemporaryFiles, ALiveSavesFileStays) {
    // A second save of the same target while the first one's temporary
    // file waits for its rename: that process (this one) is alive.
    FaultyCalls first;
    FileResult second;
    std::vector<std::string> during;
    bool once = false;
    first.before_rename = [&] {
        if (!once) {
            once = true;
            second = PosixFileAccess().replace_file(target, pattern_bytes(10, 8));
            during = folder.entries();
        }
    };
    const FileResult result = PosixFileAccess(first).replace_file(target, new_bytes);
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(during.size(), 2u) << "the first save's temporary file stayed";
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read_all(target), new_bytes);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"t.trk"});
}

TEST_F(LeftoverTemporaryFiles, OnlyRegularFilesOfThisTargetAndOfAGoneProcessAreRemoved) {
    const std::string other = killed_save_of("other.trk");
    const std::string left = killed_save_of("t.trk");
    ASSERT_FALSE(other.empty());
    ASSERT_FALSE(left.empty());
    // Names of the same pattern that no dead save of this target made.
    const std::size_t pid_start = left.find('-', 4) + 1;
    const std::size_t pid_end = left.find('-', pid_start);
    const std::string prefix = left.substr(0, pid_start);
    const std::string tail = left.substr(pid_end);
    const std::string dead_pid = left.substr(pid_start, pid_end - pid_start);
    const std::string pid_zero = prefix + "0" + tail;
    const std::string alive = prefix + std::to_string(::getpid()) + tail;
    const std::string a_folder = prefix + dead_pid + "-0000beef.tmp";
    const std::string a_link = prefix + dead_pid + "-0000cafe.tmp";
    const std::string not_hex = prefix + dead_pid + "-0000zzzz.tmp";
    write_all(folder.file(pid_zero), {1});
    write_all(folder.file(alive), {2});
    write_all(folder.file(not_hex), {3});
    ASSERT_EQ(::mkdir(folder.file(a_folder).c_str(), 0755), 0);
    ASSERT_EQ(::symlink("t.trk", folder.file(a_link).c_str()), 0);
    const FileResult result = PosixFileAccess().replace_file(target, new_bytes);
    ASSERT_TRUE(result.ok) << result.error;
    std::vector<std::string> expected = {other,  pid_zero, alive,  a_folder,
                                         a_link, not_hex,  "t.trk"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.entries(), expected);
    EXPECT_EQ(read_all(target), new_bytes);
}

// Removing leftovers never stops a save: when a step of it fails, the
// save still succeeds and the leftover waits for the next one.
TEST_F(LeftoverTemporaryFiles, AFailingStepOfTheCleanUpLeavesTheLeftoverAndSaves) {
    const std::string left = killed_save_of("t.trk");
    ASSERT_FALSE(left.empty());
    struct Case {
        const char* name;
        Call call;
        int error;
    };
    for (const Case& c : {Case{"the folder cannot be read", Call::kReadFolder, EIO},
                          Case{"whether the process is gone is not known", Call::kKill, EPERM},
                          Case{"the leftover cannot be looked at", Call::kFstatat, EIO},
                          Case{"the leftover cannot be removed", Call::kUnlinkat, EIO}}) {
        SCOPED_TRACE(c.name);
        write_all(target, old_bytes);
        FaultyCalls calls;
        // The first fstatat looks at the target; the second at the leftover.
        calls.fail(c.call, c.call == Call::kFstatat ? 2 : 1, c.error);
        const FileResult result = PosixFileAccess(calls).replace_file(target, new_bytes);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(read_all(target), new_bytes);
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{left, "t.trk"}));
    }
    ASSERT_TRUE(PosixFileAccess().replace_file(target, new_bytes).ok);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"t.trk"});
}

// A path longer than any one call takes: the folder is opened a stretch at
// a time, and every later step is relative to it.
class AVeryLongPath : public ::testing::Test {
protected:
    // Folders of 200-byte names under the scratch folder until the path
    // of name in the deepest is exactly length bytes long; the deepest
    // folder's descriptor.
    int make_deep(std::size_t length, const std::string& name) {
        path = folder.path();
        int fd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        while (path.size() + 1 + name.size() < length) {
            const std::size_t room = length - path.size() - 1 - name.size() - 1;
            const std::string part(std::min<std::size_t>(room, 200), 'd');
            if (part.empty()) {
                ADD_FAILURE() << "no room for a folder";
                break;
            }
            EXPECT_EQ(::mkdirat(fd, part.c_str(), 0755), 0) << reason(errno);
            const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            EXPECT_GE(next, 0);
            ::close(fd);
            fd = next;
            parts.push_back(part);
            path += "/" + part;
        }
        path += "/" + name;
        return fd;
    }
    static Bytes read_at(int fd, const std::string& name) {
        Bytes bytes;
        const int file = ::openat(fd, name.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) {
            ADD_FAILURE() << "cannot read " << name;
            return bytes;
        }
        std::uint8_t chunk[4096];
        ssize_t got = 0;
        while ((got = ::read(file, chunk, sizeof chunk)) > 0) {
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        ::close(file);
        return bytes;
    }
    // Removes the deep folders from the bottom up, by descriptor: their
    // paths are too long for the calls that take paths.
    void TearDown() override {
        std::vector<int> fds = {::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY)};
        for (const std::string& part : parts) {
            fds.push_back(::openat(fds.back(), part.c_str(), O_RDONLY | O_DIRECTORY));
        }
        for (const std::string& name :
             PosixFolder::entries_of("/proc/self/fd/" + std::to_string(fds.back()))) {
            ::unlinkat(fds.back(), name.c_str(), 0);
        }
        for (std::size_t i = parts.size(); i > 0; --i) {
            ::close(fds[i]);
            ::unlinkat(fds[i - 1], parts[i - 1].c_str(), AT_REMOVEDIR);
        }
        ::close(fds[0]);
    }

    PosixFolder folder;
    std::string path;
    std::vector<std::string> parts;
};

TEST_F(AVeryLongPath, IsSavedNewAndReplacedWithNoTemporaryFileLeft) {
    for (const std::size_t length : {std::size_t{4'080}, std::size_t{6'000}}) {
        SCOPED_TRACE(length);
        TearDown();
        parts.clear();
        const int deepest = make_deep(length, "a.trk");
        ASSERT_EQ(path.size(), length);
        ASSERT_GE(deepest, 0);
        for (const std::uint8_t seed : {std::uint8_t{1}, std::uint8_t{2}}) {
            const Bytes bytes = pattern_bytes(2'000 + seed, seed);
            const FileResult result = PosixFileAccess().replace_file(path, bytes);
            ASSERT_TRUE(result.ok) << result.error;
            EXPECT_EQ(read_at(deepest, "a.trk"), bytes);
            EXPECT_EQ(PosixFolder::entries_of("/proc/self/fd/" + std::to_string(deepest)),
                      std::vector<std::string>{"a.trk"});
        }
        ::close(deepest);
    }
}

// A link of /proc names an open file by a text of its own; for a file
// that was deleted the text ends in " (deleted)", and that is no name to
// make a file under.
TEST(ALinkToADeletedFile, IsRefusedAndNoFileIsMade) {
    PosixFolder folder;
    const std::string gone = folder.file("gone.trk");
    write_all(gone, {1, 2, 3});
    const int fd = ::open(gone.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::unlink(gone.c_str()), 0);
    const FileResult result =
        PosixFileAccess().replace_file("/proc/self/fd/" + std::to_string(fd), Bytes{9});
    ::close(fd);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, kDeleted);
    EXPECT_TRUE(folder.entries().empty()) << "no \"gone.trk (deleted)\"";
}

TEST(ALinkToADeletedFile, TheCliRefusesStdoutOnADeletedFile) {
    PosixFolder folder;
    rb::testing::TrackBuilder track;
    track.scale_divisor = 40;
    track.objects = {rb::testing::ObjectRecord{17, 400, 500, 12}};
    write_all(folder.file("t.trk"), track.build());
    // The shell's stdout becomes a file that is then deleted; the CLI is
    // told to save to /dev/stdout.
    const clitest::RunResult run = clitest::run_program(
        "/bin/sh", {"-c",
                    "exec >\"$0\" && rm -- \"$0\" && exec \"$1\" place \"$2\" 10 10 -o "
                    "/dev/stdout",
                    folder.file("gone.trk"), RB_CLI_PATH, folder.file("t.trk")});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_NE(run.err.find(kDeleted), std::string::npos) << run.err;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"t.trk"});
}

// A link of /proc to an open file that is still there names its path:
// that file is replaced as through any link.
TEST(ALinkOfProc, ToAnOpenFileThatIsThereIsFollowed) {
    PosixFolder folder;
    const std::string file = folder.file("open.trk");
    write_all(file, {1, 2, 3});
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const FileResult result =
        PosixFileAccess().replace_file("/proc/self/fd/" + std::to_string(fd), Bytes{4, 5});
    ::close(fd);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read_all(file), (Bytes{4, 5}));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"open.trk"});
}

// Its text for a pipe ("pipe:[N]") names no file at all: what the system
// finds there, a pipe, is what is refused.
TEST(ALinkOfProc, ToAPipeIsRefusedAsNoRegularFile) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const FileResult result =
        PosixFileAccess().replace_file("/proc/self/fd/" + std::to_string(ends[1]), Bytes{1});
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, kNotRegularReason);
}

// The real CLI with one folder sync failing: the one before the rename is
// a failed save with the old file whole; the one after is a save whose
// name may not survive a power cut, said so, with exit status 1.
TEST(TheCliOnAFolderSyncThatFails, SaysWhetherTheBytesAreThere) {
    struct Case {
        const char* nth;
        bool in_place;
        std::string said;
    };
    for (const Case& c :
         {Case{"1", false, "out.trk: syncing the folder failed: Input/output error"},
          Case{"2", true, "saved, but syncing the folder failed: Input/output error"}}) {
        SCOPED_TRACE(c.nth);
        PosixFolder folder;
        rb::testing::TrackBuilder track;
        track.scale_divisor = 40;
        track.objects = {rb::testing::ObjectRecord{17, 400, 500, 12}};
        write_all(folder.file("t.trk"), track.build());
        const Bytes old_bytes = {1, 2, 3};
        write_all(folder.file("out.trk"), old_bytes);
        const clitest::RunResult reference =
            clitest::run_cli({"place", folder.file("t.trk"), "10", "10", "-o", folder.file("ref")});
        ASSERT_EQ(reference.exit_code, 0) << reference.err;
        const Bytes placed = read_all(folder.file("ref"));
        ASSERT_EQ(::unlink(folder.file("ref").c_str()), 0);
        const clitest::RunResult run = clitest::run_program(
            "/bin/sh", {"-c",
                        "RB_FAIL_FOLDER_SYNC=\"$0\" LD_PRELOAD=\"$1\" "
                        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" "
                        "exec \"$2\" place \"$3\" 10 10 -o \"$4\"",
                        c.nth, RB_FAIL_FOLDER_SYNC_PATH, RB_CLI_PATH, folder.file("t.trk"),
                        folder.file("out.trk")});
        EXPECT_EQ(run.exit_code, 1) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        const Bytes now = read_all(folder.file("out.trk"));
        EXPECT_EQ(now, c.in_place ? placed : old_bytes);
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"out.trk", "t.trk"}));
    }
}

}  // namespace
}  // namespace rb::platform::posix::testing
