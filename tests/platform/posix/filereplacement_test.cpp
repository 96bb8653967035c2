// Replacing a file under every fault the system can report: the target is
// its old self or the new bytes, never a mix, no temporary file stays, and
// the caller is told why, in the system's words.
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <cstring>

#include "faultycalls.h"
#include "platform/posix/posixfileaccess.h"
#include "posixfolder.h"

namespace rb::platform::posix::testing {
namespace {

const std::string kStaysAs = "stays as ";

std::string reason(int error) {
    return std::strerror(error);
}

class Replacing : public ::testing::Test {
protected:
    void SetUp() override {
        target = folder.file("old.trk");
        write_all(target, old_bytes);
    }
    FileResult replace(const Bytes& bytes) {
        return PosixFileAccess(calls).replace_file(target, bytes);
    }

    void expect_old_file_whole() const {
        EXPECT_EQ(read_all(target), old_bytes);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"old.trk"}) << "no temporary file";
    }

    PosixFolder folder;
    std::string target;
    FaultyCalls calls;
    const Bytes old_bytes = pattern_bytes(7'008, 1);
    const Bytes new_bytes = pattern_bytes(17'812, 2);
};

TEST_F(Replacing, WritesTheNewBytesUnderTheOldName) {
    const FileResult result = replace(new_bytes);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read_all(target), new_bytes);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"old.trk"});
    // The data and then the folder were synced, twice: before and after the
    // swap; the old file, swapped to the temporary name, was removed.
    EXPECT_EQ(calls.calls(Call::kFsync), 3);
    EXPECT_EQ(calls.calls(Call::kRenameat), 1);
    EXPECT_EQ(calls.calls(Call::kUnlinkat), 1);
}

TEST_F(Replacing, AnEmptyDocumentIsAnEmptyFile) {
    ASSERT_TRUE(replace({}).ok);
    EXPECT_TRUE(read_all(target).empty());
}

// The faults the issue names and their neighbours, one at a time.
struct Fault {
    const char* name;
    Call call;
    int nth;
    int error;
    std::size_t write_cap;  // short writes before the fault; 0: none
    // The step the failure names before the system's words; none for the
    // looks before anything is made.
    const char* step = "";
};

void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

class ReplacingUnderAFault : public Replacing, public ::testing::WithParamInterface<Fault> {};

TEST_P(ReplacingUnderAFault, RefusesAndLeavesTheOldFileWhole) {
    const Fault& fault = GetParam();
    calls.write_cap = fault.write_cap;
    calls.fail(fault.call, fault.nth, fault.error);
    const FileResult result = replace(new_bytes);
    EXPECT_FALSE(result.ok);
    const std::string step = fault.step;
    EXPECT_EQ(result.error,
              step.empty() ? reason(fault.error) : step + " failed: " + reason(fault.error));
    EXPECT_GE(calls.calls(fault.call), fault.nth) << "the fault was reached";
    expect_old_file_whole();
    EXPECT_EQ(calls.calls(Call::kRenameat), fault.call == Call::kRenameat ? 1 : 0)
        << "renamed only after every step succeeded";
}

