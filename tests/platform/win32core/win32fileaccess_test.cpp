// The Windows file layer on real files in a scratch folder: what it reads
// and refuses, and that replacing a file either puts exactly the new bytes
// in place or, on any failure injected through the call seam, leaves the
// old file byte for byte and no file of ours behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/nativefiles.h"
#include "platform/win32/win32error.h"
#include "platform/win32/win32fileaccess.h"
#include "platform/win32/win32path.h"
#include "platform/win32/win32text.h"

namespace rb::platform::win32 {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const Bytes kOld = {'o', 'l', 'd', 0, 1, 2, 3};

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
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir_ = fs::path(::testing::TempDir()) /
               ("rbwin-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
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
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// ---- reading ----

TEST_F(FileLayerTest, ReadsAFileWholeWithTheSizeItHadAtOpening) {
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
    const HANDLE writer =
        CreateFileW(file(L"a.trk").wstring().c_str(), GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE) {
        CloseHandle(writer);
    }
    opened.file.reset();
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
    const std::vector<Case> cases = {
        {utf8(file(L"folder.trk")), Win32FileAccess::kIsFolder, true},
        {utf8(file(L"missing.trk")), "", false},
        {"", "no file name", false},
        {"NUL", Win32FileAccess::kNotAFile, true},
        {utf8(file(L"NUL")), Win32FileAccess::kNotAFile, true},
        {"\\\\.\\NUL", Win32FileAccess::kNotAFile, true},
        {"a\xF6.trk", "the name is not valid UTF-8 text", false},
    };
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
    while (deep.wstring().size() < 300) {
        deep /= std::wstring(40, L'd');
        made.push_back(L"\\\\?\\" + deep.wstring());
        ASSERT_TRUE(CreateDirectoryW(made.back().c_str(), nullptr)) << GetLastError();
    }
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

    const std::string too_long = utf8(dir_) + "\\" + std::string(kMaxSystemPathUnits, 'x');
    const FileResult refused = files.replace_file(too_long, bytes);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("longer than 32767"), std::string::npos) << refused.error;
    EXPECT_NE(files.open_for_reading(too_long).error.find("longer than"), std::string::npos);
}

// ---- replacing, no faults ----

TEST_F(FileLayerTest, ReplacingWritesANewFileOrReplacesAnOldOneWithExactlyTheBytes) {
    Win32FileAccess files;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2'000'000}}) {
        const Bytes bytes = pattern(size);
        ASSERT_TRUE(files.replace_file(utf8(file(L"new.trk")), bytes).ok) << size;
        EXPECT_EQ(read_all(file(L"new.trk")), bytes) << size;
        EXPECT_EQ(entries(), std::vector<std::wstring>{L"new.trk"}) << size;
    }
}

