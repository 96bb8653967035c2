// The dialogs in front of the track document: titles, filters, the folder
// the open dialog starts in, the proposed save name, the extension rule and
// what a cancel does, against scripted dialogs and files in memory.
#include "shell/trackdialogs.h"

#include <gtest/gtest.h>

#include "shell/dialogpaths.h"
#include "support/scriptedplatform.h"
#include "support/trackbuilder.h"
#include "track/messages.h"

namespace rb::shell {
namespace {

using rb::testing::MemoryFiles;
using rb::testing::ObjectRecord;
using rb::testing::RecordingSink;
using rb::testing::RunPair;
using rb::testing::ScriptedChooser;
using rb::testing::TrackBuilder;
using Bytes = std::vector<std::uint8_t>;

Bytes front(const TrackDocument& doc, std::size_t n) {
    return Bytes(doc.buffer().begin(), doc.buffer().begin() + static_cast<std::ptrdiff_t>(n));
}

class TrackDialogsTest : public ::testing::Test {
protected:
    // Presses "load" with the dialog answering path; true when refused.
    bool load(const std::string& path) {
        chooser.answers.push_back(path);
        return !dialogs.load(doc, chooser, files, log);
    }
    std::string save(const std::string& typed) {
        chooser.answers.push_back(typed);
        dialogs.save(doc, chooser, files, log);
        return chooser.save_requests.back().initial_path;
    }

    TrackDocument doc;
    TrackDialogs dialogs{"/start/"};
    ScriptedChooser chooser;
    MemoryFiles files;
    RecordingSink log;
};

TEST_F(TrackDialogsTest, LoadAndSaveWithoutInsertionIsByteIdentical) {
    TrackBuilder b;
    b.runs = {RunPair{3, 100}, RunPair{5, 4095}};
    b.objects = {ObjectRecord{17, 300, 400, 9, 0x5A, 0xA5}};
    files.files["/t/alpine.trk"].bytes = b.build();
    EXPECT_FALSE(load("/t/alpine.trk"));
    EXPECT_EQ(chooser.open_requests.back().title, "Datei wählen");
    EXPECT_EQ(chooser.open_requests.back().initial_path, "/start/");
    EXPECT_EQ(chooser.open_requests.back().filter_pattern, "*.trk");
    EXPECT_EQ(dialogs.start_folder(), "/t/");

    EXPECT_EQ(save("/t/alpine_x.trk"), "/t/alpine_x.trk");
    EXPECT_EQ(chooser.save_requests.back().title, "Save Track");
    EXPECT_EQ(chooser.save_requests.back().filter_description, "KV Track (*.trk)");
    EXPECT_EQ(files.files["/t/alpine_x.trk"].bytes, b.build());
    EXPECT_EQ(log.messages, (std::vector<std::string>{"alpine_x.trk gespeichert"}));
}

// Whatever the reason a load does not take its file, before any track and
// after one: the bytes, the length, the path, the positions and what the
// buffer holds stay as they were, and only a refusal says why.
TEST_F(TrackDialogsTest, RefusedAndCancelledLoadsChangeNothingButTheLog) {
    MemoryFiles::Entry pipe;
    pipe.not_regular = true;
    Bytes wrong = TrackBuilder{}.build();
    wrong[0] = 6;
    Bytes damaged = TrackBuilder{}.build();
    damaged.resize(30);
    files.files["/t/wrong.trk"].bytes = wrong;
    files.files["/t/damaged.trk"].bytes = damaged;
    files.files["/big/huge.trk"].bytes = Bytes(1'000'001, 0x05);
    files.files["/dev/pipe.trk"] = pipe;
    files.files["/t/cut.trk"] = {Bytes(100, 0x42), 200};
    struct Case {
        const char* path;
        const char* message;  // none for a cancel
    };
    const Case cases[] = {
        {"", nullptr},
        {"/else/nothere", "Problem: Datei nicht lesbar"},
        {"/t/wrong.trk", "Problem: falsche Version"},
        {"/t/damaged.trk", "Problem: Datei beschädigt"},
        {"/big/huge.trk", "Problem: Datei zu groß"},
        {"/dev/pipe.trk", "Problem: Datei nicht lesbar"},
        {"/t/cut.trk", "Problem: Datei nicht lesbar"},
    };
    TrackBuilder good;
    good.objects = {ObjectRecord{17, 300, 400, 9, 0x5A, 0xA5}};
    files.files["/t/a.trk"].bytes = good.build();
    for (const bool after_a_track : {false, true}) {
        if (after_a_track) {
            ASSERT_FALSE(load("/t/a.trk"));
            ASSERT_TRUE(doc.insert_round_office_block(50, 60, log));
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.path) + (after_a_track ? " after a track" : ""));
            const Bytes buffer(doc.buffer().begin(), doc.buffer().end());
            const std::size_t length = doc.document_length();
            const std::string path = doc.loaded_path();
            const DerivedPositions positions = doc.positions();
            const TrackDocument::Holding holding = doc.holding();
            log.messages.clear();
            EXPECT_TRUE(load(c.path));
            EXPECT_EQ(log.messages,
                      c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
            EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), doc.buffer().begin()));
            EXPECT_EQ(doc.document_length(), length);
            EXPECT_EQ(doc.loaded_path(), path);
            EXPECT_EQ(doc.positions(), positions);
            EXPECT_EQ(doc.holding(), holding);
        }
    }
    // Clicks still place into the track held, and save saves it.
    EXPECT_TRUE(doc.insert_round_office_block(70, 80, log));
    EXPECT_EQ(doc.document_length(), good.build().size() + 2 * 168);
}