// The calls of one replacement, in order: openat (the folder), fstatat
// (the target, not through a link), fstat (the folder), faccessat,
// read_folder (leftovers), openat (the temporary file), listxattrat and
// getxattrat (the target's attributes), fstat, fchown (when the owner
// differs), fchmod, fremovexattr and fsetxattr (the attributes), write,
// fsync the data, close, fsync the folder, openat and fstat (the folder
// still there), renameat (the swap), fstatat (what was swapped out),
// unlinkat (the old file), fsync the folder, openat and fstat again.
INSTANTIATE_TEST_SUITE_P(
    Posix, ReplacingUnderAFault,
    ::testing::Values(
        Fault{"FolderCannotBeOpened", Call::kOpenat, 1, EACCES, 0},
        Fault{"FolderNameTooLong", Call::kOpenat, 1, ENAMETOOLONG, 0},
        Fault{"TargetCheckDenied", Call::kFstatat, 1, EACCES, 0},
        Fault{"TargetCheckFails", Call::kFstatat, 1, EIO, 0},
        Fault{"TargetNotWritable", Call::kFaccessat, 1, EACCES, 0},
        Fault{"ReadOnlyFileSystem", Call::kFaccessat, 1, EROFS, 0},
        Fault{"NoRoomForTheTemporaryFile", Call::kOpenat, 2, ENOSPC, 0, "making the new file"},
        Fault{"QuotaOnTheTemporaryFile", Call::kOpenat, 2, EDQUOT, 0, "making the new file"},
        Fault{"NoSpaceOnTheFirstWrite", Call::kWrite, 1, ENOSPC, 0, "writing"},
        Fault{"NoSpaceOnALaterWrite", Call::kWrite, 4, ENOSPC, 1'000, "writing"},
        Fault{"WriteError", Call::kWrite, 2, EIO, 4'096, "writing"},
        Fault{"FileTooLarge", Call::kWrite, 1, EFBIG, 0, "writing"},
        Fault{"TemporaryFileCannotBeLookedAt", Call::kFstat, 2, EIO, 0,
              "keeping the owner and permissions"},
        Fault{"ModeCannotBeKept", Call::kFchmod, 1, EPERM, 0, "keeping the owner and permissions"},
        Fault{"DataSyncFails", Call::kFsync, 1, EIO, 0, "syncing the file"},
        Fault{"DataSyncFindsNoSpace", Call::kFsync, 1, ENOSPC, 0, "syncing the file"},
        Fault{"CloseReportsAWriteError", Call::kClose, 1, EIO, 0, "writing"},
        Fault{"FolderSyncBeforeTheRenameFails", Call::kFsync, 2, EIO, 0, "syncing the folder"},
        Fault{"RenameFails", Call::kRenameat, 1, EIO, 0, "renaming"},
        Fault{"RenameAcrossFileSystems", Call::kRenameat, 1, EXDEV, 0, "renaming"},
        Fault{"RenameInAStickyFolder", Call::kRenameat, 1, EPERM, 0, "renaming"}),
    [](const ::testing::TestParamInfo<Fault>& param) { return std::string(param.param.name); });

TEST_F(Replacing, ShortWritesAndInterruptionsStillWriteEveryByte) {
    calls.write_cap = 333;
    calls.fail(Call::kWrite, 2, EINTR);
    calls.fail(Call::kOpenat, 2, EINTR);  // the temporary file's open, tried again
    const FileResult result = replace(new_bytes);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read_all(target), new_bytes);
    EXPECT_GT(calls.calls(Call::kWrite), static_cast<int>(new_bytes.size() / 333));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"old.trk"});
}

// A write that takes nothing and names no error is a full disk, not a loop.
TEST_F(Replacing, AWriteThatTakesNothingIsOutOfSpace) {
    for (const int nth : {1, 3}) {
        SCOPED_TRACE(nth);
        FaultyCalls stuck;
        stuck.write_cap = 1'000;
        stuck.write_takes_nothing = nth;
        const FileResult result = PosixFileAccess(stuck).replace_file(target, new_bytes);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, "writing failed: " + reason(ENOSPC));
        EXPECT_EQ(stuck.calls(Call::kWrite), nth) << "no write after the one that took nothing";
        expect_old_file_whole();
    }
}

// Once the rename is done the old file is gone: a folder sync that fails
// then is reported, and the file holds the new bytes whole.
TEST_F(Replacing, AFolderSyncFailingAfterTheRenameIsReportedWithTheNewBytesInPlace) {
    calls.fail(Call::kFsync, 3, EIO);
    const FileResult result = replace(new_bytes);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.in_place);
    EXPECT_EQ(result.error, "syncing the folder failed: " + reason(EIO));
    EXPECT_EQ(read_all(target), new_bytes);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"old.trk"});
}

// A file system that cannot sync folders at all (EINVAL) does not stop a
// save; there is nothing more to do there.
TEST_F(Replacing, AFolderThatCannotBeSyncedAtAllIsNoFailure) {
    calls.fail(Call::kFsync, 2, EINVAL);
    calls.fail(Call::kFsync, 3, EINVAL);
    const FileResult result = replace(new_bytes);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read_all(target), new_bytes);
}

TEST_F(Replacing, ATemporaryFileThatCannotBeRemovedIsReported) {
    calls.fail(Call::kWrite, 1, ENOSPC);
    calls.fail(Call::kUnlinkat, 1, EIO);
    const FileResult result = replace(new_bytes);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.rfind("writing failed: " + reason(ENOSPC), 0), 0u) << result.error;
    EXPECT_NE(result.error.find("could not be removed: " + reason(EIO)), std::string::npos)
        << result.error;
    EXPECT_EQ(read_all(target), old_bytes);
    const std::vector<std::string> left = folder.entries();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_NE(result.error.find(left[0]), std::string::npos) << "names the file left behind";
}

