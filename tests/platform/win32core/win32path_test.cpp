// Paths from outside the dialogs spelt as the open dialog spells them:
// drive paths with slashes, relative paths against the current folder, UNC
// paths, and what stays as it is.
#include "platform/win32/win32path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/win32text.h"

namespace rb::platform::win32 {
namespace {

std::wstring current_folder() {
    std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
    folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    return folder;
}

// The current folder made T\sub for the test (T the scratch folder), and
// put back after.
class InCurrentFolder : public ::testing::Test {
protected:
    void SetUp() override {
        before_ = current_folder();
        const std::wstring temp = to_utf16_lossy(::testing::TempDir());
        const std::wstring scratch = temp + (temp.ends_with(L'\\') ? L"" : L"\\") + L"rbpath";
        CreateDirectoryW(scratch.c_str(), nullptr);
        CreateDirectoryW((scratch + L"\\sub").c_str(), nullptr);
        ASSERT_TRUE(SetCurrentDirectoryW((scratch + L"\\sub").c_str()));
        // The folder as the system spells it (Wine may name TEMP otherwise).
        const std::wstring sub = current_folder();
        scratch_ = to_utf8(sub.substr(0, sub.size() - std::wstring(L"\\sub").size()));
    }
    void TearDown() override {
        SetCurrentDirectoryW(before_.c_str());
        RemoveDirectoryW(to_utf16_lossy(scratch_ + "\\sub").c_str());
        RemoveDirectoryW(to_utf16_lossy(scratch_).c_str());
    }

    std::wstring before_;
    std::string scratch_;  // UTF-8, no trailing backslash
};

TEST_F(InCurrentFolder, OutsidePathsBecomeAbsoluteWithBackslashes) {
    struct Case {
        std::string given;
        std::string expected;  // "@" stands for the scratch folder
    };
    const Case cases[] = {
        {"C:/tracks/alpine.trk", "C:\\tracks\\alpine.trk"},
        {"Z:/tmp/x.trk", "Z:\\tmp\\x.trk"},
        {"C:\\tracks\\.\\a\\..\\alpine.trk", "C:\\tracks\\alpine.trk"},
        {"..\\x.trk", "@\\x.trk"},
        {"x.trk", "@\\sub\\x.trk"},
        {"../sub/x.trk", "@\\sub\\x.trk"},
        {"//server/share/dir/x.trk", "\\\\server\\share\\dir\\x.trk"},
        {"\\\\server\\share\\x.trk", "\\\\server\\share\\x.trk"},
        // The system's own spellings and what names no file stay.
        {"\\\\?\\C:\\x.trk", "\\\\?\\C:\\x.trk"},
        {"", ""},
        {std::string("a\0b.trk", 7), std::string("a\0b.trk", 7)},
        {"\xFF.trk", "\xFF.trk"},
    };
    for (const Case& c : cases) {
        std::string expected = c.expected;
        if (expected.starts_with('@')) {
            expected = scratch_ + expected.substr(1);
        }
        EXPECT_EQ(full_path_text(c.given), expected) << c.given;
    }
    // Relative to the current folder, not to where the scratch folder is.
    SetCurrentDirectoryW(to_utf16_lossy(scratch_).c_str());
    EXPECT_EQ(full_path_text("sub/x.trk"), scratch_ + "\\sub\\x.trk");
}

}  // namespace
}  // namespace rb::platform::win32
