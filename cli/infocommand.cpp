// ringblocker-cli info TRACK: what the header says, where the sections lie,
// how many objects of each kind there are, and whether the tool would load it.
#include <array>
#include <ostream>

#include "clisupport.h"
#include "track/bytefields.h"
#include "track/objectrecord.h"
#include "track/tracklayout.h"
#include "track/trackvalidator.h"

namespace rb::cli {

namespace {

const char* const kInfoUsage =
    "usage: ringblocker-cli info [--] TRACK\n"
    "Prints the header fields, the derived section positions, the object count\n"
    "per kind and the document length of TRACK when it loads; otherwise why\n"
    "not, on stderr.\n"
    "TRACK - reads the track from standard input.\n";

void print_header(std::span<const std::uint8_t> doc, std::ostream& out) {
    if (doc.size() < layout::kHeaderSize) {
        out << "header: incomplete (" << doc.size() << " bytes)\n";
        return;
    }
    out << "format version: " << read_i16(doc, layout::kFormatVersionOffset) << '\n';
    out << "tag bytes: " << int{read_u8(doc, layout::kTagOffset)} << ' '
        << int{read_u8(doc, layout::kTagOffset + 1)} << '\n';
    out << "info offset: " << read_u32(doc, layout::kInfoOffsetOffset) << '\n';
    out << "scale divisor: " << int{read_u8(doc, layout::kScaleDivisorOffset)} << '\n';
    out << "water level: " << int{read_u8(doc, layout::kWaterLevelOffset)} << '\n';
    out << "run count: " << read_i32(doc, layout::kRunCountOffset) << '\n';
}

void print_positions(std::span<const std::uint8_t> doc, const DerivedPositions& p,
                     std::ostream& out) {
    out << "height grid position: " << p.height_grid_position << '\n';
    out << "object table position: " << p.object_table_position << '\n';
    out << "object count: " << p.object_count << '\n';
    out << "info section position: " << p.info_section_position << '\n';
    std::array<int, 256> per_kind{};
    for (std::int32_t i = 0; i < p.object_count; ++i) {
        const auto record =
            static_cast<std::size_t>(object_record_position(p.object_table_position, i));
        ++per_kind[ObjectRecord::read_kind(doc, record)];
    }
    for (std::size_t kind = 0; kind < per_kind.size(); ++kind) {
        if (per_kind[kind] != 0) {
            out << "objects of kind " << kind << ": " << per_kind[kind] << '\n';
        }
    }
}

}  // namespace

int run_info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const CommandArguments parsed = parse_command_arguments(args, false);
    if (parsed.help && parsed.problem.empty()) {
        out << kInfoUsage;
        return kExitOk;
    }
    if (!parsed.problem.empty()) {
        return usage_error(err, "info", parsed.problem);
    }
    if (parsed.positional.size() != 1) {
        return usage_error(err, "info",
                           parsed.positional.empty() ? "TRACK is missing" : "one TRACK only");
    }
    TrackDocument document;
    const bool loads = load_valid_track(document, parsed.positional[0], err);
    const auto doc = document.document();
    if (!loads) {
        // The reason is on err; fields of a file that is no track would be
        // made up.
        return kExitRefused;
    }
    out << "document length: " << doc.size() << '\n';
    print_header(doc, out);
    print_positions(doc, document.positions(), out);
    out << "loads: yes\n";
    return kExitOk;
}

}  // namespace rb::cli