// Every call of a replacement failing in turn, with errors that stop it:
// the target is always its old self or the new bytes, never anything else,
// no temporary file stays, and "ok" only ever comes with the new bytes.
TEST_F(Replacing, EveryCallFailingInTurn) {
    FaultyCalls counting;
    {
        PosixFolder probe;
        write_all(probe.file("old.trk"), old_bytes);
        ASSERT_TRUE(PosixFileAccess(counting).replace_file(probe.file("old.trk"), new_bytes).ok);
    }
    const int total = counting.all_calls();
    ASSERT_GT(total, 10);
    for (const int error : {EIO, ENOSPC, EACCES}) {
        for (int nth = 1; nth <= total; ++nth) {
            SCOPED_TRACE("call " + std::to_string(nth) + " fails: " + reason(error));
            write_all(target, old_bytes);
            FaultyCalls faulty;
            faulty.fail_any(nth, error);
            const FileResult result = PosixFileAccess(faulty).replace_file(target, new_bytes);
            const Bytes now = read_all(target);
            EXPECT_TRUE(now == old_bytes || now == new_bytes);
            EXPECT_EQ(result.in_place, !result.ok && now == new_bytes) << result.error;
            if (result.ok) {
                EXPECT_EQ(now, new_bytes);
            } else if (!result.in_place) {
                // The step that failed, then what the system said.
                EXPECT_TRUE(result.error.ends_with(reason(error))) << result.error;
            } else if (const std::size_t at = result.error.find(kStaysAs);
                       at != std::string::npos) {
                // The old file, swapped out, could not be removed: it is
                // named, and it is the old bytes.
                const std::string left = result.error.substr(
                    at + kStaysAs.size(), result.error.find(':', at) - at - kStaysAs.size());
                EXPECT_EQ(read_all(folder.file(left)), old_bytes) << result.error;
                ::unlink(folder.file(left).c_str());
            } else {
                EXPECT_TRUE(result.error.ends_with(reason(error))) << result.error;
            }
            EXPECT_EQ(folder.entries(), std::vector<std::string>{"old.trk"});
        }
    }
}

// Owner, group and every mode bit go with the new bytes (as root, which
// may give a file any owner).
class KeepingOwnerAndMode : public Replacing {
protected:
    void SetUp() override {
        Replacing::SetUp();
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to give the old file another owner";
        }
    }
    struct stat status_of() const {
        struct stat status {};
        EXPECT_EQ(::stat(target.c_str(), &status), 0);
        return status;
    }
};

TEST_F(KeepingOwnerAndMode, RootKeepsOwnerGroupAndEveryModeBit) {
    constexpr uid_t kOwner = 1234;
    constexpr gid_t kGroup = 5678;
    for (const mode_t mode :
         {mode_t{0444}, mode_t{0600}, mode_t{04755}, mode_t{02775}, mode_t{01777}, mode_t{07755}}) {
        SCOPED_TRACE(mode);
        write_all(target, old_bytes);
        ASSERT_EQ(::chown(target.c_str(), kOwner, kGroup), 0);
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        ASSERT_TRUE(replace(new_bytes).ok);
        const struct stat now = status_of();
        EXPECT_EQ(now.st_mode & 07777, mode);
        EXPECT_EQ(now.st_uid, kOwner);
        EXPECT_EQ(now.st_gid, kGroup);
        EXPECT_EQ(read_all(target), new_bytes);
    }
}

TEST_F(KeepingOwnerAndMode, AnOwnerThatCannotBeKeptRefuses) {
    ASSERT_EQ(::chown(target.c_str(), 1234, 5678), 0);
    calls.fail(Call::kFchown, 1, EPERM);
    const FileResult result = replace(new_bytes);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "keeping the owner and permissions failed: " + reason(EPERM));
    expect_old_file_whole();
    EXPECT_EQ(status_of().st_uid, 1234u);
}