TEST_F(TrackDialogsTest, TheOpenDialogStartsWhereTheLastChosenNameLay) {
    files.files["/t/a.trk"].bytes = TrackBuilder{}.build();
    EXPECT_TRUE(load(""));
    EXPECT_EQ(dialogs.start_folder(), "/start/") << "a cancel moves nothing";
    EXPECT_FALSE(load("/t/a.trk"));
    EXPECT_EQ(dialogs.start_folder(), "/t/");
    EXPECT_TRUE(load(""));
    EXPECT_EQ(chooser.open_requests.back().initial_path, "/t/");
    EXPECT_TRUE(load("/else/missing.trk"));
    EXPECT_EQ(dialogs.start_folder(), "/else/");
    EXPECT_EQ(doc.loaded_path(), "/t/a.trk");
}

// After "Datei zu groß" the next save proposes the track that is still
// held, under its own name, and writes its bytes.
TEST_F(TrackDialogsTest, TooLargeFileLeavesTheNextSaveAsItWas) {
    files.files["/t/alpine.trk"].bytes = TrackBuilder{}.build();
    files.files["/big/huge.trk"].bytes = Bytes(1'000'001, 0x05);
    ASSERT_FALSE(load("/t/alpine.trk"));
    ASSERT_TRUE(doc.insert_round_office_block(50, 60, log));
    const Bytes held = front(doc, doc.document_length());
    EXPECT_TRUE(load("/big/huge.trk"));
    EXPECT_EQ(log.messages.back(), "Problem: Datei zu groß");
    EXPECT_EQ(save("/t/alpine_x.trk"), "/t/alpine_x.trk");
    EXPECT_EQ(files.files["/t/alpine_x.trk"].bytes, held);
    EXPECT_EQ(chooser.open_requests.back().initial_path, "/t/");
}

