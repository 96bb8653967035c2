#include "imagecontrol.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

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

ImageControl::ImageControl(int number, EventQueue& events, QWidget* parent)
    : QWidget(parent), number_(number), events_(events) {
    setFocusPolicy(Qt::NoFocus);
}

void ImageControl::show_image(const preview::Image* image) {
    image_ = image;
    if (!image_) {
        painted_.clear();
        painted_width_ = painted_height_ = 0;
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        update();
        return;
    }
    // The control takes the image's size; where the image covers it, no
    // background needs painting underneath.
    resize(image_->width(), image_->height());
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    const QRect dirty = changed_rect();
    if (!dirty.isEmpty()) {
        update(dirty);
    }
}

void ImageControl::show_change(const preview::Image& image, const preview::PixelRect& changed) {
    if (&image != image_ || painted_width_ != image.width() || painted_height_ != image.height()) {
        show_image(&image);
        return;
    }
    // What lies outside the change is on screen already, and the painted
    // copy keeps up with each paint.
    const QRect area =
        QRect(QPoint(changed.left, changed.top), QPoint(changed.right, changed.bottom))
            .intersected(rect());
    if (!changed.empty() && !area.isEmpty()) {
        update(area);
    }
}

namespace {

// Pixels compared at once while looking for the ends of a changed row; a
// block compare is far cheaper than one pixel at a time.
constexpr int kBlockPixels = 16;

bool same(const std::uint32_t* a, const std::uint32_t* b, int count) {
    return std::memcmp(a, b, static_cast<std::size_t>(count) * sizeof(std::uint32_t)) == 0;
}

// The first x in [from, to) where the rows differ, or to.
int first_difference(const std::uint32_t* a, const std::uint32_t* b, int from, int to) {
    int x = from;
    while (x + kBlockPixels <= to && same(a + x, b + x, kBlockPixels)) {
        x += kBlockPixels;
    }
    while (x < to && a[x] == b[x]) {
        ++x;
    }
    return x;
}

// The last x in [from, to) where the rows differ, or from - 1.
int last_difference(const std::uint32_t* a, const std::uint32_t* b, int from, int to) {
    int end = to;
    while (end - kBlockPixels >= from &&
           same(a + end - kBlockPixels, b + end - kBlockPixels, kBlockPixels)) {
        end -= kBlockPixels;
    }
    while (end > from && a[end - 1] == b[end - 1]) {
        --end;
    }
    return end - 1;
}

}  // namespace

QRect ImageControl::changed_rect() const {
    const int width = image_->width();
    const int height = image_->height();
    if (painted_width_ != width || painted_height_ != height) {
        return rect();
    }
    int left = width;
    int right = -1;
    int top = height;
    int bottom = -1;
    for (int y = 0; y < height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        const std::uint32_t* now = image_->pixels().data() + at;
        const std::uint32_t* before = painted_.data() + at;
        if (same(now, before, width)) {
            continue;
        }
        top = std::min(top, y);
        bottom = y;
        // Only the parts of the row outside the columns found so far can
        // widen the rectangle.
        left = first_difference(now, before, 0, left);
        right = std::max(right, last_difference(now, before, right + 1, width));
    }
    if (bottom < 0) {
        return {};
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void ImageControl::remember_painted(const QRect& area) {
    const int width = image_->width();
    const int height = image_->height();
    if (painted_width_ != width || painted_height_ != height) {
        // A new size: only a paint of the whole image makes the copy whole.
        if (!area.contains(QRect(0, 0, width, height))) {
            painted_.clear();
            painted_width_ = painted_height_ = 0;
            return;
        }
        painted_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        painted_width_ = width;
        painted_height_ = height;
    }
    const QRect clipped = area.intersected(QRect(0, 0, width, height));
    const std::uint32_t* now = image_->pixels().data();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(clipped.left());
        std::copy_n(now + at, clipped.width(), painted_.data() + at);
    }
}

void ImageControl::paintEvent(QPaintEvent* event) {
    if (!image_) {
        return;  // the window's background shows through
    }
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), wrap(*image_), area);
    remember_painted(area);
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