// A user keeps the old file's group when they belong to it, and only then;
// the owner becomes theirs.
TEST_F(KeepingOwnerAndMode, AUserKeepsTheGroupWhereTheyBelongToIt) {
    constexpr gid_t kGroup = 5678;
    struct Case {
        bool member;
        std::vector<std::pair<uid_t, gid_t>> chowns;
    };
    for (const Case& c : {Case{true, {{static_cast<uid_t>(-1), kGroup}}}, Case{false, {}}}) {
        SCOPED_TRACE(c.member);
        write_all(target, old_bytes);
        ASSERT_EQ(::chown(target.c_str(), 1234, kGroup), 0);
        FaultyCalls as_user;
        as_user.euid = 1000;
        as_user.member_of = [&](gid_t group) { return c.member && group == kGroup; };
        ASSERT_TRUE(PosixFileAccess(as_user).replace_file(target, new_bytes).ok);
        EXPECT_EQ(as_user.chowns, c.chowns);
        EXPECT_EQ(status_of().st_gid, c.member ? kGroup : ::getegid());
    }
}

TEST_F(Replacing, ANewFileGetsWhatTheUmaskLeaves) {
    const mode_t before = ::umask(027);
    const std::string fresh = folder.file("new.trk");
    const FileResult result = PosixFileAccess(calls).replace_file(fresh, new_bytes);
    ::umask(before);
    ASSERT_TRUE(result.ok) << result.error;
    struct stat status {};
    ASSERT_EQ(::stat(fresh.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(read_all(fresh), new_bytes);
    EXPECT_EQ(calls.calls(Call::kFchmod), 0);
}

// Only a regular file is replaced. Anything else there is refused with one
// reason and left exactly as it was.
class ReplacingSomethingElse : public ::testing::Test {
protected:
    void expect_refused_and_untouched(const std::string& path, mode_t type) {
        const std::vector<std::string> before = folder.entries();
        const FileResult result = PosixFileAccess().replace_file(path, pattern_bytes(100, 3));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, kNotRegularReason);
        struct stat status {};
        ASSERT_EQ(::lstat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, type);
        EXPECT_EQ(folder.entries(), before);
    }
    PosixFolder folder;
};

TEST_F(ReplacingSomethingElse, AFolder) {
    const std::string path = folder.file("dir.trk");
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    expect_refused_and_untouched(path, S_IFDIR);
    EXPECT_FALSE(PosixFileAccess().replace_file(path + "/", Bytes{1}).ok);
}

TEST_F(ReplacingSomethingElse, ANamedPipe) {
    const std::string path = folder.file("pipe.trk");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    expect_refused_and_untouched(path, S_IFIFO);
}

TEST_F(ReplacingSomethingElse, ASocket) {
    const std::string path = folder.file("sock.trk");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path) << "a temporary folder with a short name";
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    expect_refused_and_untouched(path, S_IFSOCK);
    ::close(fd);
}

TEST_F(ReplacingSomethingElse, ADevice) {
    const std::string path = folder.file("null.trk");
    // A node of its own for the null device, so nothing of the system's is
    // at stake if this ever went wrong.
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "cannot make a device node here (needs root): " << reason(errno);
    }
    expect_refused_and_untouched(path, S_IFCHR);
}

