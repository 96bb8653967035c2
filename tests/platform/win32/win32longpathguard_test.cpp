// How long the path is that a file dialog would make of its name box.
#include "platform/win32/win32longpathguard.h"

#include <gtest/gtest.h>

#include <vector>

namespace rb::platform::win32 {
namespace {

TEST(Win32LongPathGuard, CountsThePathTheDialogWouldMake) {
    struct Case {
        std::wstring typed;
        std::wstring folder;
        std::size_t units;
    };
    const std::vector<Case> cases = {
        {L"C:\\t\\a.trk", L"D:\\elsewhere", 10},  // names its drive: the folder does not count
        {L"C:a.trk", L"D:\\elsewhere", 7},
        {L"\\t\\a.trk", L"D:\\elsewhere", 8},  // the root of the folder's drive
        {L"//server/share/a", L"D:\\x", 16},
        {L"a.trk", L"D:\\tracks", 15},  // in the dialog's folder: a backslash between
        {L"a.trk", L"D:\\", 8},         // the folder already ends in one
        {L"sub\\a.trk", L"D:\\t", 14},
        {L"\"a.trk\"", L"D:\\t", 10},  // quotes are not part of the path
        {L"\"C:\\a.trk\"", L"D:\\t", 8},
        {L"a", L"", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dialog_path_units(c.typed, c.folder), c.units)
            << std::string(c.typed.begin(), c.typed.end());
    }
    EXPECT_EQ(kMaxDialogPathUnits, 259U);
}

}  // namespace
}  // namespace rb::platform::win32
