/*
 * Asks in a nested event loop, so the caller waits for the answer, then maps the clicked button to
 * the shell's value.
 */
#include "qtquestionbox.h"

#include <QMessageBox>
#include <QPushButton>

#include "qttext.h"

namespace rb::platform::qt {

shell::UnsavedAnswer ask_unsaved(QWidget* owner, const shell::UnsavedQuestion& question) {
    QMessageBox box(owner);
    box.setObjectName(QStringLiteral("unsaved-question"));
    box.setWindowTitle(from_utf8(question.title));
    box.setText(from_utf8(question.text));
    box.setIcon(QMessageBox::Question);
    box.setWindowModality(Qt::WindowModal);
    QPushButton* save = box.addButton(from_utf8(question.save), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(from_utf8(question.discard), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(from_utf8(question.cancel), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    // exec() returns an opaque value for buttons added with their own text, so the pointers are
    // compared instead.
    const QAbstractButton* chosen = box.clickedButton();
    if (chosen == save) {
        return shell::UnsavedAnswer::kSave;
    }
    if (chosen == discard) {
        return shell::UnsavedAnswer::kDiscard;
    }
    // Anything but save or discard, a null button included, counts as cancel.
    return shell::UnsavedAnswer::kCancel;
}

}  // namespace rb::platform::qt
