// The main window and its controls. The window: a fixed client size, a
// title bar with the system menu and the close box only, our icon, the
// dialog-face background, the arrow pointer, the default UI font made
// small enough for the layout; shown as soon as it exists. A close request
// (close box, system menu, Alt+F4) is queued as an event and does not close
// the window. Controls are children named "control-N" by their control
// number: static texts, push buttons (a press is queued as event type 0)
// and image controls; a press after a modal dialog or box is a first press
// on each (shell::PressPairing). Tab and Shift+Tab cycle the keyboard focus between
// the push buttons in creation order, as the shell's focus cycle says,
// also from no focus; nothing takes the focus by itself. The arrow keys
// and Return are queued as key events whatever has the focus (a button
// does not act on them), and so are the shortcuts (Ctrl+Z, Ctrl+Y,
// Ctrl+Shift+Z and Alt+F4), as key input in its order. A file dropped onto the window is queued as
// a drop event with its path's bytes; of several, the first.
#pragma once

#include <QWidget>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "preview/image.h"
#include "preview/pixelrect.h"
#include "shell/arrivalorder.h"
#include "shell/controlinput.h"
#include "shell/eventqueue.h"
#include "shell/windowlayout.h"

namespace rb::platform::qt {

class ImageControl;
class StaticText;

class MainWindow final : public QWidget {
public:
    // The line spacing, in pixels, that the control layout was made for:
    // six lines fill the 80-pixel log display. The default UI font is
    // made smaller until its lines fit.
    static constexpr int kMaxLineSpacing = 13;

    // Opens and shows the window.
    // Events go to events; a drop, made at once, takes its turn in order.
    MainWindow(const shell::WindowSpec& spec, shell::EventQueue& events,
               shell::ArrivalOrder& order);

    void create_control(const shell::ControlSpec& spec);
    // Static texts only.
    void set_text(int control, std::string_view utf8);
    // A static text's font: a one-line text's width and a line's height;
    // 0 and 1 for a control never created.
    int text_width(int control, std::string_view utf8) const;
    int line_height(int control) const;
    void show_image(int control, const preview::Image* image);
    void show_image_change(int control, const preview::Image& image,
                           const preview::PixelRect& changed);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The image control with this number; null when none was made.
    ImageControl* image_control(int control) const;
    // Moves the window to the corner the fitting rule gives on its
    // screen's work area: (10, 10) of it on opening, else wanted.
    void place_on_work_area(std::optional<QPoint> wanted);
    // Queues a key the shell reads; false for any other key.
    bool queue_key(const QKeyEvent& event);

    shell::EventQueue& events_;
    shell::ArrivalOrder& order_;
    // Which of Qt's double presses on the controls are one.
    shell::PressPairing pairing_;
    // Children of the window, which ends them.
    std::map<int, StaticText*> texts_;
    std::map<int, ImageControl*> images_;
    // In creation order, which is the order Tab visits them.
    std::vector<QWidget*> buttons_;
};

}  // namespace rb::platform::qt
