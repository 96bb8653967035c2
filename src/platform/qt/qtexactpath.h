// The exact bytes of the path a file dialog hands back. Qt holds names as
// text: a Linux name that is not UTF-8 reaches the dialog with U+FFFD for
// every byte it cannot show, and encoding that text again gives other
// bytes, perhaps another file's name. So a part of the path shown that way
// stands for every real name of its folder that shows the same, and for
// the last part also for the name the dialog proposed: exactly one of them
// is the one meant; several make the text ambiguous, and none make it no
// name at all. A proposal the user left as it was is its own bytes,
// whatever else shows alike. Never throws but std::bad_alloc.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace rb::platform::qt {

struct ExactPath {
    // The bytes meant; nothing when the text names no file or several.
    std::optional<std::string> bytes;
    // The text stands for more than one byte name: no guess is made.
    bool ambiguous = false;
};

// chosen: an absolute path from the dialog; proposed_name: the bytes of
// the name the dialog's file-name box was given (may be empty);
// proposal_untouched: the user changed neither the file-name box nor the
// selection nor the folder, so a last part showing as the proposed name is
// that name.
ExactPath exact_path_bytes(const QString& chosen, std::string_view proposed_name,
                           bool proposal_untouched = false);

}  // namespace rb::platform::qt
