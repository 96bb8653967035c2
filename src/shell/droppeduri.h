// What a dropped URI list (text/uri-list) names: exactly one local file or
// nothing. The first entry counts (comments and empty lines aside). Only
// a file: URI whose host is empty, "localhost" or this machine's name is
// a local file; its path is the percent-decoded bytes after the host, so
// a name that is not UTF-8 stays its own name. A file: URI of another
// host, an escape that is not % and two hex digits, or one that decodes
// to NUL is refused: such a drop would load another file than the one it
// names. Any other first entry (a web address) is no file at all. No
// failure.
#pragma once

#include <string>
#include <string_view>

namespace rb::shell {

enum class DropKind {
    kLocalFile,  // path holds the file's bytes
    kRefused,    // a file: URI that names no local file, or names it badly
    kNoFile,     // not a file: URI; the drop is not taken
};

struct DroppedUri {
    DropKind kind = DropKind::kNoFile;
    std::string path;
};

DroppedUri first_dropped_file(std::string_view uri_list, std::string_view host_name);

}  // namespace rb::shell
