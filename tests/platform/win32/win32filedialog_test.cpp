// The real file dialogs of the system, driven from a timer inside their
// own modal loop as a user would: what they show, what they return, and
// that they ask nothing and leave the current directory alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <commdlg.h>
#include <dlgs.h>

#include <string>
#include <vector>

#include "platform/win32/win32currentdirectory.h"
#include "platform/win32/win32pathchooser.h"
#include "platform/win32/win32text.h"
#include "win32windowfixture.h"

namespace rb::platform::win32::testing {
namespace {

constexpr UINT kTickMilliseconds = 20;
// A dialog still open this many ticks after the answer was given did not
// take it; this many ticks with no dialog at all, and none came.
constexpr int kGiveUpTicks = 250;
constexpr wchar_t kDialogClass[] = L"#32770";

std::wstring text_of(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// What the user does with the file dialog, and what was seen on the way.
struct User {
    std::wstring dialog_title;  // the dialog to answer
    std::wstring type;          // typed into the file-name box; empty: left as it is
    bool accept = true;
    // After a message on top of the dialog has been answered, cancel the
    // dialog (it refused the answer and stays open).
    bool cancel_after_message = false;
    // The button a question or message on top is answered with.
    WORD other_answer = IDOK;

    bool found = false;
    std::wstring title;
    std::wstring name_box;
    std::wstring folder;
    HWND owner = nullptr;
    bool owner_enabled = true;
    std::vector<std::wstring> other_dialogs;  // questions and messages, answered with OK
    bool stuck = false;
    int ticks = 0;
    int ticks_since_answer = 0;
};

User* g_user = nullptr;

struct Found {
    HWND file_dialog = nullptr;
    HWND other = nullptr;
};

HWND name_box_of(HWND dialog) {
    // The explorer dialog's file-name box: a combo box on Windows, an edit
    // field in some versions.
    if (HWND box = GetDlgItem(dialog, cmb13)) {
        return box;
    }
    return GetDlgItem(dialog, edt1);
}

BOOL CALLBACK look(HWND window, LPARAM data) {
    auto& found = *reinterpret_cast<Found*>(data);
    wchar_t type[16] = {};
    GetClassNameW(window, type, 16);
    if (!IsWindowVisible(window) || std::wstring(type) != kDialogClass) {
        return TRUE;
    }
    // The file dialog has a file-name box; a message on top of it (with
    // the same title) has none.
    if (text_of(window) == g_user->dialog_title && name_box_of(window) && !found.file_dialog) {
        found.file_dialog = window;
    } else if (!found.other) {
        found.other = window;
    }
    return TRUE;
}

void CALLBACK tick(HWND, UINT, UINT_PTR timer, DWORD) {
    User& user = *g_user;
    ++user.ticks;
    Found found;
    EnumThreadWindows(GetCurrentThreadId(), look, reinterpret_cast<LPARAM>(&found));
    if (found.other) {
        // A question or a message on top: remember it, and say OK.
        HWND message = GetDlgItem(found.other, 0xFFFF);
        user.other_dialogs.push_back(message ? text_of(message) : text_of(found.other));
        PostMessageW(found.other, WM_COMMAND, user.other_answer, 0);
        if (user.cancel_after_message && found.file_dialog) {
            PostMessageW(found.file_dialog, WM_COMMAND, IDCANCEL, 0);
            user.ticks_since_answer = 0;
        }
        return;
    }
    if (!found.file_dialog) {
        if (user.found || user.ticks > kGiveUpTicks) {
            KillTimer(nullptr, timer);
        }
        return;
    }
    if (!user.found) {
        user.found = true;
        user.title = text_of(found.file_dialog);
        user.owner = GetWindow(found.file_dialog, GW_OWNER);
        user.owner_enabled = user.owner ? IsWindowEnabled(user.owner) != FALSE : true;
        const HWND box = name_box_of(found.file_dialog);
        user.name_box = box ? text_of(box) : L"<no box>";
        wchar_t folder[MAX_PATH * 4] = {};
        SendMessageW(found.file_dialog, CDM_GETFOLDERPATH, MAX_PATH * 4,
                     reinterpret_cast<LPARAM>(folder));
        user.folder = folder;
        if (box && !user.type.empty()) {
            SetWindowTextW(box, user.type.c_str());
        }
        PostMessageW(found.file_dialog, WM_COMMAND, user.accept ? IDOK : IDCANCEL, 0);
        return;
    }
    if (++user.ticks_since_answer > kGiveUpTicks) {
        user.stuck = true;
        PostMessageW(found.file_dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

class FileDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        wchar_t temp[MAX_PATH + 1] = {};
        ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0U);
        // A folder of its own: a test ended by force leaves its folder
        // behind, and Wine gives process numbers out again.
        folder = std::wstring(temp) + L"rb-dialog-" + std::to_wstring(GetCurrentProcessId()) +
                 L"-" + std::to_wstring(GetTickCount64());
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        directory_before = current_directory();
    }
    void TearDown() override {
        EXPECT_EQ(current_directory(), directory_before) << "the current directory is unchanged";
        for (const std::wstring& file : made) {
            DeleteFileW(file.c_str());
        }
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
            RemoveDirectoryW(it->c_str());
        }
        RemoveDirectoryW(folder.c_str());
        WindowTest::TearDown();
    }

    std::wstring make_file(const std::wstring& path) {
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
        made.push_back(path);
        return path;
    }
    std::wstring make_folder(const std::wstring& path) {
        EXPECT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
        folders.push_back(path);
        return path;
    }

    // Shows a dialog with user answering it.
    std::string run(User& u, bool saving, const std::string& initial) {
        g_user = &u;
        const UINT_PTR timer = SetTimer(nullptr, 0, kTickMilliseconds, tick);
        EXPECT_NE(timer, 0U);
        PathChooser& chooser = platform.path_chooser();
        const FileDialogRequest request =
            saving ? FileDialogRequest{"Save Track", initial, "KV Track (*.trk)", "*.trk"}
                   : FileDialogRequest{"Datei w\xC3\xA4hlen", initial, "trk", "*.trk"};
        u.dialog_title = saving ? L"Save Track" : L"Datei w\u00e4hlen";
        const std::string chosen =
            saving ? chooser.choose_save_path(request) : chooser.choose_open_path(request);
        KillTimer(nullptr, timer);
        // Messages shown after the dialog closed are answered too.
        settle();
        g_user = nullptr;
        EXPECT_TRUE(u.found) << "the dialog showed";
        EXPECT_FALSE(u.stuck) << "the dialog took the answer";
        return chosen;
    }

    std::string utf8(const std::wstring& text) const { return to_utf8(text); }

    std::wstring folder;
    std::wstring directory_before;
    std::vector<std::wstring> made;
    std::vector<std::wstring> folders;
};

TEST_F(FileDialogTest, TheOpenDialogShowsItsTitleInTheFolderOwnedAndModal) {
    make_file(folder + L"\\alpine.trk");
    User user;
    user.accept = false;
    EXPECT_EQ(run(user, false, utf8(folder) + "\\"), "");
    EXPECT_EQ(user.title, L"Datei w\u00e4hlen");
    EXPECT_EQ(user.folder, folder);
    EXPECT_EQ(user.name_box, L"");
    EXPECT_EQ(user.owner, main);
    EXPECT_FALSE(user.owner_enabled) << "the main window is disabled while the dialog is open";
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(user.other_dialogs.empty());
}

TEST_F(FileDialogTest, ATypedPathIsReturnedAsTyped) {
    const std::wstring track = make_file(folder + L"\\alpine.trk");
    User user;
    user.type = track;
    EXPECT_EQ(run(user, false, utf8(folder) + "\\"), utf8(track));
    EXPECT_TRUE(user.other_dialogs.empty());
}

TEST_F(FileDialogTest, ANameThatDoesNotExistYetIsReturnedInTheDialogsFolder) {
    User user;
    user.type = L"new track";
    EXPECT_EQ(run(user, false, utf8(folder) + "\\"), utf8(folder + L"\\new track"));
    EXPECT_TRUE(user.other_dialogs.empty()) << "no question about a missing file";
}

TEST_F(FileDialogTest, NamesOutsideTheCodePageComeBackExactly) {
    const std::wstring sub = make_folder(folder + L"\\Sp\u00fcr \u6f22");
    const std::wstring track = make_file(sub + L"\\w\u00e4hlen \u0416.trk");
    User user;
    user.type = L"w\u00e4hlen \u0416.trk";
    EXPECT_EQ(run(user, false, utf8(sub) + "\\"), utf8(track));
    EXPECT_EQ(user.folder, sub);
}

// The system's question before an existing file is replaced: "no" goes
// back to the dialog (cancelled here), "yes" takes the name.
TEST_F(FileDialogTest, TheSaveDialogProposesTheNameAndAsksBeforeReplacingAFile) {
    const std::wstring existing = make_file(folder + L"\\alpine_x.trk");
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "yes" : "no");
        User user;  // accepts what is proposed
        user.other_answer = replace ? IDYES : IDNO;
        user.cancel_after_message = !replace;
        EXPECT_EQ(run(user, true, utf8(existing)), replace ? utf8(existing) : std::string());
        EXPECT_EQ(user.title, L"Save Track");
        EXPECT_EQ(user.folder, folder);
        EXPECT_EQ(user.name_box, L"alpine_x.trk");
        EXPECT_EQ(user.owner, main);
        EXPECT_EQ(user.other_dialogs.size(), 1U) << "one question before replacing";
    }
}

