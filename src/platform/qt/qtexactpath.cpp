#include "qtexactpath.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <vector>

#include "platform/posix/folderentries.h"

namespace rb::platform::qt {

namespace {

constexpr char kSeparator = '/';

std::string encoded(const QString& name) {
    const QByteArray bytes = QFile::encodeName(name);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString shown(std::string_view bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

bool lossy(const QString& text) {
    return text.contains(QChar(QChar::ReplacementCharacter));
}

// The one name in folder that shows as part; nothing when none or several do.
std::optional<std::string> the_name_shown_as(const std::string& folder, const QString& part,
                                             std::size_t& matches) {
    std::optional<std::string> found;
    matches = 0;
    for (const std::string& name : posix::folder_entries(folder)) {
        if (shown(name) == part) {
            ++matches;
            found = name;
        }
    }
    if (matches != 1) {
        return std::nullopt;
    }
    return found;
}

}  // namespace

std::optional<std::string> exact_path_bytes(const QString& chosen, std::string_view proposed_name) {
    if (!lossy(chosen)) {
        return encoded(chosen);  // text that came from bytes whole goes back to the same bytes
    }
    const QStringList parts = chosen.split(QChar(kSeparator));
    std::string path;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            path += kSeparator;
        }
        const QString& part = parts[i];
        if (!lossy(part)) {
            path += encoded(part);
            continue;
        }
        std::size_t matches = 0;
        std::optional<std::string> name = the_name_shown_as(path, part, matches);
        const bool last = i + 1 == parts.size();
        if (!name && matches == 0 && last && !proposed_name.empty() &&
            shown(proposed_name) == part) {
            name = std::string(proposed_name);  // the proposed name, not there yet
        }
        if (!name) {
            return std::nullopt;
        }
        path += *name;
    }
    return path;
}

}  // namespace rb::platform::qt
