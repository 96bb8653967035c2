// What the file dialogs are given and what comes back of them, with the
// dialog calls answered by the test instead of a user.
#include "platform/win32/win32pathchooser.h"

#include <gtest/gtest.h>

#include <cderr.h>

#include <optional>
#include <vector>

#include "platform/win32/win32currentdirectory.h"

namespace rb::platform::win32 {
namespace {

using namespace std::string_literals;

// What one dialog was given.
struct Seen {
    bool saving = false;
    HWND owner = nullptr;
    DWORD flags = 0;
    std::wstring title;
    std::wstring filter;  // with its NULs, up to the two that end it
    DWORD filter_index = 0;
    // Empty when the dialog was given a null pointer, which is not the same as being given an
    // empty folder name.
    std::optional<std::wstring> initial_folder;
    std::wstring file_name_box;
    // Counted in wchar_t units with room for the terminating NUL, as nMaxFile is.
    DWORD buffer_units = 0;
    bool default_extension = false;
};

// The user's answer.
struct Answer {
    // The tests fill this structure by position, so its members have to keep their order.
    BOOL chosen = TRUE;
    std::wstring path;                 // written into the dialog's buffer when chosen
    bool fill_buffer = false;          // the whole buffer without a terminating NUL
    DWORD error = 0;                   // CommDlgExtendedError after a FALSE
    std::wstring change_directory_to;  // what the dialog does to the current directory
};

// Copies a list of NUL-separated strings up to the first two NULs in a row, then adds those two. A
// null filter gives an empty text, while an empty list gives just the two NULs, so the tests can
// tell them apart.
std::wstring filter_of(const wchar_t* filter) {
    std::wstring text;
    if (!filter) {
        return text;
    }
    for (const wchar_t* at = filter; at[0] != L'\0' || at[1] != L'\0'; ++at) {
        text.push_back(*at);
    }
    // The s suffix keeps the length of the literal; as a plain pointer it would end at its first
    // NUL and add nothing.
    return text + L"\0\0"s;
}

// Stands in for the system's dialogs. Both kinds go through run, which records what it was given
// in seen and then acts out answer. The answer stays in force for later calls until a test changes
// it, and the texts of messages to the user gather in told.
class AnsweringDialogCalls final : public FileDialogCalls {
public:
    Answer answer;
    std::vector<Seen> seen;
    std::vector<std::wstring> told;

    BOOL open(OPENFILENAMEW& dialog) override { return run(dialog, false); }
    BOOL save(OPENFILENAMEW& dialog) override { return run(dialog, true); }
    DWORD extended_error() override { return answer.error; }
    void tell(HWND, const wchar_t* text, const wchar_t*) override { told.emplace_back(text); }

private:
    BOOL run(OPENFILENAMEW& dialog, bool saving) {
        Seen s;
        s.saving = saving;
        s.owner = dialog.hwndOwner;
        s.flags = dialog.Flags;
        s.title = dialog.lpstrTitle ? dialog.lpstrTitle : L"<none>";
        s.filter = filter_of(dialog.lpstrFilter);
        s.filter_index = dialog.nFilterIndex;
        if (dialog.lpstrInitialDir) {
            s.initial_folder = dialog.lpstrInitialDir;
        }
        // lpstrFile is both input and output, so the proposed name is copied here, before the
        // answer overwrites the buffer.
        s.file_name_box = dialog.lpstrFile;
        s.buffer_units = dialog.nMaxFile;
        s.default_extension = dialog.lpstrDefExt != nullptr;
        seen.push_back(s);
        if (!answer.change_directory_to.empty()) {
            // Acts out a dialog that moves the current directory of the process, whether the user
            // then chooses or cancels.
            set_current_directory(answer.change_directory_to);
        }
        if (answer.fill_buffer) {
            std::fill_n(dialog.lpstrFile, dialog.nMaxFile, L'a');
        } else if (answer.chosen) {
            // The path and its NUL must both fit: in a buffer of 260 units a path of 259 passes
            // and one of 260 is refused.
            if (answer.path.size() >= dialog.nMaxFile) {
                return FALSE;
            }
            answer.path.copy(dialog.lpstrFile, answer.path.size());
            // std::wstring::copy writes no terminator, so it is added by hand.
            dialog.lpstrFile[answer.path.size()] = L'\0';
        }
        return answer.chosen;
    }
};

// Remembers the current directory before each test and compares it afterwards, so all tests on
// this fixture also check that the chooser leaves the directory as it was.
class Win32PathChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory_before = current_directory();
        ASSERT_FALSE(directory_before.empty());
    }
    void TearDown() override {
        EXPECT_EQ(current_directory(), directory_before) << "the current directory is unchanged";
        // Set back even when the check above has failed, so that one failing test does not start
        // the next in the wrong directory.
        set_current_directory(directory_before);
    }

