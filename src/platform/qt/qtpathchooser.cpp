#include "qtpathchooser.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDialog>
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
// as for any other name it cannot take.
class TrackFileDialog final : public QFileDialog {
public:
    TrackFileDialog(QWidget* owner, const QString& title, std::string proposed_name)
        : QFileDialog(owner, title), proposed_name_(std::move(proposed_name)) {}

    // The accepted path, as the bytes of its name.
    const std::string& chosen_bytes() const { return chosen_bytes_; }

protected:
    void accept() override {
        const QStringList chosen = selectedFiles();
        if (chosen.isEmpty()) {
            return;
        }
        const std::optional<std::string> bytes = exact_path_bytes(chosen.first(), proposed_name_);
        if (!bytes || !posix::is_folder(folder_of(*bytes))) {
            return;
        }
        chosen_bytes_ = *bytes;
        QFileDialog::accept();
    }

private:
    static std::string folder_of(const std::string& path) {
        const std::size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }

    std::string proposed_name_;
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

    TrackFileDialog dialog(owner_, from_utf8(request.title), start.file_name);
    // Qt's own dialog behaves the same on every system and under a bare X
    // server; the native ones do not.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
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
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.chosen_bytes();
}

}  // namespace rb::platform::qt
