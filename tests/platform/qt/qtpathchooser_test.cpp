// The open-file and save-file dialogs: where they start, what they show,
// and that they return exactly what was chosen or typed.
#include "platform/qt/qtpathchooser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "platform/posix/posixfileaccess.h"
#include "platform/qt/qtexactpath.h"
#include "shell/trackdialogs.h"
#include "support/scriptedplatform.h"
#include "support/trackbuilder.h"
#include "track/messages.h"
#include "track/trackdocument.h"

namespace rb::platform::qt {
namespace {

// With 10 ms between polls, the limit of 500 comes to about five seconds.
constexpr int kPollMilliseconds = 10;
// A dialog still open after this many polls has a question on top or is stuck.
constexpr int kGiveUpPolls = 500;

// Only fit for names that really are UTF-8. A U+FFFD in the text comes out as the three bytes EF
// BF BD, not as the byte it was shown for, so tests with other names build their expectations from
// folder_bytes().
std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// What the callback in run() read off the dialog while it was up; once the chooser has returned,
// the tests have no dialog left to ask. Several defaults are the opposite of what the tests expect
// (native is true, file_mode is ExistingFile), so a dialog that was never seen fails the checks.
// One Seen serves all runs of a test, and a run that cancels leaves still_open_after_accept as the
// run before it set it.
struct Seen {
    QString title;
    QString directory;
    QString file_name_box;
    QStringList filters;
    bool hides_filter_details = false;
    QFileDialog::AcceptMode accept_mode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode file_mode = QFileDialog::ExistingFile;
    QWidget* parent = nullptr;
    bool modal = false;
    bool native = true;
    bool still_open_after_accept = false;
};

// Drives the real chooser, whose call blocks until its dialog closes. run() starts a timer first,
// and the timer's callback works inside the dialog's own event loop: it notes the dialog's state
// in `seen`, types, then accepts or cancels. Around each test, SetUp and TearDown compare the
// working directory and Qt's settings file, so a dialog that changes either fails the test that
// opened it.
class PathChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Read before the test opens a dialog, so that a difference in TearDown comes from the
        // test and not from history that was there already.
        settings_before = settings_file();
        owner.show();
        chooser.set_owner(&owner);
        cwd_before = QDir::currentPath();
    }
    void TearDown() override {
        EXPECT_EQ(QDir::currentPath(), cwd_before) << "cwd unchanged";
        EXPECT_EQ(settings_file(), settings_before) << "the dialog remembers nothing";
    }
    // QTemporaryDir removes by the names as Qt decodes them, which misses
    // a name that is not UTF-8; the folder goes by its bytes first, also
    // after a failed test.
    ~PathChooserTest() override {
        // The body runs before the members are destroyed, so the folder is emptied before
        // QTemporaryDir does its own removal. The error_code overload keeps a failed removal from
        // throwing out of a destructor, which would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(folder.path()).toStdString(), ignored);
    }

    // Where Qt's file dialog would keep its history, and what it holds.
    static QByteArray settings_file() {
        QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/QtProject.conf"));
        if (!file.open(QIODevice::ReadOnly)) {
            return "<none>";
        }
        return file.readAll();
    }