TEST_F(TrackDialogsTest, SavingRules) {
    // Before any load has read a file there is no track: no dialog, nothing
    // written, and the log says why.
    dialogs.save(doc, chooser, files, log);
    EXPECT_TRUE(chooser.save_requests.empty());
    EXPECT_TRUE(files.files.empty());
    EXPECT_EQ(log.messages, (std::vector<std::string>{"Problem: kein Track geladen"}));
    EXPECT_FALSE(doc.save_to("/t/zero.trk", files, log).ok);
    EXPECT_TRUE(files.files.empty());
    // A cancelled load or a name that is not there reads nothing either.
    EXPECT_TRUE(load(""));
    EXPECT_TRUE(load("/t/missing.trk"));
    dialogs.save(doc, chooser, files, log);
    EXPECT_TRUE(chooser.save_requests.empty());
    EXPECT_EQ(log.messages.back(), "Problem: kein Track geladen");

    // After a refused file the track held before is what is saved, under
    // its own name; the refused bytes never are.
    files.files["/t/ok.trk"].bytes = TrackBuilder{}.build();
    Bytes wrong = TrackBuilder{}.build();
    wrong[3] = 'v';
    files.files["/t/wrong.trk"].bytes = wrong;
    EXPECT_FALSE(load("/t/ok.trk"));
    EXPECT_TRUE(load("/t/wrong.trk"));
    EXPECT_EQ(save("/t/OK_X.TRK"), "/t/ok_x.trk");
    EXPECT_EQ(files.files["/t/OK_X.TRK"].bytes, TrackBuilder{}.build());
    EXPECT_EQ(log.messages.back(), "OK_X.TRK gespeichert");

    // Saving twice proposes the same path and writes the same bytes.
    EXPECT_EQ(save("/t/ok_x.trk"), "/t/ok_x.trk");
    EXPECT_EQ(save("/t/ok_x.trk"), "/t/ok_x.trk");
    EXPECT_EQ(files.files["/t/ok_x.trk"].bytes, TrackBuilder{}.build());
}

