// ringblocker-cli.exe takes its arguments as UTF-16: names in any script,
// with blanks and quotes, reach the file layer whole and the files it
// writes carry exactly those names.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clirunner.h"
#include "platform/win32/win32text.h"
#include "support/trackbuilder.h"

namespace rb::clitest {
namespace {

using platform::win32::to_utf8;

// The arguments of run_cli are narrow strings, so the wide path is handed over as UTF-8.
std::string in_folder(const ScratchFolder& dir, const std::wstring& name) {
    return to_utf8((dir.path() / name).wstring());
}

// Asks by the wide name, so a file written under a garbled name counts as missing.
bool exists(const ScratchFolder& dir, const std::wstring& name) {
    return GetFileAttributesW((dir.path() / name).wstring().c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::uint8_t> small_track() {
    rb::testing::TrackBuilder b;
    b.scale_divisor = 40;
    b.runs = {rb::testing::RunPair{3, 4095}, rb::testing::RunPair{9, 4095}};
    b.objects = {rb::testing::ObjectRecord{17, 300, 400, 8}};
    return b.build();
}

void write_wide(const ScratchFolder& dir, const std::wstring& name,
                const std::vector<std::uint8_t>& bytes) {
    // Opened with no sharing, so the handle has to be closed before the program under test can
    // open the file.
    const HANDLE file = CreateFileW((dir.path() / name).wstring().c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    // Compared after the handle is closed, so a short write does not leave the file locked. A
    // failed ASSERT here returns from this helper, not from the test that called it.
    ASSERT_EQ(written, bytes.size());
}

// The label becomes part of the test's name, which takes only plain ASCII letters and digits; the
// stem is the name under test.
struct Name {
    const char* label;
    const wchar_t* stem;
};

class WindowsNames : public ::testing::TestWithParam<Name> {};

TEST_P(WindowsNames, InfoRenderAndPlaceUseExactlyTheNamesGiven) {
    const std::wstring stem = GetParam().stem;
    ScratchFolder dir;
    write_wide(dir, stem + L".trk", small_track());

    const RunResult info = run_cli({"info", in_folder(dir, stem + L".trk")});
    EXPECT_EQ(info.exit_code, 0) << info.err;
    EXPECT_NE(info.out.find("loads: yes"), std::string::npos) << info.out;

    // The endings start with a blank, so even the plain stem gives an argument with a blank in it.
    for (const std::wstring ending : {L" out.png", L" out.bmp"}) {
        const RunResult render =
            run_cli({"render", in_folder(dir, stem + L".trk"), in_folder(dir, stem + ending)});
        EXPECT_EQ(render.exit_code, 0) << render.err;
        EXPECT_TRUE(exists(dir, stem + ending));
    }

    const RunResult place = run_cli({"place", in_folder(dir, stem + L".trk"), "100", "100", "-o",
                                     in_folder(dir, stem + L"_x.trk")});
    EXPECT_EQ(place.exit_code, 0) << place.err;
    EXPECT_TRUE(exists(dir, stem + L"_x.trk"));
    // The message names the file by its file part, in UTF-8.
    EXPECT_NE(place.out.find(to_utf8(stem) + "_x.trk saved"), std::string::npos) << place.out;
    // The count catches a file written under some other name beside the expected ones.
    EXPECT_EQ(dir.entries().size(), 4u);  // the track, two images, the placed track
}

// U+1F3CE lies past the 16-bit range: it is the surrogate pair D83C DFCE in UTF-16 and four bytes
// in UTF-8, so converting each unit by itself would break it.
INSTANTIATE_TEST_SUITE_P(
    Win32Cli, WindowsNames,
    ::testing::Values(Name{"Plain", L"plain"},
                      Name{"BlanksAndQuotes", L"with blanks  and 'single' quotes"},
                      Name{"Latin", L"K\u00E4se \u00D8 \u20AC"}, Name{"Cjk", L"\u65E5\u672C\u8A9E"},
                      Name{"GreekAndAPair", L"\u0394\u03C1\u03CC\u03BC\u03BF\u03C2 \U0001F3CE"}),
    [](const ::testing::TestParamInfo<Name>& p) { return std::string(p.param.label); });

TEST(Win32Cli, AMissingTrackIsRefusedWithTheSystemsReason) {
    ScratchFolder dir;
    const RunResult r = run_cli({"info", in_folder(dir, L"\u65E5 missing.trk")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("\u65E5 missing.trk"), std::string::npos) << r.err;
}

// Binary output never goes to a console: refused before the track is read;
// a file output beside a console as stdout is fine.
TEST(Win32Cli, BinaryOutputRefusesAConsole) {
    ScratchFolder dir;
    write_wide(dir, L"t.trk", small_track());
    RunSetup setup;
    setup.output_to_terminal = true;
    // A lone "-" stands for standard output, as the output argument of render and after -o in
    // place.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"render", in_folder(dir, L"t.trk"), "-"},
          std::vector<std::string>{"place", in_folder(dir, L"t.trk"), "5", "5", "-o", "-"}}) {
        const RunResult r = run_cli(args, setup);
        EXPECT_EQ(r.exit_code, 1) << args[0];
        // Compared whole, so a second message beside the refusal fails the test as well.
        EXPECT_EQ(r.err, "Problem: standard output is a terminal; send it to a file or a pipe\n");
    }
    const RunResult ok = run_cli(
        {"place", in_folder(dir, L"t.trk"), "5", "5", "-o", in_folder(dir, L"o.trk")}, setup);
    EXPECT_EQ(ok.exit_code, 0) << ok.err;
    // The refused runs left nothing behind, not even a file named "-"; just the input and the one
    // file output are there.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"o.trk", "t.trk"}));
}

}  // namespace
}  // namespace rb::clitest
