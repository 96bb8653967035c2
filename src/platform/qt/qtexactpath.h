// The exact bytes of the path a file dialog hands back. Qt holds names as
// text: a Linux name that is not UTF-8 reaches the dialog with U+FFFD for
// every byte it cannot show, and encoding that text again gives other
// bytes, perhaps another file's name. So a part of the path shown that way
// is looked up among the real names of its folder: exactly one that shows
// the same is the one meant; for the last part, the name the dialog
// proposed is meant when nothing there shows the same. Anything else is no
// name at all. Never throws but std::bad_alloc.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace rb::platform::qt {

// chosen: an absolute path from the dialog; proposed_name: the bytes of
// the name the dialog's file-name box was given (may be empty).
std::optional<std::string> exact_path_bytes(const QString& chosen, std::string_view proposed_name);

}  // namespace rb::platform::qt
