/*
 * Turns a path shown as text back into bytes by walking its slash-separated parts from the root
 * down. A part that survived decoding is simply encoded again, while a damaged one is looked up
 * among the real names of the folder built so far. The order matters: each lookup needs the true
 * bytes of every folder above it. The first part that can't be settled ends the walk without a
 * path.
 */
#include "qtexactpath.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <algorithm>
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

// A name may also hold a genuine U+FFFD; it counts as lossy too and is settled by the folder
// lookup.
bool lossy(const QString& text) {
    return text.contains(QChar(QChar::ReplacementCharacter));
}

// Every name in folder that shows as part.
std::vector<std::string> names_shown_as(const std::string& folder, const QString& part) {
    std::vector<std::string> found;
    for (const std::string& name : posix::folder_entries(folder)) {
        if (shown(name) == part) {
            found.push_back(name);
        }
    }
    return found;
}

}  // namespace

ExactPath exact_path_bytes(const QString& chosen, std::string_view proposed_name,
                           bool proposal_untouched) {
    const QStringList parts = chosen.split(QChar(kSeparator));
    const bool proposed_shown =
        !proposed_name.empty() && !parts.isEmpty() && shown(proposed_name) == parts.last();
    if (!lossy(chosen) && !(proposal_untouched && proposed_shown)) {
        // Text that came from bytes whole goes back to the same bytes.
        return {encoded(chosen)};
    }
    std::string path;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            path += kSeparator;
        }
        const QString& part = parts[i];
        const bool last = i + 1 == parts.size();
        if (last && proposed_shown && proposal_untouched) {
            path += proposed_name;  // what was proposed and accepted as it was
            continue;
        }
        if (!lossy(part)) {
            path += encoded(part);
            continue;
        }
        std::vector<std::string> names = names_shown_as(path, part);
        // Added only when the folder doesn't list it, since a duplicate would make a single match
        // look ambiguous.
        if (last && proposed_shown &&
            std::find(names.begin(), names.end(), proposed_name) == names.end()) {
            names.emplace_back(proposed_name);  // the proposed name, perhaps not there yet
        }
        // Two names such as a\xFE and a\xFF both show as "a" plus U+FFFD, giving ambiguous; no
        // match gives false.
        if (names.size() != 1) {
            return {std::nullopt, names.size() > 1};
        }
        path += names.front();
    }
    return {path};
}

}  // namespace rb::platform::qt
