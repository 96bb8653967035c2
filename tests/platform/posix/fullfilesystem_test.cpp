// A real full file system: a 1 MB tmpfs, filled up, under a track that is
// replaced by a longer one, through the file layer and through the CLI.
// Mounting needs root (CI runs the tests as root); elsewhere the tests say
// so and skip.
#include <sys/mount.h>

#include <cstring>
#include <iostream>

#include "clirunner.h"
#include "platform/posix/posixfileaccess.h"
#include "posixfolder.h"
#include "support/trackbuilder.h"

namespace rb::platform::posix::testing {
namespace {

using rb::testing::ObjectRecord;
using rb::testing::TrackBuilder;

const char* const kSize = "size=1m";
constexpr std::size_t kFillChunk = 4'096;

class FullFileSystem : public ::testing::Test {
protected:
    void SetUp() override {
        mount_point = folder.file("small");
        ASSERT_EQ(::mkdir(mount_point.c_str(), 0755), 0);
        if (::mount("tmpfs", mount_point.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, kSize) != 0) {
            const std::string why = std::strerror(errno);
            std::cout << "[ SKIPPED  ] cannot mount a 1 MB tmpfs at " << mount_point << " (" << why
                      << "): the full-disk test needs root, as CI runs it\n";
            GTEST_SKIP() << "cannot mount a tmpfs: " << why;
        }
        mounted = true;
        TrackBuilder b;
        b.objects.assign(100, ObjectRecord{13, 300, 300, 0});
        b.info_section.assign(2'000, 0x44);
        old_track = b.build();
        target = mount_point + "/old.trk";
        write_all(target, old_track);
    }
    void TearDown() override {
        if (mounted) {
            ::umount2(mount_point.c_str(), MNT_DETACH);
        }
    }
    // Writes zeros until the file system takes no more.
    void fill_up() const {
        const int fd =
            ::open((mount_point + "/fill").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const Bytes zeros(kFillChunk, 0);
        while (::write(fd, zeros.data(), zeros.size()) > 0) {
        }
        ::close(fd);
        // Single bytes too, into the last partly used page.
        const int tail = ::open((mount_point + "/fill").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        while (::write(tail, zeros.data(), 1) > 0) {
        }
        ::close(tail);
    }
    void free_space() const { ASSERT_EQ(::unlink((mount_point + "/fill").c_str()), 0); }
    std::vector<std::string> entries() const { return PosixFolder::entries_of(mount_point); }

    PosixFolder folder;
    std::string mount_point;
    bool mounted = false;
    Bytes old_track;
    std::string target;
};

TEST_F(FullFileSystem, TheFileLayerRefusesAndKeepsTheOldTrack) {
    fill_up();
    const Bytes longer = pattern_bytes(old_track.size() + 10'000, 5);
    const FileResult result = PosixFileAccess().replace_file(target, longer);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, std::string("writing failed: ") + std::strerror(ENOSPC));
    EXPECT_EQ(read_all(target), old_track);
    EXPECT_EQ(entries(), (std::vector<std::string>{"fill", "old.trk"}));

    free_space();
    EXPECT_TRUE(PosixFileAccess().replace_file(target, longer).ok);
    EXPECT_EQ(read_all(target), longer);
}

// The road the issue was found on: place into a copy of a small track on a
// full disk, the output over the input.
TEST_F(FullFileSystem, PlaceOnAFullDiskRefusesAndKeepsTheTrack) {
    fill_up();
    const clitest::RunResult r = clitest::run_cli({"place", target, "100", "100", "-o", target});
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("Problem: old.trk not saved"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("saved"), std::string::npos) << r.out;
    EXPECT_EQ(read_all(target), old_track);
    EXPECT_EQ(entries(), (std::vector<std::string>{"fill", "old.trk"}));

    free_space();
    const clitest::RunResult again =
        clitest::run_cli({"place", target, "100", "100", "-o", target});
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(read_all(target).size(), old_track.size() + 168);
}

TEST_F(FullFileSystem, RenderOnAFullDiskKeepsTheOldImage) {
    const std::string image = mount_point + "/preview.bmp";
    write_all(image, {'o', 'l', 'd'});
    fill_up();
    for (const std::string& out : {image, mount_point + "/new.png"}) {
        const clitest::RunResult r = clitest::run_cli({"render", target, out});
        EXPECT_EQ(r.exit_code, 1) << out;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_all(image), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(entries(), (std::vector<std::string>{"fill", "old.trk", "preview.bmp"}));
}

}  // namespace
}  // namespace rb::platform::posix::testing