    // Runs a dialog; once it shows, records what it shows, then types
    // `typed` into the file-name box (if given) and accepts, or cancels.
    std::string run(const std::function<std::string()>& open, const std::optional<QString>& typed,
                    bool accept = true, bool by_keys = false) {
        // Has to exist and run before open() is called, because open() does not return while the
        // dialog is up. The callback holds run()'s locals by reference; the timer is destroyed
        // when run() returns and cannot fire on them later.
        auto timer = std::make_unique<QTimer>();
        int polls = 0;
        QObject::connect(timer.get(), &QTimer::timeout, [&] {
            ++polls;
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // The cast gives null when the active modal widget is something else, a message box
            // for instance, and also when there is none yet. The callback then leaves the timer
            // running and looks again at the next poll.
            if (!dialog || !dialog->isVisible()) {
                if (QWidget* other = QApplication::activeModalWidget();
                    other && polls > kGiveUpPolls) {
                    other->close();  // a question nobody should have asked
                }
                return;
            }
            // Stopped before the dialog is touched, so the callback acts on it once. accept() may
            // run an event loop of its own for the question about replacing a file, and a running
            // timer would enter this callback again from there.
            timer->stop();
            seen.title = dialog->windowTitle();
            seen.directory = dialog->directory().absolutePath();
            auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            seen.file_name_box = box ? box->text() : QStringLiteral("<none>");
            seen.filters = dialog->nameFilters();
            seen.hides_filter_details = dialog->testOption(QFileDialog::HideNameFilterDetails);
            seen.accept_mode = dialog->acceptMode();
            seen.file_mode = dialog->fileMode();
            seen.parent = dialog->parentWidget();
            seen.modal = dialog->isModal();
            seen.native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
            if (!accept) {
                dialog->reject();
                return;
            }
            // setText() signals textChanged but not textEdited, which QLineEdit keeps for input by
            // the user. Without by_keys, a listener to textEdited hears nothing of the new text;
            // with it, the same text counts as typed.
            if (typed && box) {
                box->setText(*typed);
                if (by_keys) {
                    // What the box signals when a user types (key events
                    // would race the completer of the folder still loading).
                    emit box->textEdited(*typed);
                }
            }
            // The call is virtual, so going through the base class still runs the file dialog's
            // own accept() with its checks on the name.
            static_cast<QDialog*>(dialog)->accept();  // public in QDialog
            seen.still_open_after_accept = dialog->isVisible();
            // A dialog that refused the name would stay up for good, since the timer has stopped
            // and nobody else closes it. Rejecting it lets open() return, and that is where the
            // empty result of the refusal tests comes from.
            if (seen.still_open_after_accept) {
                dialog->reject();
            }
        });
        timer->start(kPollMilliseconds);
        return open();
    }

    std::string path_in_folder(const QString& name) const {
        return utf8(QDir::toNativeSeparators(folder.filePath(name)));
    }

    // Members are destroyed from the last to the first: the chooser goes before the owner widget
    // it was given, and the folder goes after both.
    QTemporaryDir folder;
    QWidget owner;
    QtPathChooser chooser;
    QString cwd_before;
    QByteArray settings_before;
    Seen seen;
};

TEST_F(PathChooserTest, OpenDialogStartsInTheFolderAndReturnsATypedNewNameExactly) {
    // Ends in a slash, so it gives a folder and no file name; the file-name box is therefore
    // expected to be empty.
    const std::string start = utf8(QDir::toNativeSeparators(folder.path())) + "/";
    const std::string result = run(
        [&] {
            return chooser.choose_open_path({"Datei wählen", start, "trk", "*.trk"});
        },
        QStringLiteral("new"));
    EXPECT_EQ(result, path_in_folder(QStringLiteral("new"))) << "no extension added";
    EXPECT_EQ(seen.title, QString::fromUtf8("Datei wählen"));
    EXPECT_EQ(seen.directory, QDir(folder.path()).absolutePath());
    EXPECT_EQ(seen.file_name_box, QString());
    // The label "trk" has no pattern of its own, so the expected entry is the label with "(*.trk)"
    // added and the details hidden. A label that already ends in its pattern, such as "KV Track
    // (*.trk)" in the save test, is expected unchanged and with nothing hidden.
    EXPECT_EQ(seen.filters, QStringList{QStringLiteral("trk (*.trk)")});
    EXPECT_TRUE(seen.hides_filter_details) << "the entry shows as just \"trk\"";
    EXPECT_EQ(seen.accept_mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(seen.file_mode, QFileDialog::AnyFile) << "the file need not exist";
    EXPECT_EQ(seen.parent, &owner);
    EXPECT_TRUE(seen.modal);
    EXPECT_FALSE(seen.native);
}

// Qt's own question before an existing file is replaced: "no" goes back to
// the dialog, "yes" takes the name.
TEST_F(PathChooserTest, SaveDialogProposesTheNameAndAsksBeforeReplacingAFile) {
    // Creates an empty file under the proposed name; the question is only asked when the file is
    // there.
    QFile existing(folder.filePath(QStringLiteral("alpine_x.trk")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const std::string proposed = path_in_folder(QStringLiteral("alpine_x.trk"));
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "yes" : "no");
        QString asked;
        QTimer answer;
        // The question comes up inside accept(), after run() has stopped its own timer, so a
        // second timer has to answer it. The test has no pointer to the box and looks for it among
        // the top-level windows.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(top);
                if (box && box->isVisible()) {
                    asked = box->text();
                    box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                    return;
                }
            }
        });
        // Must be running before run() is called: accept() does not return until the question is
        // answered.
        answer.start(10);
        const std::string result = run(
            [&] {
                return chooser.choose_save_path(
                    {"Save Track", proposed, "KV Track (*.trk)", "*.trk"});
            },
            std::nullopt);
        answer.stop();
        EXPECT_TRUE(asked.contains(QStringLiteral("alpine_x.trk"))) << asked.toStdString();
        EXPECT_EQ(seen.still_open_after_accept, !replace) << "no goes back to the dialog";
        // After "no" the dialog is still visible, run() rejects it, and the chooser gives the
        // empty text. After "yes" it gives the proposed path.
        EXPECT_EQ(result, replace ? proposed : std::string());
        EXPECT_EQ(seen.title, QStringLiteral("Save Track"));
        EXPECT_EQ(seen.file_name_box, QStringLiteral("alpine_x.trk"));
        EXPECT_EQ(seen.filters, QStringList{QStringLiteral("KV Track (*.trk)")});
        EXPECT_FALSE(seen.hides_filter_details);
        EXPECT_EQ(seen.accept_mode, QFileDialog::AcceptSave);
    }
}