TEST_F(FileLayerTest, AReplacedFileKeepsItsAttributes) {
    write_all(file(L"kept.trk"), kOld);
    ASSERT_TRUE(SetFileAttributesW(file(L"kept.trk").wstring().c_str(),
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    Win32FileAccess files;
    const FileResult written = files.replace_file(utf8(file(L"kept.trk")), pattern(500));
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_EQ(read_all(file(L"kept.trk")), pattern(500));
    const DWORD attributes = GetFileAttributesW(file(L"kept.trk").wstring().c_str());
    EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(entries(), std::vector<std::wstring>{L"kept.trk"});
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
    const std::vector<Case> cases = {
        {utf8(file(L"readonly.trk")), Win32FileAccess::kReadOnly},
        {utf8(file(L"folder.trk")), Win32FileAccess::kIsFolder},
        {"NUL", Win32FileAccess::kNotAFile},
        {utf8(file(L"CON")), Win32FileAccess::kNotAFile},
        {"", "no file name"},
        {utf8(file(L"no such folder") / L"x.trk"), system_error_text(ERROR_PATH_NOT_FOUND)},
    };
    for (const Case& c : cases) {
        const FileResult result = files.replace_file(c.path, pattern(10));
        EXPECT_FALSE(result.ok) << c.path;
        EXPECT_EQ(result.error, c.error) << c.path;
    }
    EXPECT_EQ(read_all(file(L"readonly.trk")), kOld);
    EXPECT_EQ(entries(), (std::vector<std::wstring>{L"folder.trk", L"readonly.trk"}));
}

TEST(Win32FileLayer, TheNativeFilesAreThisLayer) {
    const auto files = make_native_files();
    EXPECT_NE(dynamic_cast<Win32FileAccess*>(files.get()), nullptr);
}

// ---- replacing under injected faults ----

// The real calls, but the n-th call of one kind fails (counted from 1) with
// a chosen error, or does what a failing system would have done first.
class FaultyCalls final : public FileCalls {
public:
    enum class Step { kCreate, kWrite, kShortWrite, kFlush, kClose, kReplace, kMove };

    FaultyCalls(Step step, int nth, DWORD error) : step_(step), nth_(nth), error_(error) {}
    // Run before the failing replace returns, to leave the files as the
    // system's failure would.
    std::function<void(const wchar_t* target, const wchar_t* backup)> before_failing_replace;

    DWORD get_attributes(const wchar_t* path) override { return real().get_attributes(path); }
    BOOL set_attributes(const wchar_t* path, DWORD attributes) override {
        return real().set_attributes(path, attributes);
    }
    HANDLE create_file(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                       DWORD flags) override {
        if (fails(Step::kCreate)) {
            return INVALID_HANDLE_VALUE;
        }
        return real().create_file(path, access, share, disposition, flags);
    }
    DWORD file_type(HANDLE file) override { return real().file_type(file); }
    BOOL file_size(HANDLE file, LARGE_INTEGER* size) override {
        return real().file_size(file, size);
    }
    BOOL seek_to_start(HANDLE file) override { return real().seek_to_start(file); }
    BOOL read(HANDLE file, void* dest, DWORD count, DWORD* got) override {
        return real().read(file, dest, count, got);
    }
    BOOL write(HANDLE file, const void* source, DWORD count, DWORD* written) override {
        if (step_ == Step::kShortWrite && ++calls_ == nth_) {
            *written = 0;  // the call succeeds, but nothing went to disk
            return TRUE;
        }
        if (fails(Step::kWrite)) {
            *written = 0;
            return FALSE;
        }
        // Half at a time, so a write of any size takes several calls.
        const DWORD half = count > 1 ? count / 2 : count;
        return real().write(file, source, half, written);
    }
    BOOL flush(HANDLE file) override { return fails(Step::kFlush) ? FALSE : real().flush(file); }
    BOOL close(HANDLE file) override {
        const BOOL closed = real().close(file);  // the handle goes either way
        return fails(Step::kClose) ? FALSE : closed;
    }
    BOOL replace(const wchar_t* target, const wchar_t* replacement,
                 const wchar_t* backup) override {
        if (step_ == Step::kReplace && ++calls_ == nth_) {
            if (before_failing_replace) {
                before_failing_replace(target, backup);
            }
            SetLastError(error_);
            return FALSE;
        }
        return real().replace(target, replacement, backup);
    }
    BOOL move(const wchar_t* from, const wchar_t* to) override {
        return fails(Step::kMove) ? FALSE : real().move(from, to);
    }
    BOOL remove(const wchar_t* path) override { return real().remove(path); }

    int calls() const { return calls_; }

private:
    static FileCalls& real() { return system_file_calls(); }
    bool fails(Step step) {
        if (step != step_ || ++calls_ != nth_) {
            return false;
        }
        SetLastError(error_);
        return true;
    }

    Step step_;
    int nth_;
    DWORD error_;
    int calls_ = 0;
};

struct Fault {
    const char* name;
    FaultyCalls::Step step;
    int nth;
    DWORD error;
    bool target_exists;
};

class ReplaceUnderFaults : public FileLayerTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(ReplaceUnderFaults, LeavesTheOldFileAndNoFileOfOursAndSaysWhy) {
    const Fault& f = GetParam();
    if (f.target_exists) {
        write_all(file(L"t.trk"), kOld);
    }
    FaultyCalls calls(f.step, f.nth, f.error);
    Win32FileAccess files(calls);
    const FileResult result = files.replace_file(utf8(file(L"t.trk")), pattern(100'000));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(calls.calls(), f.nth) << "the fault was not reached";
    const std::string expected = f.step == FaultyCalls::Step::kShortWrite
                                     ? std::string(Win32FileAccess::kShortWrite)
                                     : system_error_text(f.error);
    EXPECT_EQ(result.error, expected);
    if (f.target_exists) {
        EXPECT_EQ(read_all(file(L"t.trk")), kOld);
        EXPECT_EQ(entries(), std::vector<std::wstring>{L"t.trk"});
    } else {
        EXPECT_EQ(entries(), std::vector<std::wstring>{});
    }
}

using Step = FaultyCalls::Step;
INSTANTIATE_TEST_SUITE_P(
    Win32FileLayer, ReplaceUnderFaults,
    ::testing::Values(Fault{"NoTemporaryFile", Step::kCreate, 1, ERROR_ACCESS_DENIED, true},
                      Fault{"DiskFullOnTheFirstWrite", Step::kWrite, 1, ERROR_DISK_FULL, true},
                      Fault{"DiskFullOnALaterWrite", Step::kWrite, 3, ERROR_DISK_FULL, true},
                      Fault{"DiskFullWritingANewFile", Step::kWrite, 2, ERROR_DISK_FULL, false},
                      Fault{"AWriteThatTakesNothing", Step::kShortWrite, 2, 0, true},
                      Fault{"FlushFails", Step::kFlush, 1, ERROR_IO_DEVICE, true},
                      Fault{"CloseFails", Step::kClose, 1, ERROR_IO_DEVICE, true},
                      Fault{"ReplaceCannotRemoveTheOld", Step::kReplace, 1,
                            ERROR_UNABLE_TO_REMOVE_REPLACED, true},
                      Fault{"ReplaceCannotMoveTheNew", Step::kReplace, 1,
                            ERROR_UNABLE_TO_MOVE_REPLACEMENT, true},
                      Fault{"ReplaceInUse", Step::kReplace, 1, ERROR_SHARING_VIOLATION, true},
                      Fault{"MoveOfANewFileFails", Step::kMove, 1, ERROR_ACCESS_DENIED, false}),
    [](const ::testing::TestParamInfo<Fault>& p) { return std::string(p.param.name); });

TEST_F(FileLayerTest, AReplaceThatFailsAfterMovingTheOldFileAsideGetsItBack) {
    // ReplaceFileW's worst failure: the old file already carries the backup
    // name when the new one cannot take the target's name.
    write_all(file(L"t.trk"), kOld);
    FaultyCalls calls(FaultyCalls::Step::kReplace, 1, ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
    calls.before_failing_replace = [](const wchar_t* target, const wchar_t* backup) {
        ASSERT_NE(backup, nullptr);
        ASSERT_TRUE(MoveFileExW(target, backup, 0));
    };
    Win32FileAccess files(calls);
    const FileResult result = files.replace_file(utf8(file(L"t.trk")), pattern(10));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, system_error_text(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2));
    EXPECT_EQ(read_all(file(L"t.trk")), kOld);
    EXPECT_EQ(entries(), std::vector<std::wstring>{L"t.trk"});
}

TEST(Win32SystemErrorText, IsTheSystemsSentenceWithoutItsFullStop) {
    const std::string text = system_error_text(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.');
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(system_error_text(0xDEADBEEF), "error 3735928559");
}

}  // namespace
}  // namespace rb::platform::win32
