#include "qtimagecontrol.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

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

ImageControl::ImageControl(int number, shell::EventQueue& events, QWidget* parent)
    : QWidget(parent), input_(number, events) {
    setFocusPolicy(Qt::NoFocus);
}

void ImageControl::show_image(const preview::Image* image) {
    image_ = image;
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
    // What lies outside the change is on screen already.
    const QRect area =
        QRect(QPoint(changed.left, changed.top), QPoint(changed.right, changed.bottom))
            .intersected(rect());
    if (!changed.empty() && !area.isEmpty()) {
        update(area);
    }
}

void ImageControl::paintEvent(QPaintEvent* event) {
    if (!image_) {
        return;  // the window's background shows through
    }
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), wrap(*image_), area);
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    input_.press(button_of(*event), at.x(), at.y());
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a double click here instead of to
    // mousePressEvent.
    const QPoint at = event->position().toPoint();
    input_.double_press(button_of(*event), at.x(), at.y());
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
    input_.release(button_of(*event));
}

void ImageControl::mouseMoveEvent(QMouseEvent* event) {
    // Qt's drag distance is counted as |dx| + |dy|.
    const int distance = QApplication::startDragDistance();
    const QPoint at = event->position().toPoint();
    input_.move(at.x(), at.y(), (event->buttons() & Qt::LeftButton) != 0,
                {shell::DragDistance::Shape::kDiamond, distance, distance});
}

}  // namespace rb::platform::qt
