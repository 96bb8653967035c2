#include "webpathchooser.h"

#include "track/pathtext.h"
#include "webpage.h"

namespace rb::platform::web {

namespace {

// "*.trk" as the pickers' accept list: ".trk".
std::string accepted_extension(const std::string& pattern) {
    return pattern.starts_with('*') ? pattern.substr(1) : pattern;
}

}  // namespace

std::string WebPathChooser::choose_open_path(const FileDialogRequest& request) {
    pairing_.dialog_shown();
    return page_choose_open_file(accepted_extension(request.filter_pattern));
}

std::string WebPathChooser::choose_save_path(const FileDialogRequest& request) {
    // A download shows no dialog: a press after it may still pair.
    if (page_has_save_picker()) {
        pairing_.dialog_shown();
    }
    return page_choose_save_file(pathtext::file_part(request.initial_path, PathStyle::kPosix),
                                 request.filter_description,
                                 accepted_extension(request.filter_pattern));
}

}  // namespace rb::platform::web
