// The image control: paints the current pixels of the image it was given
// at its top-left corner, unscaled and unconverted, and hands the mouse
// presses, releases and moves on it to the shell's ControlInput, which
// queues the control events. Showing queues a repaint of the whole
// image, or for a change of the image shown of only the part that changed;
// Qt paints it with the next events it processes (the loop's next poll, which
// follows at once), so showing never waits on the window system. The
// image is not owned: it must outlive its showing.
#pragma once

#include <QWidget>

#include "preview/image.h"
#include "preview/pixelrect.h"
#include "shell/controlinput.h"
#include "shell/eventqueue.h"

namespace rb::platform::qt {

class ImageControl final : public QWidget {
public:
    ImageControl(int number, shell::EventQueue& events, QWidget* parent);

    void show_image(const preview::Image* image);
    // The image shown has changed only inside changed: only that part is
    // queued for painting, and nothing is compared. Any other image is
    // shown as show_image shows it.
    void show_change(const preview::Image& image, const preview::PixelRect& changed);
    const preview::Image* image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // What the presses mean is the shell's rule; Qt's events only feed it.
    shell::ControlInput input_;
    const preview::Image* image_ = nullptr;
};

}  // namespace rb::platform::qt
