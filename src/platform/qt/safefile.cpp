#include "safefile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include "qttext.h"

namespace rb::platform {

namespace {

WriteResult failure(const std::string& why) {
    return {false, why};
}

}  // namespace

WriteResult write_file_safely(const std::string& path,
                              const std::function<std::string(QIODevice&)>& write) {
    if (path.empty()) {
        return failure("no file name");
    }
    const QString qpath = from_utf8(path);
    if (QFileInfo(qpath).isDir()) {
        return failure("is a folder");
    }
    // QSaveFile writes beside the target, syncs to disk on commit and
    // renames over the target. It must never fall back to writing into the
    // target itself: a failure half way would leave it damaged.
    QSaveFile file(qpath);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        return failure(to_utf8(file.errorString()));
    }
    const std::string why = write(file);
    if (!why.empty()) {
        file.cancelWriting();
        file.commit();  // removes the temporary file; the target stays as it was
        return failure(why);
    }
    if (!file.commit()) {
        return failure(to_utf8(file.errorString()));
    }
    return {true, {}};
}

WriteResult write_bytes_file(std::span<const std::uint8_t> bytes, const std::string& path) {
    return write_file_safely(path, [bytes](QIODevice& file) {
        const auto size = static_cast<qint64>(bytes.size());
        if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
            return to_utf8(file.errorString());
        }
        return std::string();
    });
}

}  // namespace rb::platform
