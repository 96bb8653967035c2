// The current folder comes back as the system's bytes, however it is named
// and however long its path is.
#include "platform/posix/currentfolder.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "posixfolder.h"

namespace rb::platform::posix {
namespace {

using testing::PosixFolder;

// Goes into a folder for the length of a test and back out again.
class InsideFolder {
public:
    explicit InsideFolder(const std::string& path) : before_(current_folder()) {
        EXPECT_EQ(::chdir(path.c_str()), 0) << path;
    }
    ~InsideFolder() { EXPECT_EQ(::chdir(before_.c_str()), 0); }
    InsideFolder(const InsideFolder&) = delete;
    InsideFolder& operator=(const InsideFolder&) = delete;

private:
    std::string before_;
};

std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

TEST(CurrentFolder, IsTheSystemsBytes) {
    PosixFolder scratch;
    // Latin-1 umlaut and a long path: neither UTF-8 nor within one first
    // guess at the buffer's size.
    const std::string odd = scratch.file("\xf6rter");
    const std::string deep = odd + "/" + std::string(200, 'a') + "/" + std::string(200, 'b');
    ASSERT_EQ(::mkdir(odd.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((odd + "/" + std::string(200, 'a')).c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);

    for (const std::string& folder : {odd, deep}) {
        const std::string expected = resolved(folder);
        ASSERT_FALSE(expected.empty());
        InsideFolder inside(folder);
        EXPECT_EQ(current_folder(), expected);
    }
}

TEST(CurrentFolder, IsEmptyWhenTheFolderIsGone) {
    PosixFolder scratch;
    const std::string gone = scratch.file("gone");
    ASSERT_EQ(::mkdir(gone.c_str(), 0700), 0);
    InsideFolder inside(gone);
    ASSERT_EQ(::rmdir(gone.c_str()), 0);
    EXPECT_EQ(current_folder(), "");
}

}  // namespace
}  // namespace rb::platform::posix
