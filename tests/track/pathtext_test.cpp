/*
 * Splits paths into file name and folder and checks both halves under the Windows and the POSIX
 * rules. One table drives it: a row's path goes through file_part and path_part with the same
 * style, so a change to either rule shows up next to its counterpart.
 */
#include "track/pathtext.h"

#include <gtest/gtest.h>

namespace rb::pathtext {
namespace {

constexpr PathStyle kPosix = PathStyle::kPosix;
constexpr PathStyle kWindows = PathStyle::kWindows;

TEST(PathText, FileAndPathParts) {
    struct Case {
        const char* path;
        PathStyle style;
        const char* file;
        const char* folder;
    };
    // The folder keeps its closing separator, and is empty when the path has none. In the Windows
    // rows a double quote bounds the name: a leading one is skipped and a later one ends it, so
    // /a/b"c.trk gives b.
    const Case cases[] = {
        {"C:\\tracks\\alpine.trk", kWindows, "alpine.trk", "C:\\tracks\\"},
        {"/home/u/tracks/alpine.trk", kWindows, "alpine.trk", "/home/u/tracks/"},
        {"mixed/dir\\x.trk", kWindows, "x.trk", "mixed/dir\\"},
        {"alpine.trk", kWindows, "alpine.trk", ""},
        {"", kWindows, "", ""},
        {"/tracks/", kWindows, "", "/tracks/"},
        {"\"quoted.trk\"", kWindows, "quoted.trk", ""},
        {"/a/b\"c.trk", kWindows, "b", "/a/"},
        // On POSIX systems only a slash separates, and a double quote or a
        // backslash is part of the name.
        {"/home/u/tracks/alpine.trk", kPosix, "alpine.trk", "/home/u/tracks/"},
        {"xy\\Hill.trk", kPosix, "xy\\Hill.trk", ""},
        {"/t/xy\\Hill.trk", kPosix, "xy\\Hill.trk", "/t/"},
        {"mixed/dir\\x.trk", kPosix, "dir\\x.trk", "mixed/"},
        {"\"quoted.trk\"", kPosix, "\"quoted.trk\"", ""},
        {"/a/b\"c.trk", kPosix, "b\"c.trk", "/a/"},
        {"/tracks/", kPosix, "", "/tracks/"},
        {"", kPosix, "", ""},
        {"/t/\xF6.trk", kPosix, "\xF6.trk", "/t/"},  // not UTF-8: bytes as they are
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file_part(c.path, c.style), c.file) << c.path;
        EXPECT_EQ(path_part(c.path, c.style), c.folder) << c.path;
    }
}

}  // namespace
}  // namespace rb::pathtext