    FileDialogRequest open_request(const std::string& initial) const {
        return {"Datei w\xC3\xA4hlen", initial, "trk", "*.trk"};
    }
    FileDialogRequest save_request(const std::string& initial) const {
        return {"Save Track", initial, "KV Track (*.trk)", "*.trk"};
    }

    // Has to stand before the chooser: members are constructed in the order they are declared, and
    // the chooser is handed this object when it is constructed.
    AnsweringDialogCalls calls;
    Win32PathChooser chooser{calls};
    std::wstring directory_before;
};

TEST_F(Win32PathChooserTest, TheOpenDialogGetsTitleFlagsFilterOwnerAndStart) {
    // An invented handle, good enough because the dialog calls merely record it and no window
    // function is given it here.
    const HWND owner = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
    chooser.set_owner(owner);
    calls.answer.chosen = FALSE;
    chooser.choose_open_path(open_request("C:\\tracks\\"));
    ASSERT_EQ(calls.seen.size(), 1U);
    const Seen& s = calls.seen[0];
    EXPECT_FALSE(s.saving);
    EXPECT_EQ(s.owner, owner);
    // The flags are compared as a whole, so an added one fails as much as a missing one.
    // OFN_FILEMUSTEXIST, for one, is not among those expected.
    EXPECT_EQ(s.flags, static_cast<DWORD>(OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR |
                                          OFN_HIDEREADONLY));
    EXPECT_EQ(s.title, L"Datei w\u00e4hlen");
    EXPECT_EQ(s.filter, L"trk\0*.trk\0\0"s);
    EXPECT_EQ(s.filter_index, 1U);
    EXPECT_EQ(s.initial_folder, L"C:\\tracks\\");
    EXPECT_EQ(s.file_name_box, L"");
    // 260 units are 259 characters and the terminating NUL.
    EXPECT_GE(s.buffer_units, 260U) << "paths of 259 characters fit";
    EXPECT_FALSE(s.default_extension) << "no extension is added to what the user typed";
}

TEST_F(Win32PathChooserTest, TheSaveDialogProposesTheNameInTheLoadedFolder) {
    calls.answer.chosen = FALSE;
    chooser.choose_save_path(save_request("C:\\tracks\\alpine_x.trk"));
    ASSERT_EQ(calls.seen.size(), 1U);
    const Seen& s = calls.seen[0];
    EXPECT_TRUE(s.saving);
    EXPECT_EQ(s.flags, static_cast<DWORD>(OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR |
                                          OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT))
        << "the system asks before a file is replaced";
    EXPECT_EQ(s.title, L"Save Track");
    EXPECT_EQ(s.filter, L"KV Track (*.trk)\0*.trk\0\0"s);
    EXPECT_EQ(s.filter_index, 1U);
    // The initial path is split behind its last backslash: the folder keeps the backslash, and the
    // rest becomes the proposed name.
    EXPECT_EQ(s.initial_folder, L"C:\\tracks\\");
    EXPECT_EQ(s.file_name_box, L"alpine_x.trk");
}

TEST_F(Win32PathChooserTest, StartsWhereTheInitialPathSays) {
    struct Case {
        std::string initial;
        std::optional<std::wstring> folder;
        std::wstring name_box;
    };
    // Folder and name are judged separately. A name with a question mark, which Windows does not
    // allow, or one that is not UTF-8 leaves the box empty but keeps the folder; a folder that is
    // not UTF-8 is dropped while the name stays.
    const std::vector<Case> cases = {
        {"_x.trk", std::nullopt, L"_x.trk"},  // nothing loaded: the default folder
        {"", std::nullopt, L""},
        {"D:\\Spur\\gr\xC3\xBCn_x.trk", L"D:\\Spur\\", L"gr\u00fcn_x.trk"},
        {"D:\\t\\a?b_x.trk", L"D:\\t\\", L""},
        // Not UTF-8: such a folder names nothing, so the default one is
        // taken rather than another.
        {"D:\\\xFF\\a_x.trk", std::nullopt, L"a_x.trk"},
        {"D:\\t\\\xFF_x.trk", L"D:\\t\\", L""},
    };
    calls.answer.chosen = FALSE;
    for (const Case& c : cases) {
        // Cleared for each case, so that entry 0 is the dialog of this case and the count of 1
        // holds.
        calls.seen.clear();
        chooser.choose_save_path(save_request(c.initial));
        ASSERT_EQ(calls.seen.size(), 1U);
        EXPECT_EQ(calls.seen[0].initial_folder, c.folder) << c.initial;
        EXPECT_EQ(calls.seen[0].file_name_box, c.name_box) << c.initial;
    }
}

