#include "track/pathtext.h"

#include <gtest/gtest.h>

namespace rb::pathtext {
namespace {

TEST(PathText, FileAndPathParts) {
    struct Case {
        const char* path;
        const char* file;
        const char* folder;
    };
    const Case cases[] = {
        {"C:\\tracks\\alpine.trk", "alpine.trk", "C:\\tracks\\"},
        {"/home/u/tracks/alpine.trk", "alpine.trk", "/home/u/tracks/"},
        {"mixed/dir\\x.trk", "x.trk", "mixed/dir\\"},
        {"alpine.trk", "alpine.trk", ""},
        {"", "", ""},
        {"/tracks/", "", "/tracks/"},
        {"\"quoted.trk\"", "quoted.trk", ""},
        {"/a/b\"c.trk", "b", "/a/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file_part(c.path), c.file) << c.path;
        EXPECT_EQ(path_part(c.path), c.folder) << c.path;
    }
}

TEST(PathText, DefaultSavePathTable) {
    struct Case {
        const char* loaded;
        const char* proposed;
    };
    const Case cases[] = {
        {"C:\\tracks\\alpine.trk", "C:\\tracks\\alpine_x.trk"},
        {"C:\\tracks\\alpine_x.trk", "C:\\tracks\\alpine_x.trk"},
        {"C:\\tracks\\alpine.old.trk", "C:\\tracks\\alpine_x.trk"},
        {"C:\\tracks\\ALPINE_X.TRK", "C:\\tracks\\ALPINE_X_x.trk"},
        {"", "_x.trk"},
        {"/t/x.trk", "/t/x_x.trk"},  // "x" is shorter than "_x": never matches
        {"/t/_x.trk", "/t/_x.trk"},
        {"/t/noext", "/t/noext_x.trk"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(default_save_path(c.loaded), c.proposed) << c.loaded;
    }
}

TEST(PathText, TrkExtensionRule) {
    struct Case {
        const char* typed;
        const char* target;
    };
    const Case cases[] = {
        {"mytrack", "mytrack.trk"},
        {"mytrack.TRK", "mytrack.TRK"},
        {"my.trkx", "my.trkx.trk"},
        {"a.Trk", "a.Trk"},
        {"", ".trk"},
        {"trk", "trk.trk"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(with_trk_extension(c.typed), c.target) << c.typed;
    }
}

TEST(PathText, TrailingSeparator) {
    EXPECT_EQ(with_trailing_separator("/home/u", '/'), "/home/u/");
    EXPECT_EQ(with_trailing_separator("/", '/'), "/");
    EXPECT_EQ(with_trailing_separator("C:\\x\\", '\\'), "C:\\x\\");
}

}  // namespace
}  // namespace rb::pathtext