// On Linux a backslash and a double quote are part of a file's name: the
// save name stays in the loaded file's folder.
TEST_F(TrackDialogsTest, PosixNamesKeepBackslashesAndQuotes) {
    struct Case {
        const char* loaded;
        PathStyle style;
        const char* proposed;
        const char* folder;
        const char* saved_message;
    };
    const Case cases[] = {
        {"/t/xy\\Hill.trk", PathStyle::kPosix, "/t/xy\\Hill_x.trk", "/t/",
         "xy\\Hill_x.trk gespeichert"},
        {"xy\\Hill.trk", PathStyle::kPosix, "xy\\Hill_x.trk", "", "xy\\Hill_x.trk gespeichert"},
        {"/t/a\"b.trk", PathStyle::kPosix, "/t/a\"b_x.trk", "/t/", "a\"b_x.trk gespeichert"},
        {"C:\\t\\xy\\Hill.trk", PathStyle::kWindows, "C:\\t\\xy\\Hill_x.trk", "C:\\t\\xy\\",
         "Hill_x.trk gespeichert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded);
        TrackDocument d;
        TrackDialogs dl{"/"};
        MemoryFiles f;
        f.style = c.style;
        RecordingSink l;
        ScriptedChooser ch;
        f.files[c.loaded].bytes = TrackBuilder{}.build();
        ch.answers.push_back(c.loaded);
        ASSERT_TRUE(dl.load(d, ch, f, l));
        EXPECT_EQ(dl.start_folder(), c.folder);
        EXPECT_EQ(d.path_style(), c.style);
        ch.answers.push_back(default_save_path(c.loaded, c.style));
        dl.save(d, ch, f, l);
        ASSERT_EQ(ch.save_requests.size(), 1u);
        EXPECT_EQ(ch.save_requests[0].initial_path, c.proposed);
        EXPECT_EQ(f.files[c.proposed].bytes, f.files[c.loaded].bytes);
        EXPECT_EQ(l.messages, (std::vector<std::string>{c.saved_message}));
    }
}

// A file that is there but was not read leaves the folder the next open
// dialog starts in as it was.
TEST_F(TrackDialogsTest, AFileNotReadKeepsTheStartFolder) {
    MemoryFiles::Entry pipe;
    pipe.not_regular = true;
    files.files["/t/a.trk"].bytes = TrackBuilder{}.build();
    files.files["/big/huge.trk"].bytes = Bytes(1'000'001, 0x05);
    files.files["/dev/pipe.trk"] = pipe;
    ASSERT_FALSE(load("/t/a.trk"));
    for (const char* path : {"/big/huge.trk", "/dev/pipe.trk"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(load(path));
        EXPECT_EQ(dialogs.start_folder(), "/t/");
        EXPECT_EQ(doc.loaded_path(), "/t/a.trk");
    }
}

TEST_F(TrackDialogsTest, ACancelledSaveWritesNothingAndATypedNameGetsItsExtension) {
    files.files["/t/a.trk"].bytes = TrackBuilder{}.build();
    ASSERT_FALSE(load("/t/a.trk"));
    ASSERT_TRUE(doc.insert_round_office_block(1, 1, log));
    const Bytes now = front(doc, doc.document_length());
    const std::size_t file_count = files.files.size();
    save("");  // cancelled: nothing written, nothing logged
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(files.files.size(), file_count);
    save("/t/out");
    EXPECT_EQ(files.files["/t/out.trk"].bytes, now);
}

// A dialog that chose nothing because the name stood for several files is
// no cancel: the log says so, and nothing is written.
TEST_F(TrackDialogsTest, AnAmbiguousNameSavesNothingAndSaysSo) {
    files.files["/t/a.trk"].bytes = TrackBuilder{}.build();
    ASSERT_FALSE(load("/t/a.trk"));
    const std::size_t files_before = files.files.size();
    for (const bool ambiguous : {true, false}) {
        SCOPED_TRACE(ambiguous);
        log.messages.clear();
        chooser.ambiguous = ambiguous;
        save("");
        EXPECT_EQ(files.files.size(), files_before);
        EXPECT_EQ(log.messages,
                  ambiguous ? std::vector<std::string>{std::string(messages::kAmbiguousName)}
                            : std::vector<std::string>{});
    }
}

}  // namespace
// On Windows a save name that Windows would write as another file, or as
// none, is refused before anything is made, the log saying why; the .trk
// rule works on the name as typed. On Linux the same names are names.
TEST_F(TrackDialogsTest, ANameWindowsWouldChangeSavesNothingAndSaysWhy) {
    struct Case {
        const char* typed;
        std::string_view says;  // empty: saved under the typed name + .trk
    };
    const std::vector<Case> cases = {
        {"C:\\t\\dots...", {}},  // dots....trk: the .trk rule leaves no dot at the end
        {"C:\\t\\con", TrackDialogs::kDeviceName},
        {"C:\\t\\aux.trk", TrackDialogs::kDeviceName},
        {"C:\\t\\x.trk. \\y", TrackDialogs::kTrailingDotOrSpace},
        {"C:\\t\\what?", TrackDialogs::kRefusedCharacter},
        {"C:\\t\\x.trk:hidden.trk", TrackDialogs::kRefusedCharacter},
    };
    for (const PathStyle style : {PathStyle::kWindows, PathStyle::kPosix}) {
        files.style = style;
        files.files.clear();
        files.files["C:\\t\\a.trk"].bytes = TrackBuilder{}.build();
        ASSERT_FALSE(load("C:\\t\\a.trk"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            log.messages.clear();
            const std::size_t files_before = files.files.size();
            save(c.typed);
            if (style == PathStyle::kWindows && !c.says.empty()) {
                EXPECT_EQ(files.files.size(), files_before) << "nothing written";
                EXPECT_EQ(log.messages, std::vector<std::string>{std::string(c.says)});
            } else {
                EXPECT_EQ(files.files.size(), files_before + 1) << "saved as typed, with .trk";
            }
        }
    }
}

}  // namespace rb::shell