TEST_F(Win32PathChooserTest, ReturnsTheChosenPathExactlyAsUtf8) {
    struct Case {
        std::wstring chosen;
        std::string expected;
    };
    // The car sign U+1F697 is two wchar_t units on Windows but has to come out as one sequence of
    // four bytes. The lone surrogate D800 becomes the three bytes ED A0 80, which strict UTF-8
    // does not allow, so the file's name is not lost or altered.
    const std::vector<Case> cases = {
        {L"C:\\tracks\\alpine.trk", "C:\\tracks\\alpine.trk"},
        {L"C:\\tracks\\mytrack", "C:\\tracks\\mytrack"},  // no extension added
        {L"C:\\Spuren\\w\u00e4hlen \u6f22.trk", "C:\\Spuren\\w\xC3\xA4hlen \xE6\xBC\xA2.trk"},
        {L"C:\\t\\\U0001F697.trk", "C:\\t\\\xF0\x9F\x9A\x97.trk"},
        // A name Windows allows that holds a lone surrogate.
        {L"C:\\t\\\xD800.trk"s, "C:\\t\\\xED\xA0\x80.trk"},
    };
    for (const Case& c : cases) {
        calls.answer.path = c.chosen;
        EXPECT_EQ(chooser.choose_open_path(open_request("C:\\")), c.expected);
        EXPECT_EQ(chooser.choose_save_path(save_request("C:\\")), c.expected);
    }
    EXPECT_TRUE(calls.told.empty());
}

TEST_F(Win32PathChooserTest, PathsLongerThanMaxPathComeBackWhole) {
    // 3 + 250 + 1 + 200 makes 454 characters. The answering calls return FALSE when the buffer
    // cannot hold that, so the test also requires a buffer of at least 455 units.
    const std::wstring deep = L"C:\\" + std::wstring(250, L'd') + L"\\" + std::wstring(200, L'n');
    calls.answer.path = deep;
    const std::string chosen = chooser.choose_open_path(open_request("C:\\"));
    EXPECT_EQ(chosen.size(), deep.size());
    EXPECT_EQ(chosen, "C:\\" + std::string(250, 'd') + "\\" + std::string(200, 'n'));
}

TEST_F(Win32PathChooserTest, ACancelOrAFailureGivesTheEmptyTextSilently) {
    // An extended error of 0 after FALSE means that the user cancelled; the other two are real
    // failures. All three have to look the same to the caller.
    for (const DWORD error : {DWORD{0}, static_cast<DWORD>(CDERR_DIALOGFAILURE),
                              static_cast<DWORD>(FNERR_INVALIDFILENAME)}) {
        calls.answer = Answer{FALSE, L"C:\\never.trk", false, error, L""};
        EXPECT_EQ(chooser.choose_open_path(open_request("C:\\")), "") << error;
        EXPECT_EQ(chooser.choose_save_path(save_request("C:\\")), "") << error;
    }
    EXPECT_TRUE(calls.told.empty());
}

TEST_F(Win32PathChooserTest, APathTooLongForTheBufferIsRefusedWithAMessageNotCut) {
    // The one error here that the user is told about: a path was chosen but did not fit.
    calls.answer = Answer{FALSE, L"", false, static_cast<DWORD>(FNERR_BUFFERTOOSMALL), L""};
    EXPECT_EQ(chooser.choose_open_path(open_request("C:\\")), "");
    ASSERT_EQ(calls.told.size(), 1U);
    EXPECT_EQ(calls.told[0], Win32PathChooser::kTooLong);

    // A buffer filled to its end holds no whole path.
    calls.answer = Answer{TRUE, L"", true, 0, L""};
    EXPECT_EQ(chooser.choose_save_path(save_request("C:\\")), "");
    // The count runs on from the first half, so 2 means one further message. Here the dialog
    // reported success, and the missing NUL is the sign that the path was cut.
    EXPECT_EQ(calls.told.size(), 2U);
}

TEST_F(Win32PathChooserTest, TheCurrentDirectoryIsPutBackWhereTheDialogChangedIt) {
    // The open-file dialog of Windows ignores OFN_NOCHANGEDIR.
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0U);
    // If the temporary folder were already the current directory, the dialog would change nothing
    // and the test would prove nothing. GetTempPathW ends its path in a backslash, so one is added
    // for the comparison.
    ASSERT_NE(std::wstring(temp), directory_before + L"\\");
    calls.answer = Answer{TRUE, L"C:\\a.trk", false, 0, temp};
    EXPECT_EQ(chooser.choose_open_path(open_request("C:\\")), "C:\\a.trk");
    // Just the choice is changed; the answer still holds the folder to move to, so the cancelled
    // save dialog changes the directory as well.
    calls.answer.chosen = FALSE;
    EXPECT_EQ(chooser.choose_save_path(save_request("C:\\")), "");
    // TearDown checks the directory.
}

}  // namespace
}  // namespace rb::platform::win32
