/*
 * Opens tracks for reading and replaces them whole, reporting failure as a result with a short
 * reason. A reader is handed out only once its file is open, so its length and read calls rely on
 * that. Writing is left to write_bytes_file, whose outcome is passed on.
 */
#include "qtfileaccess.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include "qttext.h"
#include "platform/nativefiles.h"
#include "safefile.h"

namespace rb::platform {

namespace {

class QtReadableFile final : public ReadableFile {
public:
    explicit QtReadableFile(const QString& path) : file_(path) {}
    bool open() { return file_.open(QIODevice::ReadOnly); }

    std::uint64_t length() override { return static_cast<std::uint64_t>(file_.size()); }

    // Each call rewinds, so earlier reads don't matter. One read may give fewer bytes than asked,
    // so the loop goes on until dest is full or the file ends: a 10-byte file read into 16 bytes
    // returns 10. An error returns -1 even after some bytes have arrived.
    std::int64_t read_from_start(std::span<std::uint8_t> dest) override {
        if (!file_.seek(0)) {
            return -1;
        }
        std::int64_t total = 0;
        while (total < static_cast<std::int64_t>(dest.size())) {
            const qint64 got = file_.read(reinterpret_cast<char*>(dest.data() + total),
                                          static_cast<qint64>(dest.size()) - total);
            if (got < 0) {
                return -1;
            }
            if (got == 0) {
                break;
            }
            total += got;
        }
        return total;
    }

private:
    QFile file_;
};

}  // namespace

OpenedFile QtFileAccess::open_for_reading(const std::string& path) {
    const QString qpath = from_utf8(path);
    // A folder opens as a file on some systems; it is not a track.
    if (path.empty() || QFileInfo(qpath).isDir()) {
        return {nullptr, "not a file"};
    }
    auto file = std::make_unique<QtReadableFile>(qpath);
    if (!file->open()) {
        return {nullptr, "cannot be opened"};
    }
    return {std::move(file), {}};
}

FileResult QtFileAccess::replace_file(const std::string& path,
                                      std::span<const std::uint8_t> bytes) {
    const WriteResult written = write_bytes_file(bytes, path);
    return {written.ok, written.error};
}

}  // namespace rb::platform

namespace rb::platform {

std::unique_ptr<FileAccess> make_native_files() {
    return std::make_unique<QtFileAccess>();
}

}  // namespace rb::platform
