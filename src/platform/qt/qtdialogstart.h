// Where a file dialog starts and what its filter shows, worked out from
// the request the shell makes. No Qt: plain text rules.
#pragma once

#include <string>
#include <string_view>

#include "shell/dialogpaths.h"

namespace rb::platform::qt {

// Paths here are Linux paths: only a slash separates folders. The folder
// ends in its slash; the file name is left empty when it holds a control
// character, which the box cannot show, or a double quote, which Qt's
// dialog reads as the start of a list of several names.
using DialogStart = shell::DialogStart;
DialogStart split_initial_path(std::string_view initial_path);

struct NameFilter {
    // Qt's form: "description (pattern)".
    std::string qt_filter;
    // Whether Qt must hide the "(pattern)" part so that the dialog shows
    // the description exactly as given.
    bool hide_pattern = false;

    bool operator==(const NameFilter&) const = default;
};

NameFilter name_filter(std::string_view description, std::string_view pattern);

}  // namespace rb::platform::qt