// Both the label and the pattern name ".trk", yet "mytrack" must come back as typed. Here the
// typed text replaces the proposed a_x.trk altogether.
TEST_F(PathChooserTest, SaveDialogAddsNoSuffixToATypedName) {
    const std::string result = run(
        [&] {
            return chooser.choose_save_path({"Save Track",
                                             path_in_folder(QStringLiteral("a_x.trk")),
                                             "KV Track (*.trk)", "*.trk"});
        },
        QStringLiteral("mytrack"));
    EXPECT_EQ(result, path_in_folder(QStringLiteral("mytrack")));
}

// A refused name gives the same empty text as a cancel; last_choice_ambiguous() is what tells an
// ambiguous name from a plain cancel.
TEST_F(PathChooserTest, CancelGivesTheEmptyText) {
    const std::string result = run(
        [&] {
            return chooser.choose_open_path({"Datei wählen", "", "trk", "*.trk"});
        },
        std::nullopt, false);
    EXPECT_EQ(result, "");
    EXPECT_EQ(seen.directory, QDir::currentPath()) << "no folder: the default folder";
}

// The typed text is a full path, so it counts instead of the folder the dialog stands in. That the
// dialog stays open is the real check; the empty result follows from run() rejecting it
// afterwards.
TEST_F(PathChooserTest, ANameInAFolderThatDoesNotExistIsNotAccepted) {
    const std::string result = run(
        [&] {
            return chooser.choose_save_path({"Save Track",
                                             path_in_folder(QStringLiteral("a_x.trk")),
                                             "KV Track (*.trk)", "*.trk"});
        },
        folder.filePath(QStringLiteral("missing/inner.trk")));
    EXPECT_TRUE(seen.still_open_after_accept);
    EXPECT_EQ(result, "");
}

// Linux names need not be UTF-8: the dialog shows such a name with U+FFFD,
// and what it hands back must still be the bytes of the file meant.
class ExactNames : public PathChooserTest {
protected:
    // The folder as the file system spells it, with a slash at the end so that a raw file name can
    // simply be appended.
    std::string folder_bytes() const {
        return QFile::encodeName(folder.path()).toStdString() + "/";
    }
    // Takes bytes and never passes them through a QString, which would turn a byte like E4 into
    // U+FFFD and create a different file.
    void make(const std::string& name) const {
        std::ofstream(folder_bytes() + name, std::ios::binary) << "x";
    }
};

// E4 opens a three-byte sequence in UTF-8 and "." cannot continue it, so Qt decodes the byte to
// U+FFFD. In such literals the character after the escape must not be a hex digit, or the compiler
// takes it into the escape; "." and "_" end it.
const char* const kNotUtf8 = "\xE4.trk";

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary) << std::string(bytes.begin(), bytes.end());
}

// Reads the raw bytes, whitespace included. A file that cannot be opened gives an empty vector, so
// a comparison with a built track then fails.
std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}
const char* const kReplacementSpelt = "\xEF\xBF\xBD.trk";  // U+FFFD itself, as UTF-8

// The file does not exist, so the folder cannot tell which byte was meant. The box holds U+FFFD
// followed by "_x.trk", and encoding that text would give EF BF BD; F6 can only come from the
// proposal.
TEST_F(ExactNames, AProposedNameThatIsNotUtf8ComesBackAsItsBytes) {
    const std::string proposed = folder_bytes() + "\xF6_x.trk";
    const std::string result = run(
        [&] {
            return chooser.choose_save_path({"Save Track", proposed, "KV Track (*.trk)", "*.trk"});
        },
        std::nullopt);
    EXPECT_EQ(seen.file_name_box, QString::fromUtf8("\xEF\xBF\xBD_x.trk"));
    EXPECT_EQ(result, proposed);
}

