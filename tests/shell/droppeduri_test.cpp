// What a dropped URI list names: one local file, a refusal, or no file.
#include "shell/droppeduri.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rb::shell {
namespace {

TEST(DroppedUri, OnlyALocalFileNamedExactlyIsAFile) {
    struct Case {
        std::string list;
        DropKind kind;
        std::string path;
    };
    const std::string host = "trackbox";
    const std::vector<Case> cases = {
        {"file:///home/me/desert.trk\r\n", DropKind::kLocalFile, "/home/me/desert.trk"},
        {"file://localhost/t.trk", DropKind::kLocalFile, "/t.trk"},
        {"FILE://LocalHost/t.trk", DropKind::kLocalFile, "/t.trk"},
        {"file://trackbox/t.trk", DropKind::kLocalFile, "/t.trk"},
        {"file://TRACKBOX/t.trk", DropKind::kLocalFile, "/t.trk"},
        {"file:/t.trk", DropKind::kLocalFile, "/t.trk"},
        {"file:///a%20b/%E4%c3%bc.trk", DropKind::kLocalFile, "/a b/\xe4\xc3\xbc.trk"},
        {"# comment\n\nfile:///first.trk\nfile://elsewhere/second.trk", DropKind::kLocalFile,
         "/first.trk"},
        // Another machine's file is not the local one of the same path.
        {"file://otherhost.example/home/me/desert.trk", DropKind::kRefused, ""},
        {"file://trackbox.example/t.trk", DropKind::kRefused, ""},
        {"file://localhost", DropKind::kRefused, ""},
        // A name with a NUL inside would be one file as a path and another
        // as a caption.
        {"file:///home/me/desert.trk%00.evil", DropKind::kRefused, ""},
        {"file:///t%zz.trk", DropKind::kRefused, ""},
        {"file:///t.trk%", DropKind::kRefused, ""},
        {"file:///t.trk%4", DropKind::kRefused, ""},
        {"file:relative.trk", DropKind::kRefused, ""},
        {"https://example.org/t.trk", DropKind::kNoFile, ""},
        {"", DropKind::kNoFile, ""},
        {"# only a comment\r\n", DropKind::kNoFile, ""},
    };
    for (const Case& c : cases) {
        const DroppedUri got = first_dropped_file(c.list, host);
        EXPECT_EQ(got.kind, c.kind) << c.list;
        EXPECT_EQ(got.path, c.path) << c.list;
    }
}

TEST(DroppedUri, WithoutAHostNameOnlyEmptyAndLocalhostAreLocal) {
    EXPECT_EQ(first_dropped_file("file:///t.trk", "").kind, DropKind::kLocalFile);
    EXPECT_EQ(first_dropped_file("file://localhost/t.trk", "").kind, DropKind::kLocalFile);
    EXPECT_EQ(first_dropped_file("file://x/t.trk", "").kind, DropKind::kRefused);
}

}  // namespace
}  // namespace rb::shell
