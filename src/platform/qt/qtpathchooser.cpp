#include "qtpathchooser.h"

#include <QAbstractItemView>
#include <QByteArray>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QString>
#include <optional>

#include "platform/posix/folderentries.h"
#include "qtdialogstart.h"
#include "qtexactpath.h"
#include "qttext.h"

namespace rb::platform::qt {

namespace {

// Accepts a name only when it can be turned back into the exact bytes of
// one file's name and its folder exists; the dialog stays open otherwise,
// as for any other name it cannot take. A save dialog whose name stands
// for several files closes without a choice and says so.
class TrackFileDialog final : public QFileDialog {
public:
    TrackFileDialog(QWidget* owner, const QString& title, std::string proposed_name, bool saving)
        : QFileDialog(owner, title), proposed_name_(std::move(proposed_name)), saving_(saving) {}

    // From here on, whatever the user does to the file-name box, the file
    // list or the folder counts as a change of the proposal; what the
    // dialog does by itself (loading the folder, selecting the proposed
    // file) does not.
    void watch_the_user() {
        start_folder_ = directory().absolutePath();
        if (auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            connect(box, &QLineEdit::textEdited, this, [this] { touched_ = true; });
        }
        for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
            view->installEventFilter(this);
            view->viewport()->installEventFilter(this);
        }
    }

    // The accepted path, as the bytes of its name.
    const std::string& chosen_bytes() const { return chosen_bytes_; }
    bool ambiguous() const { return ambiguous_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
                touched_ = true;
                break;
            default:
                break;
        }
        return QFileDialog::eventFilter(watched, event);
    }

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (chosen.isEmpty()) {
            return;
        }
        const bool untouched = !touched_ && directory().absolutePath() == start_folder_;
        const ExactPath exact = exact_path_bytes(chosen.first(), proposed_name_, untouched);
        if (exact.ambiguous && saving_) {
            ambiguous_ = true;
            QFileDialog::reject();
            return;
        }
        if (!exact.bytes || !posix::is_folder(folder_of(*exact.bytes))) {
            return;
        }
        chosen_bytes_ = *exact.bytes;
        QFileDialog::accept();
    }

private:
    static std::string folder_of(const std::string& path) {
        const std::size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }

    std::string proposed_name_;
    bool saving_;
    QString start_folder_;
    bool touched_ = false;
    bool ambiguous_ = false;
    std::string chosen_bytes_;
};

QString shown(const std::string& bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// Points the user settings, which only Qt's file dialog uses here, at a
// folder that cannot exist, so that its history is never written and every
// dialog starts where the tool says. (On Windows the user settings live in
// the registry, where this path has no effect.)
void keep_no_settings() {
    const QString nowhere = QStringLiteral("/dev/null/ringblocker-keeps-no-settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

}  // namespace

QtPathChooser::QtPathChooser(QWidget* owner) : owner_(owner) {
    keep_no_settings();
}

std::string QtPathChooser::choose_open_path(const FileDialogRequest& request) {
    return choose(request, false);
}

std::string QtPathChooser::choose_save_path(const FileDialogRequest& request) {
    return choose(request, true);
}

std::string QtPathChooser::choose(const FileDialogRequest& request, bool saving) {
    const DialogStart start = split_initial_path(request.initial_path);
    const NameFilter filter = name_filter(request.filter_description, request.filter_pattern);

    last_ambiguous_ = false;
    TrackFileDialog dialog(owner_, from_utf8(request.title), start.file_name, saving);
    // Qt's own dialog behaves the same on every system and under a bare X
    // server; the native ones do not. A save asks before it replaces a
    // file, with Qt's own question.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails, filter.hide_pattern);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The file need not exist, also when opening: the user may type a name.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(from_utf8(filter.qt_filter));
    // Names are shown as text, lossily where they are not UTF-8; the bytes
    // come back through the dialog's exact name.
    dialog.setDirectory(start.folder.empty() ? QDir::currentPath() : shown(start.folder));
    if (!start.file_name.empty()) {
        dialog.selectFile(shown(start.file_name));
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.watch_the_user();
    if (dialog.exec() != QDialog::Accepted) {
        last_ambiguous_ = dialog.ambiguous();
        return {};
    }
    return dialog.chosen_bytes();
}

}  // namespace rb::platform::qt
