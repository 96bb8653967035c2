/*
 * Cuts and joins path strings for the file dialogs without touching the disk. default_save_path
 * puts the loaded path's folder in front of what save_base_name derives, while with_trk_extension
 * works on the name that comes back from a dialog. dialog_start splits a path again, and
 * with_trailing_separator gives a folder the ending that this split relies on.
 */
#include "dialogpaths.h"

#include <algorithm>

#include "track/pathtext.h"

namespace rb::shell {

namespace {
constexpr char kSlash = '/';
constexpr std::string_view kSaveSuffix = "_x";
constexpr std::string_view kTrackExtension = ".trk";
}  // namespace

std::string save_base_name(std::string_view loaded_path, PathStyle style) {
    std::string base = pathtext::first_field(pathtext::file_part(loaded_path, style), '.');
    // A base name shorter than the suffix never matches it.
    if (base.size() < kSaveSuffix.size() ||
        pathtext::right(base, kSaveSuffix.size()) != kSaveSuffix) {
        base += kSaveSuffix;
    }
    return base;
}

std::string default_save_path(std::string_view loaded_path, PathStyle style) {
    return pathtext::path_part(loaded_path, style) + save_base_name(loaded_path, style) +
           std::string(kTrackExtension);
}

std::string with_trk_extension(std::string_view chosen_path) {
    std::string target(chosen_path);
    // Only the compared tail is lowered, so "A.TRK" keeps its spelling, while "a.txt" becomes
    // "a.txt.trk".
    if (pathtext::lower_ascii(pathtext::right(target, kTrackExtension.size())) != kTrackExtension) {
        target += kTrackExtension;
    }
    return target;
}

std::string with_trailing_separator(std::string_view folder, char separator) {
    std::string result(folder);
    // The empty test must come first, since back() on an empty string is undefined; an empty
    // folder becomes the lone separator.
    if (result.empty() || (result.back() != separator && result.back() != kSlash)) {
        result += separator;
    }
    return result;
}

DialogStart dialog_start(std::string_view initial_path, char separator,
                         std::string_view forbidden) {
    constexpr unsigned char kFirstPrintable = 0x20;
    constexpr unsigned char kDelete = 0x7F;
    const std::size_t last = initial_path.rfind(separator);
    DialogStart start;
    std::string_view name = initial_path;
    if (last != std::string_view::npos) {
        start.folder = std::string(initial_path.substr(0, last + 1));
        name = initial_path.substr(last + 1);
    }
    const bool fits_box = std::none_of(name.begin(), name.end(), [forbidden](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < kFirstPrintable || byte == kDelete ||
               forbidden.find(c) != std::string_view::npos;
    });
    if (fits_box) {
        start.file_name = std::string(name);
    }
    return start;
}

}  // namespace rb::shell
