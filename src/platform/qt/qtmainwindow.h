// The main window: a fixed client size, a title bar with the system menu
// and the close box only, the dialog-face background, the arrow pointer.
// A close request (close box, system menu, Alt+F4) is queued as an event
// and does not close the window. Tab and Shift+Tab cycle the keyboard
// focus between the push buttons only, starting from the first or the
// last when none has it; nothing takes the focus by itself.
#pragma once

#include <QWidget>
#include <vector>

#include "shell/eventqueue.h"

namespace rb::platform::qt {

class MainWindow final : public QWidget {
public:
    explicit MainWindow(shell::EventQueue& events);

    // Buttons join the focus cycle in the order they are added.
    void add_focus_button(QWidget* button);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    shell::EventQueue& events_;
    std::vector<QWidget*> focus_buttons_;
};

}  // namespace rb::platform::qt
