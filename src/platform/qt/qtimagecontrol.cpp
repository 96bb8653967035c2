#include "qtimagecontrol.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>

#include "qtdensity.h"
#include "shell/dpiscale.h"

namespace rb::platform::qt {

namespace {

constexpr int kBytesPerPixel = 4;

shell::PointerButton button_of(const QMouseEvent& event) {
    switch (event.button()) {
        case Qt::LeftButton:
            return shell::PointerButton::kLeft;
        case Qt::RightButton:
            return shell::PointerButton::kRight;
        default:
            return shell::PointerButton::kOther;
    }
}

// The image's pixels as Qt sees them: 0xFFRRGGBB words are Format_RGB32.
QImage wrap(const preview::Image& image) {
    return QImage(reinterpret_cast<const uchar*>(image.pixels().data()), image.width(),
                  image.height(), image.width() * kBytesPerPixel, QImage::Format_RGB32);
}

}  // namespace

ImageControl::ImageControl(int number, shell::EventQueue& events, shell::PressPairing& pairing,
                           QWidget* parent)
    : QWidget(parent), input_(number, events, &pairing) {
    setFocusPolicy(Qt::NoFocus);
}

void ImageControl::grow_for(int dpi) {
    grown_dpi_ = dpi;
    if (!image_ || dpi == shell::kLayoutDpi) {
        grown_.reset();
        return;
    }
    grown_ = shell::scaled_image_size(*image_, dpi);
    shell::scale_into(*image_, *grown_, {0, 0, grown_->width() - 1, grown_->height() - 1}, dpi);
}

void ImageControl::show_image(const preview::Image* image) {
    image_ = image;
    grow_for(density_dpi(devicePixelRatioF()));
    if (!image_) {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        update();
        return;
    }
    // The control takes the image's size; where the image covers it, no
    // background needs painting underneath.
    resize(image_->width(), image_->height());
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    update();
}

void ImageControl::show_change(const preview::Image& image, const preview::PixelRect& changed) {
    if (&image != image_ || size() != QSize(image.width(), image.height())) {
        show_image(&image);
        return;
    }
    if (changed.empty()) {
        return;
    }
    if (grown_dpi_ != density_dpi(devicePixelRatioF())) {
        show_image(&image);  // the window is on a screen of another density
        return;
    }
    QRect area(QPoint(changed.left, changed.top), QPoint(changed.right, changed.bottom));
    if (grown_) {
        shell::scale_into(image, *grown_, shell::screen_part(changed, image, grown_dpi_),
                          grown_dpi_);
        // The screen pixels of an image pixel lie less than a unit beyond
        // its own square, as the control's corner may lie between pixels.
        area.adjust(-1, -1, 1, 1);
    }
    // What lies outside the change is on screen already.
    area = area.intersected(rect());
    if (!area.isEmpty()) {
        update(area);
    }
}

void ImageControl::paintEvent(QPaintEvent* event) {
    if (!image_) {
        return;  // the window's background shows through
    }
    // The window may have moved to a screen of another density.
    const int dpi = density_dpi(devicePixelRatioF());
    if (dpi != grown_dpi_) {
        grow_for(dpi);
    }
    QPainter painter(this);
    if (!grown_) {
        const QRect area = event->rect();
        painter.drawImage(area.topLeft(), wrap(*image_), area);
        return;
    }
    // Paint in screen pixels, from the one the control begins on (where
    // Qt clips it), so none is sampled twice or left out.
    const QTransform to_screen = painter.deviceTransform();
    const QPointF origin = to_screen.map(QPointF(0, 0));
    const QPoint corner(screen_edge(origin.x(), 1.0), screen_edge(origin.y(), 1.0));
    painter.setWorldTransform(QTransform::fromTranslate(corner.x(), corner.y()) *
                              to_screen.inverted());
    const QRect area = to_screen.mapRect(QRectF(event->rect()))
                           .toAlignedRect()
                           .translated(-corner)
                           .intersected(QRect(0, 0, grown_->width(), grown_->height()));
    painter.drawImage(area.topLeft(), wrap(*grown_), area);
}

QPoint ImageControl::image_point(const QMouseEvent& event) const {
    const double ratio = devicePixelRatioF();
    const QPointF edge = mapTo(window(), QPointF(0, 0));
    // The position in the window, as Qt got it from the window system: the
    // position in the control comes rounded to whole units, which at a
    // ratio of 1.5 may name the pixel beside the one under the pointer.
    const QPointF at = event.scenePosition();
    return {image_offset(at.x(), edge.x(), ratio), image_offset(at.y(), edge.y(), ratio)};
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    const QPoint at = image_point(*event);
    input_.press(button_of(*event), at.x(), at.y());
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a double click here instead of to
    // mousePressEvent, also after a dialog: the pairing rule says what it is.
    const QPoint at = image_point(*event);
    input_.double_press(button_of(*event), at.x(), at.y());
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
    input_.release(button_of(*event));
}

void ImageControl::mouseMoveEvent(QMouseEvent* event) {
    // Qt's drag distance is counted as |dx| + |dy|.
    const int distance = QApplication::startDragDistance();
    const QPoint at = image_point(*event);
    input_.move(at.x(), at.y(), (event->buttons() & Qt::LeftButton) != 0,
                {shell::DragDistance::Shape::kDiamond, distance, distance});
}

}  // namespace rb::platform::qt
