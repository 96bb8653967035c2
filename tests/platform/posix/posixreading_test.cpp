// Opening a file for reading: only regular files are opened, nothing ever
// waits on a pipe or device, and a file that changes while it is read is
// not taken for what it was.
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <future>

#include "faultycalls.h"
#include "platform/posix/posixfileaccess.h"
#include "posixfolder.h"

namespace rb::platform::posix::testing {
namespace {

// Reading a pipe or device must not wait at all; this is far more than
// opening and looking at it ever takes.
constexpr auto kNoWaiting = std::chrono::milliseconds(100);

std::int64_t read_whole(ReadableFile& file, Bytes& into) {
    into.assign(static_cast<std::size_t>(file.length()), 0);
    return file.read_from_start(into);
}

TEST(Reading, ARegularFileWhole) {
    PosixFolder folder;
    const Bytes bytes = pattern_bytes(70'000, 4);
    write_all(folder.file("t.trk"), bytes);
    OpenedFile opened = PosixFileAccess().open_for_reading(folder.file("t.trk"));
    ASSERT_TRUE(opened.file) << opened.error;
    EXPECT_EQ(opened.file->length(), bytes.size());
    Bytes read;
    EXPECT_EQ(read_whole(*opened.file, read), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(read, bytes);
}

TEST(Reading, AMissingFileSaysWhy) {
    PosixFolder folder;
    const OpenedFile opened = PosixFileAccess().open_for_reading(folder.file("none.trk"));
    EXPECT_FALSE(opened.file);
    EXPECT_FALSE(opened.not_regular);
    EXPECT_EQ(opened.error, std::strerror(ENOENT));
    EXPECT_FALSE(PosixFileAccess().open_for_reading("").file);
}

// Opens on another thread, so that a wait would show as a timeout here
// instead of hanging the test; a writer that opens the pipe lets a waiting
// open go.
OpenedFile open_without_waiting(const std::string& path) {
    auto opening =
        std::async(std::launch::async, [path] { return PosixFileAccess().open_for_reading(path); });
    if (opening.wait_for(kNoWaiting) != std::future_status::ready) {
        ADD_FAILURE() << path << " is still opening after 100 ms";
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            ::close(writer);
        }
    }
    return opening.get();
}

TEST(Reading, ANamedPipeIsNotOpenedAndNothingWaits) {
    PosixFolder folder;
    const std::string pipe = folder.file("p.trk");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const OpenedFile opened = open_without_waiting(pipe);
    EXPECT_FALSE(opened.file);
    EXPECT_TRUE(opened.not_regular);
    EXPECT_EQ(opened.error, kNotRegularReason);
}

TEST(Reading, DevicesFoldersSocketsAndLinksToThemAreNotRegular) {
    PosixFolder folder;
    ASSERT_EQ(::mkdir(folder.file("dir").c_str(), 0755), 0);
    const std::string socket_path = folder.file("sock");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("pipe", folder.file("link.trk").c_str()), 0);
    for (const std::string& path : {std::string("/dev/null"), std::string("/dev/zero"),
                                    folder.file("dir"), socket_path, folder.file("link.trk")}) {
        const OpenedFile opened = open_without_waiting(path);
        EXPECT_FALSE(opened.file) << path;
        EXPECT_TRUE(opened.not_regular) << path;
    }
    ::close(fd);
}

std::size_t open_descriptors() {
    return PosixFolder::entries_of("/proc/self/fd").size();
}

class ReadingUnderAFault : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder.file("t.trk");
        write_all(path, bytes);
    }
    PosixFolder folder;
    std::string path;
    FaultyCalls calls;
    const Bytes bytes = pattern_bytes(5'000, 8);
};

TEST_F(ReadingUnderAFault, OpeningFailsWithTheSystemsReason) {
    struct Case {
        Call call;
        int error;
    };
    for (const Case& c : {Case{Call::kStat, EACCES}, Case{Call::kOpen, EACCES},
                          Case{Call::kOpen, EMFILE}, Case{Call::kFstat, EIO}}) {
        FaultyCalls faulty;
        faulty.fail(c.call, 1, c.error);
        const std::size_t open_before = open_descriptors();
        const OpenedFile opened = PosixFileAccess(faulty).open_for_reading(path);
        EXPECT_FALSE(opened.file) << call_name(c.call);
        EXPECT_FALSE(opened.not_regular);
        EXPECT_EQ(opened.error, std::strerror(c.error)) << call_name(c.call);
        EXPECT_EQ(open_descriptors(), open_before) << "nothing left open";
    }
}

TEST_F(ReadingUnderAFault, AnInterruptedReadGoesOn) {
    calls.fail(Call::kPread, 1, EINTR);
    calls.fail(Call::kOpen, 1, EINTR);
    OpenedFile opened = PosixFileAccess(calls).open_for_reading(path);
    ASSERT_TRUE(opened.file) << opened.error;
    Bytes read;
    EXPECT_EQ(read_whole(*opened.file, read), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(read, bytes);
}

TEST_F(ReadingUnderAFault, AFailingReadFails) {
    calls.fail(Call::kPread, 1, EIO);
    OpenedFile opened = PosixFileAccess(calls).open_for_reading(path);
    ASSERT_TRUE(opened.file);
    Bytes read;
    EXPECT_EQ(read_whole(*opened.file, read), -1);
}

// The size at opening is what is read; a file that grows, shrinks or is
// rewritten meanwhile is not half-read silently.
TEST_F(ReadingUnderAFault, AFileThatChangesWhileItIsRead) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
        bool short_read;  // true: comes up short; false: refused as a whole
    };
    const Case cases[] = {
        {"grows", [](const std::string& p) { ::truncate(p.c_str(), 9'000); }, false},
        {"shrinks", [](const std::string& p) { ::truncate(p.c_str(), 100); }, true},
        {"is rewritten in place",
         [](const std::string& p) {
             const int fd = ::open(p.c_str(), O_WRONLY);
             const std::uint8_t other = 0xAB;
             ASSERT_EQ(::pwrite(fd, &other, 1, 4'999), 1);
             const timespec later[2] = {{0, UTIME_OMIT}, {1'000'000, 0}};
             ::futimens(fd, later);
             ::close(fd);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_all(path, bytes);
        FaultyCalls changing;
        changing.after_pread = [&] {
            c.change(path);
            changing.after_pread = nullptr;
        };
        OpenedFile opened = PosixFileAccess(changing).open_for_reading(path);
        ASSERT_TRUE(opened.file);
        Bytes read;
        // A regular file is read in one go: the change comes after the whole
        // read, and only the check afterwards can catch it.
        const std::int64_t got = read_whole(*opened.file, read);
        if (c.short_read) {
            EXPECT_TRUE(got == -1 || got < static_cast<std::int64_t>(bytes.size())) << got;
        } else {
            EXPECT_EQ(got, -1);
        }
    }
}

}  // namespace
}  // namespace rb::platform::posix::testing
