// Where the Win32 file dialogs start and what their filter holds.
#include "platform/win32/win32dialogstart.h"

#include <gtest/gtest.h>

#include <vector>

namespace rb::platform::win32 {
namespace {

// Only the last backslash splits; the folder keeps it. A name the
// file-name box cannot hold leaves the box empty, never cut.
TEST(Win32DialogStart, SplitsTheInitialPathAtItsLastBackslash) {
    struct Case {
        std::string initial;
        DialogStart expected;
    };
    const std::vector<Case> cases = {
        {"C:\\tracks\\", {"C:\\tracks\\", ""}},
        {"C:\\tracks\\alpine_x.trk", {"C:\\tracks\\", "alpine_x.trk"}},
        {"C:\\", {"C:\\", ""}},  // the root stays the root, not drive C's current folder
        {"C:\\alpine_x.trk", {"C:\\", "alpine_x.trk"}},
        {"\\\\server\\share\\a_x.trk", {"\\\\server\\share\\", "a_x.trk"}},
        {"_x.trk", {"", "_x.trk"}},  // no backslash: the default folder
        {"", {"", ""}},
        {"C:\\t\\w\xC3\xA4hlen_x.trk", {"C:\\t\\", "w\xC3\xA4hlen_x.trk"}},
        {"C:\\t\\with space_x.trk", {"C:\\t\\", "with space_x.trk"}},
        // A slash after the last backslash is part of the name, which the
        // box cannot hold.
        {"C:\\t\\sub/a_x.trk", {"C:\\t\\", ""}},
        {"C:/t/a_x.trk", {"", ""}},
        // Each character the box refuses, and control characters.
        {"C:\\t\\\"a\"", {"C:\\t\\", ""}},
        {"C:\\t\\a*b", {"C:\\t\\", ""}},
        {"C:\\t\\a:b", {"C:\\t\\", ""}},
        {"C:\\t\\a<b", {"C:\\t\\", ""}},
        {"C:\\t\\a>b", {"C:\\t\\", ""}},
        {"C:\\t\\a?b", {"C:\\t\\", ""}},
        {"C:\\t\\a|b", {"C:\\t\\", ""}},
        {"C:\\t\\a\tb", {"C:\\t\\", ""}},
        {"C:\\t\\a\x1f", {"C:\\t\\", ""}},
        {"C:\\t\\a\x7f", {"C:\\t\\", ""}},
        {"a:b", {"", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split_initial_path(c.initial), c.expected) << c.initial;
    }
}

TEST(Win32DialogStart, TheFilterIsOneEntryEndedByTwoNuls) {
    using namespace std::string_literals;
    EXPECT_EQ(filter_text(L"trk", L"*.trk"), L"trk\0*.trk\0\0"s);
    EXPECT_EQ(filter_text(L"KV Track (*.trk)", L"*.trk"), L"KV Track (*.trk)\0*.trk\0\0"s);
}

}  // namespace
}  // namespace rb::platform::win32
