// The Windows file layer on real files in a scratch folder: what it reads
// and refuses, and that replacing a file either puts exactly the new bytes
// in place or, on any failure injected through the call seam, leaves the
// old file byte for byte and no file of ours behind.
#include <windows.h>
// After windows.h:
#include <sddl.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/nativefiles.h"
#include "platform/win32/win32error.h"
#include "platform/win32/win32fileaccess.h"
#include "platform/win32/win32path.h"
#include "platform/win32/win32text.h"
#include "steppedcalls.h"

namespace rb::platform::win32 {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The zero byte in the middle shows up code that takes contents for text. The first byte differs
// from pattern's, which is 0, so old and new contents cannot be confused.
const Bytes kOld = {'o', 'l', 'd', 0, 1, 2, 3};

// The i / 256 term keeps neighbouring blocks of 256 apart: i * 7 alone repeats after 256 bytes,
// but here byte 0 is 0 and byte 256 is 1792 + 1, cut to 1. The whole sequence repeats after 65,536
// bytes.
Bytes pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    return bytes;
}

std::string utf8(const fs::path& path) {
    return to_utf8(path.wstring());
}

// A file that cannot be opened gives an empty result, the same as an empty file, so tests that may
// meet either also look at entries().
Bytes read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_all(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A folder of its own per test, removed with everything in it.
class FileLayerTest : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side apart, the counter the tests within
    // one. Process ids are used again in time, so a folder of the same name from an earlier run is
    // cleared first.
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir_ = fs::path(::testing::TempDir()) /
               ("rbwin-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Windows does not delete a read-only file, so attributes are reset before the folder is
    // removed. The error_code forms keep a failed cleanup from throwing. The test that fails every
    // call in turn also calls this itself, to get a fresh folder in mid-test.
    void TearDown() override {
        std::error_code ignored;
        for (auto it = fs::recursive_directory_iterator(dir_, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            SetFileAttributesW(it->path().wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        fs::remove_all(dir_, ignored);
    }
    fs::path file(const std::wstring& name) const { return dir_ / name; }
    std::vector<std::wstring> entries() const {
        std::vector<std::wstring> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().wstring());
        }
        // Directory order is not specified, so names are sorted to compare with a list; expected
        // lists have to be in the same order.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// ---- reading ----

TEST_F(FileLayerTest, ReadsAFileWholeWithTheSizeItHadAtOpening) {
    // More than 65,536 bytes, so the contents run past the point where the pattern starts again
    // and past any 16-bit count.
    const Bytes bytes = pattern(70'000);
    write_all(file(L"a.trk"), bytes);
    Win32FileAccess files;
    OpenedFile opened = files.open_for_reading(utf8(file(L"a.trk")));
    ASSERT_TRUE(opened.file) << opened.error;
    EXPECT_EQ(opened.file->length(), bytes.size());
    Bytes got(bytes.size());
    EXPECT_EQ(opened.file->read_from_start(got), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(got, bytes);
    // A second read starts at the start again; asking for more gives what is there.
    Bytes more(bytes.size() + 10);
    EXPECT_EQ(opened.file->read_from_start(more), static_cast<std::int64_t>(bytes.size()));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), more.begin()));
}

// Both results live to the end of the test, so the second opening happens while the first handle
// is still held.
TEST_F(FileLayerTest, AFileBeingReadMayBeReadByOthersToo) {
    write_all(file(L"a.trk"), kOld);
    Win32FileAccess files;
    OpenedFile first = files.open_for_reading(utf8(file(L"a.trk")));
    OpenedFile second = files.open_for_reading(utf8(file(L"a.trk")));
    EXPECT_TRUE(first.file) << first.error;
    EXPECT_TRUE(second.file) << second.error;
}

TEST_F(FileLayerTest, NobodyCanChangeAFileWhileItIsBeingRead) {
    // Shared for reading only: the size taken at opening stays the size.
    write_all(file(L"a.trk"), kOld);
    Win32FileAccess files;
    OpenedFile opened = files.open_for_reading(utf8(file(L"a.trk")));
    ASSERT_TRUE(opened.file) << opened.error;
    // The writer itself shares reading and writing, so its refusal can only come from the sharing
    // the reader allowed.
    const HANDLE writer =
        CreateFileW(file(L"a.trk").wstring().c_str(), GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE) {
        CloseHandle(writer);
    }
    opened.file.reset();
    // Sharing nothing this time, so a handle still open for reading would make this opening fail.
    const HANDLE after = CreateFileW(file(L"a.trk").wstring().c_str(), GENERIC_WRITE, 0, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(after, INVALID_HANDLE_VALUE) << "closing the file must release it";
    CloseHandle(after);
}

TEST_F(FileLayerTest, RefusesToReadWhatIsNoFileOnDisk) {
    fs::create_directories(file(L"folder.trk"));
    Win32FileAccess files;
    struct Case {
        std::string path;
        std::string error;  // empty: any system reason
        // Something is there that is not a file: the document says it
        // cannot read it, instead of taking it for a cancel.
        bool not_regular;
    };
    // The device is named bare, inside a folder and through the device prefix, since Windows
    // accepts it in each form. The byte F6 in the last name cannot occur in UTF-8, so that name
    // has to be refused when it is converted.
    const std::vector<Case> cases = {
        {utf8(file(L"folder.trk")), Win32FileAccess::kIsFolder, true},
        {utf8(file(L"missing.trk")), "", false},
        {"", "no file name", false},
        {"NUL", Win32FileAccess::kNotAFile, true},
        {utf8(file(L"NUL")), Win32FileAccess::kNotAFile, true},
        {"\\\\.\\NUL", Win32FileAccess::kNotAFile, true},
        {"a\xF6.trk", "the name is not valid UTF-8 text", false},
    };
    // A case with an empty expected error still needs some message, because the system's wording
    // depends on its language.
    for (const Case& c : cases) {
        const OpenedFile opened = files.open_for_reading(c.path);
        EXPECT_FALSE(opened.file) << c.path;
        EXPECT_EQ(opened.not_regular, c.not_regular) << c.path;
        EXPECT_FALSE(opened.error.empty()) << c.path;
        if (!c.error.empty()) {
            EXPECT_EQ(opened.error, c.error) << c.path;
        }
    }
}

TEST_F(FileLayerTest, NamesOfEveryScriptAndSlashesOrBackslashesNameTheSameFile) {
    const std::wstring name = L"K\u00E4se \u20AC \U0001F600 \u65E5\u672C.trk";
    write_all(file(name), kOld);
    Win32FileAccess files;
    const std::string forward = utf8(file(name));
    std::string backward = forward;
    std::replace(backward.begin(), backward.end(), '/', '\\');
    for (const std::string& path : {forward, backward}) {
        OpenedFile opened = files.open_for_reading(path);
        ASSERT_TRUE(opened.file) << path << ": " << opened.error;
        EXPECT_EQ(opened.file->length(), kOld.size());
    }
    EXPECT_EQ(files.path_style(), PathStyle::kWindows);
}

TEST_F(FileLayerTest, PathsPastTheOld260CharacterLimitWorkAndTooLongOnesAreRefused) {
    // Folders made level by level through the extended-length form, which
    // every Win32 call takes whatever the length.
    fs::path deep = dir_;
    std::vector<std::wstring> made;  // removed again at the end, deepest first
    // A level adds 41 units, a separator and 40 letters. From a scratch path of 60 units, five
    // levels give 265 and the sixth gives 306, which ends the loop.
    while (deep.wstring().size() < 300) {
        deep /= std::wstring(40, L'd');
        made.push_back(L"\\\\?\\" + deep.wstring());
        ASSERT_TRUE(CreateDirectoryW(made.back().c_str(), nullptr)) << GetLastError();
    }
    // Runs on a failed ASSERT too, which returns early. Declared after made and before the opened
    // file, so on the way out the file is closed first, then deleted, and the list is still alive.
    // RemoveDirectoryW takes only empty folders, hence the file first and the deepest folder next.
    struct Cleanup {
        std::vector<std::wstring>& folders;
        ~Cleanup() {
            DeleteFileW((folders.back() + L"\\long.trk").c_str());
            for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
                RemoveDirectoryW(it->c_str());
            }
        }
    } cleanup{made};
    const std::string target = utf8(deep / L"long.trk");
    ASSERT_GT(target.size(), 300u);
    Win32FileAccess files;
    const Bytes bytes = pattern(1000);
    const FileResult written = files.replace_file(target, bytes);
    ASSERT_TRUE(written.ok) << written.error;
    OpenedFile opened = files.open_for_reading(target);
    ASSERT_TRUE(opened.file) << opened.error;
    Bytes got(bytes.size());
    EXPECT_EQ(opened.file->read_from_start(got), 1000);
    EXPECT_EQ(got, bytes);

    // The name part alone is as long as the limit, so the path is too long wherever the scratch
    // folder lies.
    const std::string too_long = utf8(dir_) + "\\" + std::string(kMaxSystemPathUnits, 'x');
    const FileResult refused = files.replace_file(too_long, bytes);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("longer than 32767"), std::string::npos) << refused.error;
    EXPECT_NE(files.open_for_reading(too_long).error.find("longer than"), std::string::npos);
}

// ---- replacing, no faults ----

TEST_F(FileLayerTest, ReplacingWritesANewFileOrReplacesAnOldOneWithExactlyTheBytes) {
    Win32FileAccess files;
    // The first round makes the file and the later two replace it. Size 0 has no bytes to write
    // and must still leave a file.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2'000'000}}) {
        const Bytes bytes = pattern(size);
        ASSERT_TRUE(files.replace_file(utf8(file(L"new.trk")), bytes).ok) << size;
        EXPECT_EQ(read_all(file(L"new.trk")), bytes) << size;
        // Proves that the empty file exists, which comparing contents cannot, and that no
        // temporary file stayed beside it.
        EXPECT_EQ(entries(), std::vector<std::wstring>{L"new.trk"}) << size;
    }
}

TEST_F(FileLayerTest, RefusesTargetsThatAreNoWritableFileAndLeavesThemAlone) {
    write_all(file(L"readonly.trk"), kOld);
    ASSERT_TRUE(
        SetFileAttributesW(file(L"readonly.trk").wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    fs::create_directories(file(L"folder.trk"));
    Win32FileAccess files;
    struct Case {
        std::string path;
        std::string error;
    };
    // Messages are compared whole here, so a change of wording in the file layer has to be made
    // here too. The last case gets as far as making the temporary file and fails there, because
    // the folder is missing.
    const std::vector<Case> cases = {
        {utf8(file(L"readonly.trk")), Win32FileAccess::kReadOnly},
        {utf8(file(L"folder.trk")), Win32FileAccess::kIsFolder},
        // A device by its name: refused for the name, before the system
        // is asked.
        {"NUL", "NUL is a device name on Windows"},
        {utf8(file(L"CON")), "CON is a device name on Windows"},
        {"\\\\.\\NUL", Win32FileAccess::kNotAFile},
        {utf8(file(L"dots...")), "dots... ends in a dot or a space, which Windows drops"},
        {"", "no file name"},
        {utf8(file(L"no such folder") / L"x.trk"),
         "making the new file failed: " + system_error_text(ERROR_PATH_NOT_FOUND)},
    };
    for (const Case& c : cases) {
        const FileResult result = files.replace_file(c.path, pattern(10));
        EXPECT_FALSE(result.ok) << c.path;
        EXPECT_EQ(result.error, c.error) << c.path;
    }
    EXPECT_EQ(read_all(file(L"readonly.trk")), kOld);
    // The list also shows that the refused targets, CON and the dotted name among them, made no
    // file and left no temporary one.
    EXPECT_EQ(entries(), (std::vector<std::wstring>{L"folder.trk", L"readonly.trk"}));
}

TEST(Win32FileLayer, TheNativeFilesAreThisLayer) {
    // The cast gives null for any other implementation, so this pins which class the factory makes
    // on Windows.
    const auto files = make_native_files();
    EXPECT_NE(dynamic_cast<Win32FileAccess*>(files.get()), nullptr);
}

// ---- what a replaced file keeps, and what earlier saves left ----

// Access entries of the file's own, in SDDL: full access for everyone, and
// nothing from the folder.
constexpr const wchar_t* kOwnDacl = L"D:P(A;;FA;;;WD)";

void set_dacl(const fs::path& path, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                                     &descriptor, nullptr))
        << GetLastError();
    const BOOL set =
        SetFileSecurityW(path.wstring().c_str(), DACL_SECURITY_INFORMATION, descriptor);
    // The error code is taken before LocalFree, which may overwrite it, and the descriptor is
    // freed before the ASSERT, which returns at once on failure.
    const DWORD code = GetLastError();
    LocalFree(descriptor);
    ASSERT_TRUE(set) << code;
}

std::wstring dacl_of(const fs::path& path) {
    DWORD size = 0;
    // Asked with no buffer, the call fails but sets size to the bytes needed; the second call then
    // fills a buffer of that size. The result is text, so that two access lists can be compared
    // and printed.
    GetFileSecurityW(path.wstring().c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<std::uint8_t> descriptor(size);
    if (size == 0 || !GetFileSecurityW(path.wstring().c_str(), DACL_SECURITY_INFORMATION,
                                       descriptor.data(), size, &size)) {
        return L"(unreadable)";
    }
    wchar_t* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
        return L"(unreadable)";
    }
    std::wstring result(text);
    LocalFree(text);
    return result;
}

// The id of a process that has ended: a child that exits at once, waited for.
DWORD ended_process_id() {
    // A writable array, since CreateProcessW may change the command line in place and must not be
    // given a literal.
    wchar_t command[] = L"cmd.exe /c exit 0";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &child)) {
        // Zero means that no child was started; callers assert against it before they build file
        // names from the id.
        return 0;
    }
    // Without the wait the child might still be running, and a file named after it would count as
    // one in use.
    WaitForSingleObject(child.hProcess, INFINITE);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return child.dwProcessId;
}