// Of the two files only E4.trk shows as the typed text, so the text is taken to mean it. Nothing
// was proposed that could decide it.
TEST_F(ExactNames, AShownNameIsTracedToTheOneFileThatShowsSo) {
    make(kNotUtf8);
    make("other.trk");
    const std::string result = run(
        [&] {
            return chooser.choose_open_path({"Datei wählen", folder_bytes(), "trk", "*.trk"});
        },
        QString::fromUtf8(kReplacementSpelt));
    EXPECT_FALSE(seen.still_open_after_accept);
    EXPECT_EQ(result, folder_bytes() + kNotUtf8);
}

// The second file's name really is U+FFFD in UTF-8, so the typed text is its exact spelling. Even
// so it is not preferred: two files fit and the dialog stays open. The save dialog instead closes
// on an ambiguous name, as the next test shows.
TEST_F(ExactNames, ANameTwoFilesShowAlikeIsNotChosen) {
    make(kNotUtf8);
    make(kReplacementSpelt);
    const std::string result = run(
        [&] {
            return chooser.choose_open_path({"Datei wählen", folder_bytes(), "trk", "*.trk"});
        },
        QString::fromUtf8(kReplacementSpelt));
    EXPECT_TRUE(seen.still_open_after_accept);
    EXPECT_EQ(result, "");
}

// The loaded file is b"\xE4.trk"; b"\xF6_x.trk", another track, shows as
// the proposal b"\xE4_x.trk" does. Accepted as proposed, the proposal is
// its own bytes; the same text typed is ambiguous, and the save dialog
// closes with no choice rather than guess.
TEST_F(ExactNames, TheProposalIsItsOwnBytesAndTypedLookalikeTextIsRefused) {
    make(kNotUtf8);
    make("\xF6_x.trk");
    const std::string proposed = folder_bytes() + "\xE4_x.trk";
    const auto save = [&] {
        return chooser.choose_save_path({"Save Track", proposed, "KV Track (*.trk)", "*.trk"});
    };
    EXPECT_EQ(run(save, std::nullopt), proposed);
    EXPECT_FALSE(seen.still_open_after_accept);
    EXPECT_FALSE(chooser.last_choice_ambiguous());

    // The text equals the proposal as shown. Only the textEdited signal, sent because the last
    // argument is true, marks it as typed and so no longer as the proposal.
    const std::string typed = run(save, QString::fromUtf8("\xEF\xBF\xBD_x.trk"), true, true);
    EXPECT_EQ(typed, "");
    EXPECT_FALSE(seen.still_open_after_accept) << "closed, with no choice";
    EXPECT_TRUE(chooser.last_choice_ambiguous());

    // A cancel afterwards is a cancel again.
    EXPECT_EQ(run(save, std::nullopt, false), "");
    EXPECT_FALSE(chooser.last_choice_ambiguous());
}

// The whole save, as the desktop tool makes it: the lookalike stays
// untouched, and the proposal is made under its own bytes.
TEST_F(ExactNames, SavingTheLoadedLookalikeMakesItsOwnName) {
    // Different divisors give the two tracks different bytes, so a save that hit the wrong file
    // would show up in the comparisons below.
    rb::testing::TrackBuilder a;
    a.scale_divisor = 21;
    rb::testing::TrackBuilder b;
    b.scale_divisor = 34;
    const std::string track_a = folder_bytes() + kNotUtf8;
    const std::string track_b = folder_bytes() + "\xF6_x.trk";
    write_file(track_a, a.build());
    write_file(track_b, b.build());
    posix::PosixFileAccess files;
    rb::testing::RecordingSink log;
    TrackDocument document;
    shell::TrackDialogs dialogs{"/"};
    document.load_path(track_a, files, log);
    ASSERT_FALSE(document.validate(log));
    ASSERT_TRUE(document.insert_round_office_block(100, 100, log));
    // save() reports through the document and the log, while run() wants a function that gives a
    // string; the empty one returned here is not looked at.
    run(
        [&] {
            dialogs.save(document, chooser, files, log);
            return std::string();
        },
        std::nullopt);
    const auto saved = document.document();
    // The name proposed for the loaded E4.trk is E4_x.trk. The file must be found under exactly
    // that byte, although F6_x.trk looks the same in the dialog.
    EXPECT_EQ(read_file(folder_bytes() + "\xE4_x.trk"),
              std::vector<std::uint8_t>(saved.begin(), saved.end()));
    EXPECT_EQ(read_file(track_b), b.build()) << "the lookalike is untouched";
    EXPECT_EQ(log.messages, std::vector<std::string>{"\xE4_x.trk gespeichert"});

    log.messages.clear();
    // By now E4_x.trk and F6_x.trk are both in the folder and show alike. The edited text fits
    // both, so the save ends with the message about the ambiguous name and F6_x.trk keeps its
    // bytes.
    run(
        [&] {
            dialogs.save(document, chooser, files, log);
            return std::string();
        },
        QString::fromUtf8("\xEF\xBF\xBD_x.trk"), true, true);
    EXPECT_EQ(log.messages, std::vector<std::string>{std::string(messages::kAmbiguousName)});
    EXPECT_EQ(read_file(track_b), b.build());
}

