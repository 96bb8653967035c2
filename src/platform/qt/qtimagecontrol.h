// The image control: paints the current pixels of the image it was given
// at its top-left corner, unconverted, and hands the mouse presses,
// releases and moves on it to the shell's ControlInput, which queues the
// control events. Where Qt scales the window, the control paints the image
// grown by the shell's nearest-neighbour rule itself, screen pixel by
// screen pixel from the one it begins on, and a press names the image
// pixel shown under it (qtdensity.h); Qt's own scaling of an image
// samples its own way at ratios such as 1.25. Showing queues a repaint of the whole
// image, or for a change of the image shown of only the part that changed;
// Qt paints it with the next events it processes (the loop's next poll, which
// follows at once), so showing never waits on the window system. The
// image is not owned: it must outlive its showing.
#pragma once

#include <QWidget>
#include <optional>

#include "preview/image.h"
#include "preview/pixelrect.h"
#include "shell/controlinput.h"
#include "shell/dpiscale.h"
#include "shell/eventqueue.h"

namespace rb::platform::qt {

class ImageControl final : public QWidget {
public:
    // pairing: the window's, which says which of Qt's double presses are one.
    ImageControl(int number, shell::EventQueue& events, shell::PressPairing& pairing,
                 QWidget* parent);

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
    // The image pixel shown under the event's position.
    QPoint image_point(const QMouseEvent& event) const;
    // The image grown for dpi (none at 96 dpi), made anew when the density
    // changes (the window moved to another screen).
    void grow_for(int dpi);

    // What the presses mean is the shell's rule; Qt's events only feed it.
    shell::ControlInput input_;
    const preview::Image* image_ = nullptr;
    std::optional<preview::Image> grown_;
    int grown_dpi_ = shell::kLayoutDpi;  // what the pixels shown were made for
};

}  // namespace rb::platform::qt
