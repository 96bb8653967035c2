#include "imagecontrol.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "shell/shellevents.h"

namespace rb::platform {

namespace {

constexpr int kBytesPerPixel = 4;

// The image's pixels as Qt sees them: 0xFFRRGGBB words are Format_RGB32.
QImage wrap(const preview::Image& image) {
    return QImage(reinterpret_cast<const uchar*>(image.pixels().data()), image.width(),
                  image.height(), image.width() * kBytesPerPixel, QImage::Format_RGB32);
}

}  // namespace

ImageControl::ImageControl(int number, shell::EventQueue& events, QWidget* parent)
    : QWidget(parent), number_(number), events_(events) {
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
    if (event->button() == Qt::LeftButton) {
        left_held_ = true;
        drag_reported_ = false;
        press_position_ = event->position().toPoint();
        events_.push_control(number_, shell::kTypeClick);
    } else if (event->button() == Qt::RightButton) {
        right_double_pressed_ = false;
    }
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a double click here instead of to
    // mousePressEvent, so it never counts as a click of its own.
    if (event->button() == Qt::LeftButton) {
        left_held_ = true;
        drag_reported_ = false;
        press_position_ = event->position().toPoint();
        events_.push_control(number_, shell::kTypeDoubleClick);
    } else if (event->button() == Qt::RightButton) {
        right_double_pressed_ = true;
        events_.push_control(number_, shell::kTypeRightDoubleClick);
    }
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        left_held_ = false;
    } else if (event->button() == Qt::RightButton) {
        if (!right_double_pressed_) {
            events_.push_control(number_, shell::kTypeRightClick);
        }
        right_double_pressed_ = false;
    }
}

void ImageControl::mouseMoveEvent(QMouseEvent* event) {
    if (!left_held_ || drag_reported_ || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const QPoint moved = event->position().toPoint() - press_position_;
    if (moved.manhattanLength() > QApplication::startDragDistance()) {
        drag_reported_ = true;
        events_.push_control(number_, shell::kTypeDrag);
    }
}

}  // namespace rb::platform
