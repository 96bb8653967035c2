// Where the file dialogs start and how their one filter entry is shown.
#include "platform/qt/dialogstart.h"

#include <gtest/gtest.h>

#include <vector>

namespace rb::platform {
namespace {

TEST(DialogStart, SplitsTheInitialPathAtItsLastSeparator) {
    struct Case {
        std::string initial;
        DialogStart expected;
    };
    const std::vector<Case> cases = {
        {"/home/kim/tracks/", {"/home/kim/tracks/", ""}},
        {"/home/kim/tracks/alpine_x.trk", {"/home/kim/tracks/", "alpine_x.trk"}},
        {"C:\\tracks\\alpine_x.trk", {"C:\\tracks\\", "alpine_x.trk"}},
        {"mixed/dir\\name.trk", {"mixed/dir\\", "name.trk"}},
        {"_x.trk", {"", "_x.trk"}},  // no folder: the default folder
        {"", {"", ""}},
        {"/", {"/", ""}},
        // Names the file-name box cannot hold stay out of it.
        {"/t/a*b.trk", {"/t/", ""}},
        {"/t/a?b", {"/t/", ""}},
        {"/t/a:b", {"/t/", ""}},
        {"/t/a<b>", {"/t/", ""}},
        {"/t/a|b", {"/t/", ""}},
        {"/t/\"ab\"", {"/t/", ""}},
        {"/t/a\tb", {"/t/", ""}},
        {"/t/a\x7f", {"/t/", ""}},
        {"/t/wählen.trk", {"/t/", "wählen.trk"}},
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
}  // namespace rb::platform
