// Which paths Windows would write under another name, or not as a file.
#include "track/windowsnames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rb::windowsnames {
namespace {

// Pins down check(), which takes a path and returns a problem together with the path part that has
// it, and english_reason(), which turns that result into a sentence. The first test runs a table
// of accepted and refused paths and compares both fields of each result; the second passes the
// results of check() straight to english_reason().
TEST(WindowsNames, ANameWindowsWouldChangeIsFoundWithItsPart) {
    struct Case {
        std::string path;
        Problem problem;
        // The single component at fault as the path spells it, extension included and folders left
        // out; empty with kNone. For C:\aux\t.trk it is aux, for con.trk the whole con.trk.
        std::string part;
    };
    // Near misses stand beside the hits: com10.trk passes while lpt9.trk and COM0.trk do not, and
    // console.trk passes while con.trk does not.
    const std::vector<Case> cases = {
        {"t.trk", Problem::kNone, ""},
        {"C:\\Users\\me\\tracks\\desert_x.trk", Problem::kNone, ""},
        {"C:/Users/me/./../me/t.trk", Problem::kNone, ""},
        {"\\\\server\\share\\t.trk", Problem::kNone, ""},
        {"\\\\?\\C:\\t.trk", Problem::kNone, ""},
        {"\\\\?\\UNC\\server\\share\\t.trk", Problem::kNone, ""},
        {"\\\\.\\COM1", Problem::kNone, ""},  // a device by its own spelling
        {"Gr\xc3\xbcne H\xc3\xbcgel.trk", Problem::kNone, ""},
        {"console.trk", Problem::kNone, ""},
        {"com10.trk", Problem::kNone, ""},
        {".trk", Problem::kNone, ""},
        {"dots...", Problem::kTrailingDotOrSpace, "dots..."},
        {"x.trk. . ", Problem::kTrailingDotOrSpace, "x.trk. . "},
        {"C:\\tracks.\\t.trk", Problem::kTrailingDotOrSpace, "tracks."},
        {"folder \\t.trk", Problem::kTrailingDotOrSpace, "folder "},
        {"CON", Problem::kDeviceName, "CON"},
        {"con.trk", Problem::kDeviceName, "con.trk"},
        {"Nul.tar.trk", Problem::kDeviceName, "Nul.tar.trk"},
        {"C:\\aux\\t.trk", Problem::kDeviceName, "aux"},
        {"lpt9.trk", Problem::kDeviceName, "lpt9.trk"},
        {"COM0.trk", Problem::kDeviceName, "COM0.trk"},
        {"com\xc2\xb9.trk", Problem::kDeviceName, "com\xc2\xb9.trk"},
        {"prn .trk", Problem::kDeviceName, "prn .trk"},
        {"CONOUT$.trk", Problem::kDeviceName, "CONOUT$.trk"},
        {"t.trk:stream", Problem::kRefusedCharacter, "t.trk:stream"},
        {"what?.trk", Problem::kRefusedCharacter, "what?.trk"},
        {"a<b>.trk", Problem::kRefusedCharacter, "a<b>.trk"},
        {"pipe|.trk", Problem::kRefusedCharacter, "pipe|.trk"},
        {"star*.trk", Problem::kRefusedCharacter, "star*.trk"},
        {"quote\".trk", Problem::kRefusedCharacter, "quote\".trk"},
        {"tab\t.trk", Problem::kRefusedCharacter, "tab\t.trk"},
        {"\\\\?\\C:\\x.trk.", Problem::kTrailingDotOrSpace, "x.trk."},
    };
    for (const Case& c : cases) {
        // One call supplies both fields, so a row fails if the right problem is reported for the
        // wrong part.
        const NameCheck got = check(c.path);
        EXPECT_EQ(got.problem, c.problem) << c.path;
        EXPECT_EQ(got.part, c.part) << c.path;
    }
}

// One case with a trailing dot, one with a device name in a folder and one without a problem,
// whose reason is empty.
TEST(WindowsNames, TheReasonNamesThePartAndWhy) {
    EXPECT_EQ(english_reason(check("dots...")),
              "dots... ends in a dot or a space, which Windows drops");
    EXPECT_EQ(english_reason(check("C:\\con\\t.trk")), "con is a device name on Windows");
    EXPECT_EQ(english_reason(check("t.trk")), "");
}

}  // namespace
}  // namespace rb::windowsnames