// Calls exact_path_bytes() directly, without a dialog, so that each rule for turning shown text
// back into bytes has its own row. The files made first are what the rows are matched against.
TEST_F(ExactNames, TracingTable) {
    make(kNotUtf8);
    make("plain.trk");
    const std::string sub = folder_bytes() + "\xFC";  // a folder whose name is not UTF-8
    ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    std::ofstream(sub + "/in.trk") << "x";
    const QString root = folder.path() + QStringLiteral("/");
    const QString shown_not_utf8 = QString::fromUtf8(kReplacementSpelt);
    make("\xF6_x.trk");  // shows as the proposal of the cases below
    make("\xE4\xE4.trk");
    make("\xF6\xF6.trk");
    // `chosen` is the full path as shown text, `proposed` a bare file name in bytes, and
    // `untouched` says that the text was not edited. An empty `expected` means no choice;
    // `ambiguous` then says whether that is because several names fit or because none does.
    struct Case {
        const char* name;
        QString chosen;
        std::string proposed;
        bool untouched;
        std::optional<std::string> expected;
        bool ambiguous;
    };
    const QString shown_x = QString::fromUtf8("\xEF\xBF\xBD_x.trk");
    // Text without U+FFFD stands for its own UTF-8 bytes, whether or not the file exists. Text
    // with it is matched to names that show the same: on disk, U+FFFD_x.trk fits only F6_x.trk.
    // With E4_x.trk proposed there are two candidates, so untouched text gives the proposal and
    // edited text is ambiguous. U+FFFD_z.trk fits neither a file nor the proposal, so it gives no
    // path and is not ambiguous.
    const std::vector<Case> cases = {
        {"UTF-8 text as it is", root + QStringLiteral("plain.trk"), "", false,
         folder_bytes() + "plain.trk", false},
        {"a new UTF-8 name", root + QString::fromUtf8("n\xC3\xA4u.trk"), "", false,
         folder_bytes() + "n\xC3\xA4u.trk", false},
        {"the one file shown so", root + shown_not_utf8, "", false, folder_bytes() + kNotUtf8,
         false},
        {"a folder shown lossily", root + QString::fromUtf8("\xEF\xBF\xBD/in.trk"), "", false,
         sub + "/in.trk", false},
        {"the proposed name, there already", root + shown_x, "\xF6_x.trk", false,
         folder_bytes() + "\xF6_x.trk", false},
        {"the proposed name, not there yet", root + QString::fromUtf8("\xEF\xBF\xBD_y.trk"),
         "\xE4_y.trk", false, folder_bytes() + "\xE4_y.trk", false},
        {"the proposed name when a lookalike is there", root + shown_x, "\xE4_x.trk", true,
         folder_bytes() + "\xE4_x.trk", false},
        {"the same text edited, with a lookalike there", root + shown_x, "\xE4_x.trk", false,
         std::nullopt, true},
        {"two files shown alike", root + QString::fromUtf8("\xEF\xBF\xBD\xEF\xBF\xBD.trk"), "",
         false, std::nullopt, true},
        {"a lossy name nothing stands for", root + QString::fromUtf8("\xEF\xBF\xBD_z.trk"),
         "\xE4_x.trk", false, std::nullopt, false},
        {"a lossy folder that is not there", root + QString::fromUtf8("\xEF\xBF\xBD\xEF\xBF\xBD/a"),
         "", false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const ExactPath exact = exact_path_bytes(c.chosen, c.proposed, c.untouched);
        EXPECT_EQ(exact.bytes, c.expected) << c.name;
        EXPECT_EQ(exact.ambiguous, c.ambiguous) << c.name;
    }
}

}  // namespace
}  // namespace rb::platform::qt
