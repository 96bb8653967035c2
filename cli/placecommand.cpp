// ringblocker-cli place TRACK PX PY [PX PY ...] -o OUT: the bytes the
// desktop tool writes for a click at each preview pixel, saved the safe way.
#include <ostream>
#include <utility>

#include "clisupport.h"
#include "platform/nativefiles.h"
#include "track/tracklayout.h"

namespace rb::cli {

namespace {

const char* const kPlaceUsage =
    "usage: ringblocker-cli place TRACK PX PY [PX PY ...] -o OUT\n"
    "Loads TRACK, places a round office block at each preview pixel (PX, PY),\n"
    "1 to 511 each, in the order given, and saves the result to OUT.\n"
    "Nothing is written when any step is refused.\n";

constexpr int kFirstMapPixel = 1;
constexpr int kLastMapPixel = layout::kMapSide - 1;

bool on_map(int v) {
    return v >= kFirstMapPixel && v <= kLastMapPixel;
}

}  // namespace

int run_place(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kPlaceUsage;
        return kExitOk;
    }
    std::string track;
    std::string target;
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size() && target.empty()) {
            target = args[++i];
        } else if (track.empty()) {
            track = args[i];
        } else {
            numbers.push_back(args[i]);
        }
    }
    if (track.empty() || target.empty() || numbers.empty() || numbers.size() % 2 != 0) {
        err << kPlaceUsage;
        return kExitUsage;
    }
    std::vector<std::pair<int, int>> points;
    for (std::size_t i = 0; i < numbers.size(); i += 2) {
        const auto px = parse_int(numbers[i]);
        const auto py = parse_int(numbers[i + 1]);
        if (!px || !py) {
            err << "Problem: " << numbers[i] << ' ' << numbers[i + 1] << " is not a point\n"
                << kPlaceUsage;
            return kExitUsage;
        }
        if (!on_map(*px) || !on_map(*py)) {
            err << "Problem: point " << *px << ' ' << *py << " lies off the map (1 to 511)\n";
            return kExitRefused;
        }
        points.emplace_back(*px, *py);
    }

    TrackDocument document;
    if (!load_valid_track(document, track, err)) {
        return kExitRefused;
    }
    CollectingSink sink;
    for (const auto& [px, py] : points) {
        if (!document.insert_round_office_block(px, py, sink)) {
            for (const auto& message : sink.messages) {
                err << message << '\n';
            }
            return kExitRefused;
        }
    }
    const auto files = platform::make_native_files();
    const FileResult saved = document.save_to(target, *files, sink);
    if (saved.in_place) {
        // The bytes are there, but their name may not survive a power cut.
        err << target << " saved, but not synced: " << saved.error << '\n';
        return kExitRefused;
    }
    for (const auto& message : sink.messages) {
        (saved.ok ? out : err) << message << '\n';
    }
    if (!saved.ok) {
        err << target << ": " << saved.error << '\n';
        return kExitRefused;
    }
    return kExitOk;
}

}  // namespace rb::cli
