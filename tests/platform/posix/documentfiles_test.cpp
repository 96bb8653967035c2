// The track document on real files, as the desktop tool and the CLI use
// it: a pipe or device is refused at once, names that are not UTF-8 are
// read and written as their bytes, and a failed save is said.
#include <chrono>
#include <future>

#include "faultycalls.h"
#include "platform/posix/posixfileaccess.h"
#include "posixfolder.h"
#include "shell/trackdialogs.h"
#include "support/scriptedplatform.h"
#include "support/trackbuilder.h"
#include "track/messages.h"
#include "track/trackdocument.h"

namespace rb::platform::posix::testing {
namespace {

using rb::testing::RecordingSink;
using rb::testing::ScriptedChooser;
using rb::testing::TrackBuilder;

constexpr auto kNoWaiting = std::chrono::milliseconds(100);

class DocumentOnRealFiles : public ::testing::Test {
protected:
    void SetUp() override {
        track = folder.file("alpine.trk");
        write_all(track, TrackBuilder{}.build());
        document.load_path(track, files, log);
        ASSERT_FALSE(document.validate(log));
        ASSERT_TRUE(log.messages.empty());
    }
    PosixFolder folder;
    std::string track;
    PosixFileAccess files;
    TrackDocument document;
    RecordingSink log;
};

// Loads on another thread, so that a wait shows as a failure, not a hang.
TEST_F(DocumentOnRealFiles, APipeOrADeviceIsUnreadableAtOnceAndChangesNothing) {
    const std::string pipe = folder.file("p.trk");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    for (const std::string& path : {pipe, std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        log.messages.clear();
        auto loading = std::async(std::launch::async, [&] {
            document.load_path(path, files, log);
            return document.validate(log);
        });
        if (loading.wait_for(kNoWaiting) != std::future_status::ready) {
            ADD_FAILURE() << "still loading after 100 ms";
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
        }
        EXPECT_TRUE(loading.get());
        EXPECT_EQ(log.messages, std::vector<std::string>{std::string(messages::kUnreadable)});
        EXPECT_EQ(document.loaded_path(), track);
        EXPECT_TRUE(document.holds_valid_track());
    }
}

TEST_F(DocumentOnRealFiles, NamesThatAreNotUtf8AreReadAndWrittenAsTheirBytes) {
    const std::string odd = folder.file("\xE4.trk");
    const std::string lookalike = folder.file("\xEF\xBF\xBD_x.trk");  // U+FFFD spelt out
    TrackBuilder other;
    other.scale_divisor = 33;
    write_all(odd, other.build());
    write_all(lookalike, {9, 9});
    document.load_path(odd, files, log);
    ASSERT_FALSE(document.validate(log));
    EXPECT_EQ(document.positions().scale_divisor, 33);

    ScriptedChooser chooser;
    chooser.answers.push_back(folder.file("\xE4_x.trk"));
    shell::TrackDialogs{"/"}.save(document, chooser, files, log);
    ASSERT_EQ(chooser.save_requests.size(), 1u);
    EXPECT_EQ(chooser.save_requests[0].initial_path, folder.file("\xE4_x.trk"));
    EXPECT_EQ(read_all(folder.file("\xE4_x.trk")), other.build());
    EXPECT_EQ(read_all(lookalike), (Bytes{9, 9}));
    EXPECT_EQ(log.messages, std::vector<std::string>{"\xE4_x.trk gespeichert"});
}

TEST_F(DocumentOnRealFiles, AFullDiskIsSaidAndTheOldFileStays) {
    const std::string target = folder.file("keep.trk");
    write_all(target, {1, 2, 3});
    FaultyCalls full;
    full.fail(Call::kWrite, 1, ENOSPC);
    PosixFileAccess full_files(full);
    const FileResult result = document.save_to(target, full_files, log);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "writing failed: No space left on device");
    EXPECT_EQ(log.messages, std::vector<std::string>{"Problem: keep.trk nicht gespeichert"});
    EXPECT_EQ(read_all(target), (Bytes{1, 2, 3}));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"alpine.trk", "keep.trk"}));
}

// Only the folder sync after the rename failed: the file holds the new
// bytes, and the log says so with the reason instead of "nicht gespeichert".
TEST_F(DocumentOnRealFiles, ALateSyncFailureSaysTheFileIsSavedButNotSecured) {
    const std::string target = folder.file("f3.trk");
    write_all(target, {1, 2, 3});
    FaultyCalls late;
    late.fail(Call::kFsync, 3, EIO);
    PosixFileAccess late_files(late);
    const FileResult result = document.save_to(target, late_files, log);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.in_place);
    EXPECT_EQ(log.messages,
              std::vector<std::string>{"Problem: f3.trk gespeichert, aber nicht gesichert: "
                                       "syncing the folder failed: Input/output error"});
    const auto saved = document.document();
    EXPECT_EQ(read_all(target), Bytes(saved.begin(), saved.end()));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"alpine.trk", "f3.trk"}));
}

}  // namespace
}  // namespace rb::platform::posix::testing