TEST_F(FileDialogTest, ChoosingInAnotherFolderLeavesTheCurrentDirectory) {
    const std::wstring sub = make_folder(folder + L"\\elsewhere");
    const std::wstring track = make_file(sub + L"\\desert.trk");
    User open_user;
    open_user.type = track;
    EXPECT_EQ(run(open_user, false, utf8(folder) + "\\"), utf8(track));
    User save_user;
    save_user.type = sub + L"\\desert_x.trk";
    EXPECT_EQ(run(save_user, true, utf8(folder) + "\\a_x.trk"), utf8(sub + L"\\desert_x.trk"));
    // TearDown checks the current directory.
}

TEST_F(FileDialogTest, APathOf259CharactersIsTaken) {
    std::wstring deep = folder;
    while (deep.size() < 200) {
        deep = make_folder(deep + L"\\" + std::wstring(40, L'd'));
    }
    const std::wstring track = deep + L"\\" + std::wstring(259 - deep.size() - 5, L'n') + L".trk";
    ASSERT_EQ(track.size(), 259U);
    User user;
    user.type = track;
    EXPECT_EQ(run(user, false, utf8(folder) + "\\"), utf8(track));
    EXPECT_TRUE(user.other_dialogs.empty());
}

TEST_F(FileDialogTest, ALongerPathIsRefusedWithAMessageAndNeverCut) {
    struct Case {
        bool saving;
        bool relative;  // typed as a name in the dialog's folder
    };
    std::wstring deep = folder;
    while (deep.size() < 230) {
        deep = make_folder(deep + L"\\" + std::wstring(40, L'd'));
    }
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}}) {
        const std::wstring name = std::wstring(300 - deep.size(), L'n') + L".trk";
        User user;
        user.type = c.relative ? name : deep + L"\\" + name;
        user.cancel_after_message = true;
        EXPECT_EQ(run(user, c.saving, utf8(deep) + "\\"), "");
        ASSERT_EQ(user.other_dialogs.size(), 1U) << "told once";
        EXPECT_EQ(user.other_dialogs[0], Win32PathChooser::kTooLong);
    }
}

}  // namespace
}  // namespace rb::platform::win32::testing
