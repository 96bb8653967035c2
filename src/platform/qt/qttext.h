// Our texts are UTF-8; Qt's are QString. The two conversions, in one place
// for every part of the platform layer, for text that is shown: lossy where
// the bytes are not UTF-8. A path on Linux is bytes and never goes through
// them on its way to a file (see qtexactpath.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

namespace rb::platform::qt {

inline QString from_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string to_utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace rb::platform::qt
