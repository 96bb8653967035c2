#include "qtmainwindow.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QShortcut>
#include <algorithm>
#include <optional>

#include "shell/focuscycle.h"
#include "shell/shellevents.h"

namespace rb::platform::qt {

MainWindow::MainWindow(shell::EventQueue& events)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      events_(events) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    // Where a window manager takes Alt+F4 itself it arrives as a close
    // event; without one the window still honours it.
    auto* close_shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    QObject::connect(close_shortcut, &QShortcut::activated, this,
                     [this] { events_.push({shell::kEventCloseRequest}); });
}

void MainWindow::add_focus_button(QWidget* button) {
    // Click focus only: Qt gives a window's first tab-focus widget the
    // focus when the window is activated, and no control may have it then.
    button->setFocusPolicy(Qt::ClickFocus);
    focus_buttons_.push_back(button);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    events_.push({shell::kEventCloseRequest});
}

bool MainWindow::focusNextPrevChild(bool next) {
    const auto at = std::find(focus_buttons_.begin(), focus_buttons_.end(), focusWidget());
    std::optional<std::size_t> focused;
    if (at != focus_buttons_.end()) {
        focused = static_cast<std::size_t>(at - focus_buttons_.begin());
    }
    const auto target = shell::next_focus(focused, focus_buttons_.size(), next);
    if (!target) {
        return false;
    }
    focus_buttons_[*target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace rb::platform::qt
