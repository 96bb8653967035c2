/*
 * Views the image's pixel words as a QImage without copying them and encodes the PNG straight into
 * the device write_file_safely passes in.
 */
#include "imagefilewriter.h"

#include <QIODevice>
#include <QImage>
#include <QImageWriter>
#include "qttext.h"

namespace rb::platform {

WriteResult write_png_file(const preview::Image& image, const std::string& path) {
    return write_file_safely(path, [&image](QIODevice& file) {
        // A read-only view of the image's words; QImageWriter only reads it.
        const auto pixels = image.pixels();
        // Rows are packed at four bytes a pixel, so the stride is width times 4.
        const QImage view(reinterpret_cast<const uchar*>(pixels.data()), image.width(),
                          image.height(), static_cast<qsizetype>(image.width()) * 4,
                          QImage::Format_RGB32);
        QImageWriter writer(&file, QByteArrayLiteral("png"));
        return writer.write(view) ? std::string() : to_utf8(writer.errorString());
    });
}

}  // namespace rb::platform
