// ringblocker-cli info TRACK: what the header says, where the sections lie,
// how many objects of each kind there are, and whether the tool would load it.
#include <algorithm>
#include <array>
#include <ostream>

#include "batchjobs.h"
#include "clisupport.h"
#include "infojson.h"
#include "optiontaking.h"
#include "track/bytefields.h"
#include "track/objectrecord.h"
#include "track/tracklayout.h"
#include "track/trackvalidator.h"

namespace rb::cli {

namespace {

// The text run_info prints on standard output for --help, with exit status kExitOk. Usage errors
// go through usage_error on err instead. It has to be kept in step by hand with the option names
// passed to take_arguments below.
const char* const kInfoUsage =
    "usage: ringblocker-cli info [--] TRACK\n"
    "       ringblocker-cli info --json [-j N] [--] TRACK [TRACK ...]\n"
    "Prints the header fields, the derived section positions, the object count\n"
    "per kind and the document length of TRACK when it loads; otherwise why\n"
    "not, on stderr.\n"
    "--json prints one JSON object per TRACK, each on a line of its own, in the\n"
    "order given, also for a track that does not load (with the reason);\n"
    "-j N works N tracks at a time (default: every core).\n"
    "TRACK - reads the track from standard input (once).\n";

// Reads each field straight from the document bytes at its layout offset. The size test has to
// come first: the reads below assume a whole header, so a shorter document gets one line with its
// length and no field is touched.
void print_header(std::span<const std::uint8_t> doc, std::ostream& out) {
    if (doc.size() < layout::kHeaderSize) {
        out << "header: incomplete (" << doc.size() << " bytes)\n";
        return;
    }
    out << "format version: " << read_i16(doc, layout::kFormatVersionOffset) << '\n';
    // int{...} makes the stream print a number; an 8-bit value would go out as a character.
    out << "tag bytes: " << int{read_u8(doc, layout::kTagOffset)} << ' '
        << int{read_u8(doc, layout::kTagOffset + 1)} << '\n';
    out << "info offset: " << read_u32(doc, layout::kInfoOffsetOffset) << '\n';
    out << "scale divisor: " << int{read_u8(doc, layout::kScaleDivisorOffset)} << '\n';
    out << "water level: " << int{read_u8(doc, layout::kWaterLevelOffset)} << '\n';
    out << "run count: " << read_i32(doc, layout::kRunCountOffset) << '\n';
}

// p must have been derived from this same doc and the track must have loaded, because the record
// positions are computed from p and read without a further check here.
void print_positions(std::span<const std::uint8_t> doc, const DerivedPositions& p,
                     std::ostream& out) {
    out << "height grid position: " << p.height_grid_position << '\n';
    out << "object table position: " << p.object_table_position << '\n';
    out << "object count: " << p.object_count << '\n';
    out << "info section position: " << p.info_section_position << '\n';
    // Indexed directly by kind with no range test, so it relies on read_kind staying below 256.
    std::array<int, 256> per_kind{};
    for (std::int32_t i = 0; i < p.object_count; ++i) {
        const auto record =
            static_cast<std::size_t>(object_record_position(p.object_table_position, i));
        ++per_kind[ObjectRecord::read_kind(doc, record)];
    }
    // Walks the counters, not the records, so the lines come out by rising kind whatever the order
    // in the table, and kinds without objects are left out. Records of kinds 9, 5, 5 print
    // "objects of kind 5: 2", then "objects of kind 9: 1".
    for (std::size_t kind = 0; kind < per_kind.size(); ++kind) {
        if (per_kind[kind] != 0) {
            out << "objects of kind " << kind << ": " << per_kind[kind] << '\n';
        }
    }
}

}  // namespace

// Settles all usage questions before a track is opened, so a usage error costs no reading and
// prints nothing on out. The --json form then leaves for run_info_json; the rest serves exactly
// one track as plain text.
int run_info(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // -j takes a value and --json stands alone; both must be removed here, since the common
    // parsing would call them unknown options.
    const TakenArguments taken = take_arguments(arguments, {"-j"}, {"--json"});
    const CommandArguments& parsed = taken.parsed;
    const std::string& problem = taken.problem;
    const bool json = taken.flag("--json");
    const std::optional<std::string> jobs_text = taken.value("-j");
    // Help is given only when the arguments are otherwise in order; with a problem present, the
    // usage error below wins.
    if (parsed.help && problem.empty()) {
        out << kInfoUsage;
        return kExitOk;
    }
    if (!problem.empty()) {
        return usage_error(err, "info", problem);
    }
    if (json) {
        // A missing -j falls back to the default count, while a -j that cannot be parsed leaves
        // jobs empty and is refused.
        const std::optional<unsigned> jobs =
            jobs_text ? parse_job_count(*jobs_text) : default_job_count();
        if (!jobs) {
            return usage_error(err, "info", "-j needs a whole number from 1 up");
        }
        if (parsed.positional.empty()) {
            return usage_error(err, "info", "TRACK is missing");
        }
        // The first job to read standard input would use it up, leaving nothing for a second.
        if (std::count(parsed.positional.begin(), parsed.positional.end(), kStandardStream) > 1) {
            return usage_error(err, "info", "standard input (-) can be read only once");
        }
        return run_info_json(parsed.positional, *jobs, out, err);
    }
    // Reached only without --json, so -j is refused here and not silently ignored.
    if (jobs_text) {
        return usage_error(err, "info", "-j works with --json");
    }
    if (parsed.positional.size() != 1) {
        return usage_error(
            err, "info",
            parsed.positional.empty() ? "TRACK is missing" : "one TRACK only (or --json)");
    }
    TrackDocument document;
    const bool loads = load_valid_track(document, parsed.positional[0], err);
    const auto doc = document.document();
    if (!loads) {
        // The reason is on err; fields of a file that is no track would be
        // made up.
        return kExitRefused;
    }
    // Everything from here on prints only for a validated track, which is what lets
    // print_positions trust the derived positions.
    out << "document length: " << doc.size() << '\n';
    print_header(doc, out);
    print_positions(doc, document.positions(), out);
    out << "loads: yes\n";
    return kExitOk;
}

}  // namespace rb::cli
