#include "clisupport.h"

#include <charconv>
#include <ostream>

#include "platform/nativefiles.h"

namespace rb::cli {

bool load_valid_track(TrackDocument& document, const std::string& path, std::ostream& err) {
    const auto files = platform::make_native_files();
    CollectingSink sink;
    document.load_path(path, *files, sink);
    if (document.last_load() == TrackDocument::LoadOutcome::kNotOpened) {
        err << "Problem: " << path << " cannot be opened: " << document.last_load_error() << '\n';
        return false;
    }
    const bool invalid = document.validate(sink);
    for (const auto& message : sink.messages) {
        err << message << '\n';
    }
    if (document.last_load() == TrackDocument::LoadOutcome::kNotRegular) {
        err << path << ": " << document.last_load_error() << '\n';
    }
    return !invalid;
}

std::optional<int> parse_int(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace rb::cli
