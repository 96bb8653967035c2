#include "qtpathchooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QString>

#include "dialogstart.h"
#include "qttext.h"

namespace rb::platform {

namespace {

// Accepts a typed name only when its folder exists; the dialog stays open
// otherwise, as for any other name it cannot take.
class TrackFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty() && !QFileInfo(chosen.first()).absoluteDir().exists()) {
            return;
        }
        QFileDialog::accept();
    }
};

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

    TrackFileDialog dialog(owner_, from_utf8(request.title));
    // Qt's own dialog behaves the same on every system and under a bare X
    // server; the native ones do not.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails, filter.hide_pattern);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The file need not exist, also when opening: the user may type a name.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(from_utf8(filter.qt_filter));
    dialog.setDirectory(start.folder.empty() ? QDir::currentPath() : from_utf8(start.folder));
    if (!start.file_name.empty()) {
        dialog.selectFile(from_utf8(start.file_name));
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return {};
    }
    const QByteArray path = QDir::toNativeSeparators(chosen.first()).toUtf8();
    return std::string(path.constData(), static_cast<std::size_t>(path.size()));
}

}  // namespace rb::platform
