// The text rules of the file dialogs: the proposed save name, the
// extension rule and the folder the first dialog starts in.
#include "shell/dialogpaths.h"

#include <gtest/gtest.h>

namespace rb::shell {
namespace {

constexpr PathStyle kPosix = PathStyle::kPosix;
constexpr PathStyle kWindows = PathStyle::kWindows;

TEST(DialogPaths, DefaultSavePathTable) {
    struct Case {
        const char* loaded;
        PathStyle style;
        const char* proposed;
    };
    const Case cases[] = {
        {"C:\\tracks\\alpine.trk", kWindows, "C:\\tracks\\alpine_x.trk"},
        {"C:\\tracks\\alpine_x.trk", kWindows, "C:\\tracks\\alpine_x.trk"},
        {"C:\\tracks\\alpine.old.trk", kWindows, "C:\\tracks\\alpine_x.trk"},
        {"C:\\tracks\\ALPINE_X.TRK", kWindows, "C:\\tracks\\ALPINE_X_x.trk"},
        {"", kWindows, "_x.trk"},
        {"", kPosix, "_x.trk"},
        {"/t/x.trk", kPosix, "/t/x_x.trk"},  // "x" is shorter than "_x": never matches
        {"/t/_x.trk", kPosix, "/t/_x.trk"},
        {"/t/noext", kPosix, "/t/noext_x.trk"},
        {"/t/xy\\Hill.trk", kPosix, "/t/xy\\Hill_x.trk"},
        {"xy\\Hill.trk", kPosix, "xy\\Hill_x.trk"},
        {"xy\\Hill.trk", kWindows, "xy\\Hill_x.trk"},
        {"/t/a\"b.trk", kPosix, "/t/a\"b_x.trk"},
        {"/t/\xF6.trk", kPosix, "/t/\xF6_x.trk"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(default_save_path(c.loaded, c.style), c.proposed) << c.loaded;
    }
}

TEST(DialogPaths, TrkExtensionRule) {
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

TEST(DialogPaths, TrailingSeparator) {
    EXPECT_EQ(with_trailing_separator("/home/u", '/'), "/home/u/");
    EXPECT_EQ(with_trailing_separator("/", '/'), "/");
    EXPECT_EQ(with_trailing_separator("C:\\x\\", '\\'), "C:\\x\\");
    EXPECT_EQ(with_trailing_separator("C:/x/", '\\'), "C:/x/");
    EXPECT_EQ(with_trailing_separator("C:\\x", '\\'), "C:\\x\\");
    // On Linux a folder may end in a backslash, which is part of its name.
    EXPECT_EQ(with_trailing_separator("/home/u\\", '/'), "/home/u\\/");
    EXPECT_EQ(with_trailing_separator("", '/'), "/");
}

}  // namespace
}  // namespace rb::shell
