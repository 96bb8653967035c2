// ringblocker-cli place TRACK PX PY [PX PY ...] -o OUT: the bytes the
// desktop tool writes for a click at each preview pixel, saved the safe way.
#include <ostream>
#include <string>
#include <utility>

#include "clisupport.h"
#include "platform/nativefiles.h"
#include "track/pathtext.h"
#include "track/tracklayout.h"

namespace rb::cli {

namespace {

const char* const kPlaceUsage =
    "usage: ringblocker-cli place TRACK PX PY [PX PY ...] -o OUT [--without-attributes]\n"
    "Loads TRACK, places a round office block at each preview pixel (PX, PY),\n"
    "1 to 511 each, in the order given, and saves the result to OUT.\n"
    "-o OUT must stand before a -- (place -o OUT -- -name.trk PX PY).\n"
    "TRACK - reads the track from standard input; OUT - writes the new track\n"
    "to standard output (not to a terminal).\n"
    "Nothing is written when any step is refused.\n"
    "OUT keeps its access list and extended attributes, or is not written;\n"
    "--without-attributes saves it without them and says so.\n";

// Pixels in column or row 0 are refused, and so are those from kMapSide on. The usage text and the
// refusal in run_place spell the range out as 1 to 511, so a change here has to be carried into
// both.
constexpr int kFirstMapPixel = 1;
constexpr int kLastMapPixel = layout::kMapSide - 1;

bool on_map(int v) {
    return v >= kFirstMapPixel && v <= kLastMapPixel;
}

}  // namespace

// Checks run from cheap to costly: the arguments, the points, the output name and stream, then the
// track itself. The blocks are inserted into the document in memory and the result is written once
// at the end, so a refusal before that leaves OUT untouched.
int run_place(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const CommandArguments parsed = parse_command_arguments(args, true);
    // Help is given only when the arguments parsed cleanly; otherwise the problem is reported
    // instead.
    if (parsed.help && parsed.problem.empty()) {
        out << kPlaceUsage;
        return kExitOk;
    }
    const std::size_t count = parsed.positional.size();
    if (!parsed.problem.empty()) {
        return usage_error(err, "place", parsed.problem);
    }
    if (count == 0) {
        return usage_error(err, "place", "TRACK is missing");
    }
    if (count == 1) {
        return usage_error(err, "place", "no point given (PX PY after TRACK)");
    }
    // The count includes TRACK, so complete points make it odd: a.trk 10 20 30 gives 4, reported
    // as 3 coordinates. Past this check the pairwise loop below can read numbers[i + 1] without
    // running off the end.
    if (count % 2 == 0) {
        return usage_error(
            err, "place",
            "odd number of coordinates (" + std::to_string(count - 1) + "); each point is PX PY");
    }
    if (!parsed.output) {
        return usage_error(err, "place", "-o OUT is missing");
    }
    const std::string& track = parsed.positional[0];
    const std::string& target = *parsed.output;
    const std::vector<std::string> numbers(parsed.positional.begin() + 1, parsed.positional.end());
    std::vector<std::pair<int, int>> points;
    for (std::size_t i = 0; i < numbers.size(); i += 2) {
        const auto px = parse_int(numbers[i]);
        const auto py = parse_int(numbers[i + 1]);
        if (!px || !py) {
            return usage_error(err, "place", numbers[i] + " " + numbers[i + 1] + " is not a point");
        }
        // A point of two valid integers outside the map is a refusal with its own message and exit
        // status, not a usage error.
        if (!on_map(*px) || !on_map(*py)) {
            err << "Problem: point " << *px << ' ' << *py << " lies off the map (1 to 511)\n";
            return kExitRefused;
        }
        points.emplace_back(*px, *py);
    }

    const auto files = platform::make_native_files();
    if (const auto problem = output_name_problem(target, files->path_style())) {
        return usage_error(err, "place", *problem);
    }
    if (!output_stream_usable(target, err)) {
        return kExitRefused;
    }
    TrackDocument document;
    if (!load_valid_track(document, track, err)) {
        return kExitRefused;
    }
    CollectingSink sink;
    // All points go into the same document, in the order given. If the third of five is refused,
    // the first two exist only in memory and are dropped with it.
    for (const auto& [px, py] : points) {
        if (!document.insert_round_office_block(px, py, sink)) {
            for (const auto& message : sink.messages) {
                err << english(message) << '\n';
            }
            return kExitRefused;
        }
    }
    // This path returns before the code below prints messages to out, so no text is mixed into the
    // track's bytes.
    if (target == kStandardStream) {
        return write_to_standard_output(document.document(), err) ? kExitOk : kExitRefused;
    }
    // Has to come before save_to, which is handed these files.
    if (parsed.without_attributes) {
        files->set_target_attributes(TargetAttributes::kLeave);
    }
    const FileResult saved = document.save_to(target, *files, sink);
    // Tested before ok, because the general failure message below would not say that the target
    // already holds the new bytes.
    if (saved.in_place) {
        // The bytes are there, but a step after failed: their name may not
        // survive a power cut, or the old copy stays beside them.
        err << target << " saved, but " << saved.error << '\n';
        return kExitRefused;
    }
    const std::string name = pathtext::file_part(target, files->path_style());
    for (const auto& message : sink.messages) {
        (saved.ok ? out : err) << english(message, name) << '\n';
    }
    if (!saved.ok) {
        err << target << ": " << saved.error << '\n';
        return kExitRefused;
    }
    if (saved.attributes_left) {
        out << name << ": its access list and extended attributes were not kept "
            << "(--without-attributes)\n";
    }
    return kExitOk;
}

}  // namespace rb::cli
