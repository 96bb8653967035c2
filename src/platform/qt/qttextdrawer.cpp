#include "qttextdrawer.h"

#include <cmath>

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <QStringList>
#include "qttext.h"

namespace rb::platform::qt {

namespace {

// The caption face, then what stands in for it where it is not installed:
// Debian's monospace face, then whatever fixed-pitch face the system has.
const QStringList kCaptionFamilies = {QStringLiteral("Lucida Console"),
                                      QStringLiteral("DejaVu Sans Mono"),
                                      QStringLiteral("monospace")};

QColor to_qt_colour(preview::Colour c) {
    return QColor(c.red, c.green, c.blue);
}

}  // namespace

struct QtTextDrawer::Font {
    QFont font;
};

QtTextDrawer::QtTextDrawer(int vertical_dpi) : font_(std::make_unique<Font>()) {
    QFont& font = font_->font;
    font.setFamilies(kCaptionFamilies);
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    font.setFixedPitch(true);
    // Qt's pixel size is the em height, which is the character height (not
    // the cell height) the caption is specified in.
    font.setPixelSize(character_height(vertical_dpi));
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setUnderline(false);
    font.setStrikeOut(false);
    // Hinting and smoothing fixed here, not left to the system: Qt turns
    // hinting off for the whole program when it scales the window
    // (QT_SCALE_FACTOR), which would change the caption inside the image,
    // and the system's font settings differ from machine to machine. Light
    // hinting with grey smoothing is what Debian sets by default.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setStyleStrategy(
        QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
}

QtTextDrawer::~QtTextDrawer() = default;

int QtTextDrawer::pixel_size() const {
    return font_->font.pixelSize();
}

std::string QtTextDrawer::resolved_family() const {
    return QFontInfo(font_->font).family().toStdString();
}

bool QtTextDrawer::resolved_fixed_pitch() const {
    return QFontInfo(font_->font).fixedPitch();
}

int QtTextDrawer::text_width(std::string_view text) const {
    return QFontMetrics(font_->font).horizontalAdvance(from_utf8(text));
}

int QtTextDrawer::cell_height() const {
    return QFontMetrics(font_->font).height();
}

void QtTextDrawer::draw_text(preview::Image& image, int x, int y, std::string_view text,
                             preview::Colour text_colour, preview::Colour background) {
    if (text.empty() || image.width() <= 0 || image.height() <= 0) {
        return;
    }
    // A QImage over the image's own words: Format_RGB32 is 0xFFRRGGBB per
    // pixel, rows top-down, which is exactly the Image's layout, so Qt draws
    // in place and clips to the image's size.
    const auto pixels = image.pixels();
    QImage target(reinterpret_cast<uchar*>(pixels.data()), image.width(), image.height(),
                  static_cast<qsizetype>(image.width()) * 4, QImage::Format_RGB32);
    QPainter painter(&target);
    painter.setFont(font_->font);
    painter.setPen(to_qt_colour(text_colour));
    painter.setBackground(QBrush(to_qt_colour(background)));
    painter.setBackgroundMode(Qt::OpaqueMode);
    // (x, y) is the top-left corner of the first character cell; Qt places
    // text by its baseline, one ascent below the top of the cell.
    const QFontMetrics metrics(font_->font);
    painter.drawText(QPoint(x, y + metrics.ascent()), from_utf8(text));
    painter.end();
}

}  // namespace rb::platform::qt
