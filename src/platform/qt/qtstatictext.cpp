#include "qtstatictext.h"

#include <QFontMetrics>
#include <QPainter>

namespace rb::platform::qt {

StaticText::StaticText(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void StaticText::set_text(const QString& text) {
    if (text == text_) {
        return;  // already shown, or queued to be
    }
    text_ = text;
    update();
}

int StaticText::needed_height() const {
    return QFontMetrics(font()).boundingRect(QRect(0, 0, width(), 1 << 20), kFlags, text_).height();
}

void StaticText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // Drawn text is clipped to the rectangle: what does not fit is cut.
    painter.drawText(rect(), kFlags, text_);
}

}  // namespace rb::platform::qt