// The id of a running process other than this one.
DWORD running_process_id() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is filled in beforehand.
    entry.dwSize = sizeof(entry);
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && found == 0;
         more = Process32NextW(snapshot, &entry)) {
        // Id 0 is the idle process, and files named after this process count as its own leftovers,
        // so neither can stand for another running save.
        if (entry.th32ProcessID != 0 && entry.th32ProcessID != GetCurrentProcessId()) {
            found = entry.th32ProcessID;
        }
    }
    CloseHandle(snapshot);
    return found;
}

// For process 12, number 7 and ending .tmp this gives the prefix followed by 12-7.tmp.
std::wstring our_file(DWORD process, int n, const wchar_t* ending) {
    return std::wstring(Win32FileAccess::kTempPrefix) + std::to_wstring(process) + L"-" +
           std::to_wstring(n) + ending;
}

TEST_F(FileLayerTest, AReplacedFileKeepsItsAttributesAndItsOwnAccessEntries) {
    write_all(file(L"kept.trk"), kOld);
    set_dacl(file(L"kept.trk"), kOwnDacl);
    ASSERT_TRUE(SetFileAttributesW(file(L"kept.trk").wstring().c_str(),
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
    // Wine keeps no access list of a file's own, and shows the one its
    // mode bits make instead: what the file had is what it must have.
    const std::wstring dacl = dacl_of(file(L"kept.trk"));
    // Wine keeps the hidden attribute, but not every one Windows does.
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    // Only these bits are compared, because others, such as the archive bit, change when a file is
    // written.
    const DWORD kept = GetFileAttributesW(file(L"kept.trk").wstring().c_str()) & kKept;
    // Makes sure that there is something to keep; with no bit set the later comparison would prove
    // nothing.
    ASSERT_NE(kept & FILE_ATTRIBUTE_HIDDEN, 0u);
    SteppedCalls calls;
    Win32FileAccess files(calls);
    const FileResult written = files.replace_file(utf8(file(L"kept.trk")), pattern(500));
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_EQ(read_all(file(L"kept.trk")), pattern(500));
    // The access lists may match on a system that does not store them, so the recorded calls show
    // that the layer did set the list.
    EXPECT_NE(std::find(calls.made.begin(), calls.made.end(), "set_dacl"), calls.made.end());
    EXPECT_EQ(GetFileAttributesW(file(L"kept.trk").wstring().c_str()) & kKept, kept);
    EXPECT_EQ(dacl_of(file(L"kept.trk")), dacl);
    EXPECT_EQ(entries(), std::vector<std::wstring>{L"kept.trk"});
}

TEST_F(FileLayerTest, ASaveRemovesWhatKilledSavesLeftOnceTheirProcessIsGone) {
    const DWORD ended = ended_process_id();
    const DWORD running = running_process_id();
    // The cases need ids of their own, because the outcome depends on which files share one. The
    // id in ended has .tmp files and no backup, finished has a lone .bak, and both are cleared;
    // pair has a .tmp and a .bak together, and both stay.
    const DWORD pair = ended_process_id();
    const DWORD finished = ended_process_id();
    ASSERT_NE(finished, 0u);
    ASSERT_NE(ended, 0u);
    ASSERT_NE(running, 0u);
    ASSERT_NE(pair, 0u);
    write_all(file(L"t.trk"), kOld);
    const std::vector<std::wstring> gone = {
        our_file(ended, 0, L".tmp"), our_file(ended, 7, L".tmp"),
        our_file(finished, 3, L".bak"),               // the backup of an earlier save that finished
        our_file(GetCurrentProcessId(), 9, L".tmp"),  // a temporary file this process left
    };
    // The look-alikes each break one part of the name: no number after the id, no id, a number
    // that is not digits, a further ending, a letter before the id, an id of 0, and an id above
    // 4294967295, which does not fit a DWORD.
    const std::vector<std::wstring> kept = {
        our_file(running, 0, L".tmp"),  // a save that may be writing it now
        // The old and the new contents of a target a killed save of the
        // earlier kind took the name of.
        our_file(pair, 0, L".tmp"), our_file(pair, 1, L".bak"),
        // Not ours, if alike.
        L"~rb12.tmp", L"~rb-1.tmp", L"~rb12-x.tmp", L"~rb12-1.tmp.trk", L"~rbx12-1.tmp",
        L"~rb0-1.tmp", L"~rb99999999999-1.tmp"};
    for (const auto& name : gone) {
        write_all(file(name), pattern(10));
    }
    for (const auto& name : kept) {
        write_all(file(name), pattern(10));
    }
    // Named just like a leftover of an ended process, so what spares it is being a folder.
    fs::create_directories(file(our_file(ended, 5, L".tmp")));  // a folder is not ours
    Win32FileAccess files;
    const FileResult written = files.replace_file(utf8(file(L"t.trk")), pattern(100));
    ASSERT_TRUE(written.ok) << written.error;
    std::vector<std::wstring> expected = kept;
    expected.push_back(L"t.trk");
    expected.push_back(our_file(ended, 5, L".tmp"));
    // The two names were added at the end, while entries() returns them sorted.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(), expected);
}

// ---- replacing under injected faults ----

struct Fault {
    const char* name;
    const char* call;  // the kind of call that fails
    // With the call "write" and nth 3, two writes go through and the third fails, when part of the
    // contents is already in the temporary file.
    int nth;           // counted among the calls of that kind, from 1
    DWORD error;
    bool target_exists;
    // The step the message names first; none for the looks before the
    // new file is made.
    const char* step = "";
};

class ReplaceUnderFaults : public FileLayerTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(ReplaceUnderFaults, LeavesTheOldFileAndNoFileOfOursAndSaysWhy) {
    const Fault& f = GetParam();
    if (f.target_exists) {
        write_all(file(L"t.trk"), kOld);
        set_dacl(file(L"t.trk"), kOwnDacl);
        ASSERT_TRUE(SetFileAttributesW(file(L"t.trk").wstring().c_str(), FILE_ATTRIBUTE_HIDDEN));
    }
    SteppedCalls calls;
    int seen = 0;
    // The count goes up only for calls of the chosen kind, since && stops at the name. Past nth
    // the condition is false again, so later calls of that kind, such as those of the cleanup,
    // reach the system.
    calls.fails = [&](int, const std::string& call) { return call == f.call && ++seen == f.nth; };
    calls.error = f.error;
    Win32FileAccess files(calls);
    // SteppedCalls takes half of what a write is given, so at least 50,000 bytes remain after the
    // first write and 25,000 after the second. That leaves a third write to fail.
    const FileResult result = files.replace_file(utf8(file(L"t.trk")), pattern(100'000));
    EXPECT_FALSE(result.ok);
    // Equal rather than at least: this also fails when the save makes another call of the same
    // kind after the fault.
    EXPECT_EQ(seen, f.nth) << "the fault was not reached";
    EXPECT_NE(result.error.find(system_error_text(f.error)), std::string::npos) << result.error;
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. An
    // empty step matches any message.
    EXPECT_EQ(result.error.rfind(f.step, 0), 0u) << result.error;
    if (f.target_exists) {
        EXPECT_EQ(read_all(file(L"t.trk")), kOld);
        EXPECT_EQ(entries(), std::vector<std::wstring>{L"t.trk"});
    } else {
        EXPECT_EQ(entries(), std::vector<std::wstring>{});
    }
}

// Cases without a target expect an empty folder afterwards, the others the old file alone. The
// sharing violation stands for a target that another program holds open, which shows only at the
// move.
INSTANTIATE_TEST_SUITE_P(
    Win32FileLayer, ReplaceUnderFaults,
    ::testing::Values(
        Fault{"AttributesUnreadable", "get_attributes", 1, ERROR_IO_DEVICE, true},
        Fault{"AccessEntriesUnreadable", "get_dacl", 1, ERROR_ACCESS_DENIED, true},
        Fault{"NoTemporaryFile", "create_file", 1, ERROR_ACCESS_DENIED, true,
              "making the new file failed: "},
        Fault{"AccessEntriesNotTaken", "set_dacl", 1, ERROR_ACCESS_DENIED, true},
        Fault{"DiskFullOnTheFirstWrite", "write", 1, ERROR_DISK_FULL, true, "writing failed: "},
        Fault{"DiskFullOnALaterWrite", "write", 3, ERROR_DISK_FULL, true, "writing failed: "},
        Fault{"DiskFullWritingANewFile", "write", 2, ERROR_DISK_FULL, false, "writing failed: "},
        Fault{"FlushFails", "flush", 1, ERROR_IO_DEVICE, true, "syncing the file failed: "},
        Fault{"CloseFails", "close", 1, ERROR_IO_DEVICE, true, "writing failed: "},
        Fault{"AttributesNotTaken", "set_attributes", 1, ERROR_ACCESS_DENIED, true,
              "keeping the file's attributes failed: "},
        Fault{"TargetInUse", "move", 1, ERROR_SHARING_VIOLATION, true, "renaming failed: "},
        Fault{"MoveOfANewFileFails", "move", 1, ERROR_ACCESS_DENIED, false, "renaming failed: "},
        Fault{"ANewFileAppearedMeanwhile", "move", 1, ERROR_ALREADY_EXISTS, false,
              "renaming failed: "}),
    [](const ::testing::TestParamInfo<Fault>& p) { return std::string(p.param.name); });

TEST_F(FileLayerTest, AWriteThatTakesNothingFailsTheSave) {
    write_all(file(L"t.trk"), kOld);
    SteppedCalls calls;
    // The first write has taken its half by then, so the temporary file is partly filled. The
    // second reports success with 0 bytes written; a loop that trusted the result alone would go
    // on with the same remainder for ever.
    calls.write_takes_nothing = 2;
    Win32FileAccess files(calls);
    const FileResult result = files.replace_file(utf8(file(L"t.trk")), pattern(100'000));
    EXPECT_FALSE(result.ok);
    // The system reported no error, so the reason has to be the layer's own text.
    EXPECT_EQ(result.error, std::string("writing failed: ") + Win32FileAccess::kShortWrite);
    EXPECT_EQ(read_all(file(L"t.trk")), kOld);
    EXPECT_EQ(entries(), std::vector<std::wstring>{L"t.trk"});
}

// Every call a save makes fails in turn, once alone and once together with
// the removal of the temporary file: the target is its old self unless the
// save says it is done, the message carries the system's reason, and a
// temporary file stays only when the message names it.
TEST_F(FileLayerTest, AFaultAtAnyCallLeavesTheOldFileOrTheNewAndTheMessageIsTrue) {
    const DWORD ended = ended_process_id();
    ASSERT_NE(ended, 0u);
    const Bytes bytes = pattern(100'000);
    // With this leftover in the folder the save also goes through the calls that look for old
    // files, check their process and remove them, so those are failed in turn too.
    const std::wstring stale = our_file(ended, 0, L".tmp");
    const std::wstring own_prefix =
        std::wstring(Win32FileAccess::kTempPrefix) + std::to_wstring(GetCurrentProcessId());
    std::set<std::string> kinds;
    int failed_saves = 0;
    for (const bool removal_fails : {false, true}) {
        // The end is found by running past it: if a save makes 25 calls, rounds 1 to 25 fail one
        // each, and in round 26 nothing fails and the loop breaks.
        for (int n = 1;; ++n) {
            SCOPED_TRACE("call " + std::to_string(n) + (removal_fails ? ", removal fails" : ""));
            // Every round needs an untouched target and leftover, so the fixture is taken down and
            // set up again; the counter gives it a new folder.
            TearDown();
            SetUp();
            write_all(file(L"t.trk"), kOld);
            set_dacl(file(L"t.trk"), kOwnDacl);
            ASSERT_TRUE(
                SetFileAttributesW(file(L"t.trk").wstring().c_str(), FILE_ATTRIBUTE_HIDDEN));
            write_all(file(stale), pattern(10));
            const std::wstring dacl = dacl_of(file(L"t.trk"));
            SteppedCalls calls;
            bool failed_one = false;
            std::string failed_call;
            // Call n fails whatever it is, and its name is kept for the checks below. With
            // removal_fails set, each later removal fails as well, but none before call n, so the
            // rounds stay in step up to the fault.
            calls.fails = [&](int i, const std::string& call) {
                if (i == n) {
                    failed_one = true;
                    failed_call = call;
                    return true;
                }
                // Once the save has failed, the removal of its temporary file.
                return removal_fails && failed_one && call == "remove";
            };
            Win32FileAccess files(calls);
            const FileResult result = files.replace_file(utf8(file(L"t.trk")), bytes);
            if (!failed_one) {
                ASSERT_TRUE(result.ok) << result.error;
                // Guards against a loop that ends early and so tests next to nothing.
                EXPECT_GT(n, 10);
                break;
            }
            SCOPED_TRACE("failing " + failed_call);
            kinds.insert(failed_call);
            std::vector<std::wstring> ours;
            // Leftovers of this process are picked out by prefix; the stale file of the ended
            // process may or may not still be there, depending on which call failed.
            for (const auto& name : entries()) {
                if (name.starts_with(own_prefix)) {
                    ours.push_back(name);
                }
            }
            // A fault does not have to fail the save. If the save reports success, the new
            // contents must be whole and no temporary file may remain.
            if (result.ok) {
                EXPECT_EQ(read_all(file(L"t.trk")), bytes);
                EXPECT_TRUE(ours.empty());
            } else {
                ++failed_saves;
                EXPECT_EQ(read_all(file(L"t.trk")), kOld);
                EXPECT_NE(result.error.find(system_error_text(calls.error)), std::string::npos)
                    << result.error;
                // Reading the attributes, reading the access list and making the file come before
                // a temporary file exists, so there is nothing to remove. After any other fault
                // that fails the save, the file stays when its removal fails, and the message has
                // to name it.
                if (removal_fails && failed_call != "get_attributes" && failed_call != "get_dacl" &&
                    failed_call != "create_file") {
                    ASSERT_EQ(ours.size(), 1u) << result.error;
                    EXPECT_NE(
                        result.error.find(to_utf8(ours[0]) + " beside it could not be removed"),
                        std::string::npos)
                        << result.error;
                } else {
                    EXPECT_TRUE(ours.empty()) << result.error;
                }
            }
            EXPECT_NE(GetFileAttributesW(file(L"t.trk").wstring().c_str()) & FILE_ATTRIBUTE_HIDDEN,
                      0u);
            EXPECT_EQ(dacl_of(file(L"t.trk")), dacl);
        }
    }
    // Every kind of call a save makes was failed.
    const std::set<std::string> all = {
        "get_attributes", "get_dacl",  "find_first", "find_next",      "find_close",
        "open_process",   "exit_code", "close",      "remove",         "create_file",
        "set_dacl",       "write",     "flush",      "set_attributes", "move"};
    // Equality works both ways: a kind that is no longer reached fails the test, and so does a new
    // kind of call in a save, which then has to be added to the list.
    EXPECT_EQ(kinds, all);
    EXPECT_GT(failed_saves, 10);
}

// System messages usually end in a full stop and a line break, which would spoil a message that
// goes on after the reason.
TEST(Win32SystemErrorText, IsTheSystemsSentenceWithoutItsFullStop) {
    const std::string text = system_error_text(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.');
    EXPECT_NE(text.back(), '\n');
    // No system text exists for this code, so the number is shown instead. It is written as
    // unsigned; as a signed 32-bit value it would read -559038737.
    EXPECT_EQ(system_error_text(0xDEADBEEF), "error 3735928559");
}

}  // namespace
}  // namespace rb::platform::win32
