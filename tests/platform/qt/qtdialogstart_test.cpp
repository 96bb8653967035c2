// Where the file dialogs start and how their one filter entry is shown.
#include "platform/qt/qtdialogstart.h"

#include <gtest/gtest.h>

#include <vector>

namespace rb::platform::qt {
namespace {

// Linux paths: only a slash separates, and every other byte but a control
// character or a double quote can stand in the file-name box.
TEST(DialogStart, SplitsTheInitialPathAtItsLastSlash) {
    struct Case {
        std::string initial;
        DialogStart expected;
    };
    const std::vector<Case> cases = {
        {"/home/kim/tracks/", {"/home/kim/tracks/", ""}},
        {"/home/kim/tracks/alpine_x.trk", {"/home/kim/tracks/", "alpine_x.trk"}},
        {"/t/xy\\Hill_x.trk", {"/t/", "xy\\Hill_x.trk"}},
        {"mixed/dir\\name.trk", {"mixed/", "dir\\name.trk"}},
        {"_x.trk", {"", "_x.trk"}},  // no folder: the default folder
        {"", {"", ""}},
        {"/", {"/", ""}},
        {"/t/a*b.trk", {"/t/", "a*b.trk"}},
        {"/t/a:b<c>|d?", {"/t/", "a:b<c>|d?"}},
        {"/t/\xF6_x.trk", {"/t/", "\xF6_x.trk"}},  // not UTF-8: the bytes as they are
        {"/t/w\xC3\xA4hlen.trk", {"/t/", "w\xC3\xA4hlen.trk"}},
        // Names the file-name box cannot hold stay out of it.
        {"/t/\"ab\"", {"/t/", ""}},
        {"/t/a\"b", {"/t/", ""}},
        {"/t/a\tb", {"/t/", ""}},
        {"/t/a\x7f", {"/t/", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split_initial_path(c.initial), c.expected) << c.initial;
    }
}

TEST(DialogStart, TheFilterShowsItsDescriptionExactly) {
    EXPECT_EQ(name_filter("trk", "*.trk"), (NameFilter{"trk (*.trk)", true}));
    EXPECT_EQ(name_filter("KV Track (*.trk)", "*.trk"), (NameFilter{"KV Track (*.trk)", false}));
    EXPECT_EQ(name_filter("KV Track (*.trkx)", "*.trk"),
              (NameFilter{"KV Track (*.trkx) (*.trk)", true}));
}

}  // namespace
}  // namespace rb::platform::qt
