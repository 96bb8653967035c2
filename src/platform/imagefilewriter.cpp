#include "imagefilewriter.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>
#include "qttext.h"

namespace rb::platform {

namespace {

WriteResult failure(const QString& why) {
    return {false, why.toStdString()};
}

// Opens a save file on path; the caller writes into it and commits.
bool open_save_file(QSaveFile& file, const std::string& path, WriteResult& result) {
    if (path.empty()) {
        result = failure(QStringLiteral("no file name"));
        return false;
    }
    if (QFileInfo(from_utf8(path)).isDir()) {
        result = failure(QStringLiteral("is a folder"));
        return false;
    }
    // Never fall back to writing into the target itself: a failure half
    // way would leave it damaged.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        result = failure(file.errorString());
        return false;
    }
    return true;
}

WriteResult commit(QSaveFile& file) {
    if (!file.commit()) {
        return failure(file.errorString());
    }
    return {true, {}};
}

}  // namespace

WriteResult write_png_file(const preview::Image& image, const std::string& path) {
    QSaveFile file(from_utf8(path));
    WriteResult result;
    if (!open_save_file(file, path, result)) {
        return result;
    }
    // A read-only view of the image's words; QImageWriter only reads it.
    const auto pixels = image.pixels();
    const QImage view(reinterpret_cast<const uchar*>(pixels.data()), image.width(), image.height(),
                      static_cast<qsizetype>(image.width()) * 4, QImage::Format_RGB32);
    QImageWriter writer(&file, QByteArrayLiteral("png"));
    if (!writer.write(view)) {
        const QString why = writer.errorString();
        file.cancelWriting();
        file.commit();  // removes the temporary file; the target stays as it was
        return failure(why);
    }
    return commit(file);
}

WriteResult write_bytes_file(std::span<const std::uint8_t> bytes, const std::string& path) {
    QSaveFile file(from_utf8(path));
    WriteResult result;
    if (!open_save_file(file, path, result)) {
        return result;
    }
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
        const QString why = file.errorString();
        file.cancelWriting();
        file.commit();
        return failure(why);
    }
    return commit(file);
}

}  // namespace rb::platform