TEST_F(ReplacingSomethingElse, ALinkToANamedPipe) {
    const std::string pipe = folder.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::string link = folder.file("link.trk");
    ASSERT_EQ(::symlink("pipe", link.c_str()), 0);
    expect_refused_and_untouched(link, S_IFLNK);
    struct stat status {};
    ASSERT_EQ(::lstat(pipe.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A link is followed to the file it names; that file is replaced, in its
// own folder, and the link stays a link.
class ReplacingThroughLinks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkdir(folder.file("a").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(folder.file("b").c_str(), 0755), 0);
    }
    static std::string link_text(const std::string& link) {
        char text[4096];
        const ssize_t n = ::readlink(link.c_str(), text, sizeof text);
        return n < 0 ? std::string() : std::string(text, static_cast<std::size_t>(n));
    }
    PosixFolder folder;
    const Bytes new_bytes = pattern_bytes(500, 9);
};

TEST_F(ReplacingThroughLinks, ARelativeLinkInAnotherFolder) {
    write_all(folder.file("b/real.trk"), {1, 2, 3}, 0640);
    const std::string link = folder.file("a/link.trk");
    ASSERT_EQ(::symlink("../b/real.trk", link.c_str()), 0);
    ASSERT_TRUE(PosixFileAccess().replace_file(link, new_bytes).ok);
    EXPECT_EQ(read_all(folder.file("b/real.trk")), new_bytes);
    EXPECT_EQ(link_text(link), "../b/real.trk");
    EXPECT_EQ(PosixFolder::entries_of(folder.file("a")), std::vector<std::string>{"link.trk"});
    EXPECT_EQ(PosixFolder::entries_of(folder.file("b")), std::vector<std::string>{"real.trk"});
    struct stat status {};
    ASSERT_EQ(::stat(folder.file("b/real.trk").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(ReplacingThroughLinks, AChainOfLinksWithAnAbsoluteOne) {
    write_all(folder.file("b/real.trk"), {1});
    ASSERT_EQ(::symlink(folder.file("b/real.trk").c_str(), folder.file("b/second").c_str()), 0);
    ASSERT_EQ(::symlink("../b/second", folder.file("a/first.trk").c_str()), 0);
    ASSERT_TRUE(PosixFileAccess().replace_file(folder.file("a/first.trk"), new_bytes).ok);
    EXPECT_EQ(read_all(folder.file("b/real.trk")), new_bytes);
    EXPECT_EQ(link_text(folder.file("b/second")), folder.file("b/real.trk"));
}

TEST_F(ReplacingThroughLinks, ALinkToNothingMakesTheFileItNames) {
    ASSERT_EQ(::symlink("../b/new.trk", folder.file("a/link.trk").c_str()), 0);
    ASSERT_TRUE(PosixFileAccess().replace_file(folder.file("a/link.trk"), new_bytes).ok);
    EXPECT_EQ(read_all(folder.file("b/new.trk")), new_bytes);
    EXPECT_EQ(link_text(folder.file("a/link.trk")), "../b/new.trk");
}

TEST_F(ReplacingThroughLinks, ALoopIsRefused) {
    ASSERT_EQ(::symlink("two", folder.file("a/one").c_str()), 0);
    ASSERT_EQ(::symlink("one", folder.file("a/two").c_str()), 0);
    const FileResult result = PosixFileAccess().replace_file(folder.file("a/one"), new_bytes);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, reason(ELOOP));
    EXPECT_EQ(PosixFolder::entries_of(folder.file("a")), (std::vector<std::string>{"one", "two"}));
}

// Names are bytes: a name that is not UTF-8 is written as exactly that
// name, and a file whose name is U+FFFD spelt out is left alone.
TEST(ReplacingByName, ANameThatIsNotUtf8IsWrittenAsItsBytes) {
    PosixFolder folder;
    const std::string lookalike = "\xEF\xBF\xBD.trk";
    write_all(folder.file(lookalike), {7, 7, 7});
    ASSERT_TRUE(PosixFileAccess().replace_file(folder.file("\xF6.trk"), Bytes{1, 2}).ok);
    EXPECT_EQ(read_all(folder.file("\xF6.trk")), (Bytes{1, 2}));
    EXPECT_EQ(read_all(folder.file(lookalike)), (Bytes{7, 7, 7}));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"\xEF\xBF\xBD.trk", "\xF6.trk"}));
}

TEST(ReplacingByName, ALongNameStillGetsATemporaryFileBesideIt) {
    PosixFolder folder;
    const std::string name = std::string(250, 'n') + ".trk";  // 254 bytes: the longest there is
    ASSERT_TRUE(PosixFileAccess().replace_file(folder.file(name), Bytes{4}).ok);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{name});
}

TEST(ReplacingByName, NoNameIsNoFile) {
    EXPECT_FALSE(PosixFileAccess().replace_file("", Bytes{1}).ok);
}

// A NUL inside a path would stop the system's reading of it there: the
// path would name the file before the NUL. Neither read nor written.
TEST(ReplacingByName, ANameWithANulByteNamesNoFile) {
    PosixFolder folder;
    write_all(folder.file("desert.trk"), {7, 7, 7});
    const std::string with_nul = folder.file(std::string("desert.trk\0.evil", 15));
    const OpenedFile opened = PosixFileAccess().open_for_reading(with_nul);
    EXPECT_EQ(opened.file, nullptr);
    EXPECT_EQ(opened.error, kNulInPathReason);
    const FileResult written = PosixFileAccess().replace_file(with_nul, Bytes{1, 2});
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.error, kNulInPathReason);
    EXPECT_EQ(read_all(folder.file("desert.trk")), (Bytes{7, 7, 7}));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"desert.trk"});
}

}  // namespace
}  // namespace rb::platform::posix::testing
