/*
 * Turns each track into one line of JSON and hands the lines to run_jobs, which works them in
 * parallel. For each path info_of loads the track, writes the members that every track gets, adds
 * the header fields, sections and object counts only when the track is valid, and returns the line
 * together with the messages for err. A job keeps its document, writer and messages to itself and
 * shares just the list of paths. The exit status is a refusal as soon as one track does not load.
 */
#include "infojson.h"

#include <array>
#include <ostream>
#include <sstream>

#include "batchjobs.h"
#include "clisupport.h"
#include "jsonwriter.h"
#include "preview/placementradius.h"
#include "track/bytefields.h"
#include "track/objectkindname.h"
#include "track/objectrecord.h"
#include "track/tracklayout.h"

namespace rb::cli {

namespace {

constexpr std::string_view kProblemLead = "Problem: ";

void write_section(JsonWriter& json, std::string_view name, std::int64_t offset,
                   std::int64_t size) {
    json.key(name);
    json.begin_object();
    json.key("offset");
    json.number(offset);
    json.key("size");
    json.number(size);
    json.end_object();
}

// Offsets and sizes are in bytes from the start of the document. The height grid and object table
// are placed by the derived positions, and the tail takes what is left up to length.
void write_sections(JsonWriter& json, const DerivedPositions& p, std::size_t length) {
    json.key("sections");
    json.begin_object();
    write_section(json, "header", 0, layout::kHeaderSize);
    // There is one pair more than run_count says: a run_count of 3 gives the size of four pairs.
    // The cast makes the multiplication 64-bit.
    write_section(json, "terrain_runs", layout::kRunPairsOffset,
                  static_cast<std::int64_t>(layout::kRunPairSize) * (p.run_count + 1));
    write_section(json, "height_grid", p.height_grid_position, layout::kHeightGridSize);
    write_section(json, "object_table", p.object_table_position,
                  p.tail_position() - p.object_table_position);
    // With a length of 1000 and a tail position of 940 the size is 60; it is 0 when the document
    // ends right at the tail position.
    write_section(json, "tail", p.tail_position(),
                  static_cast<std::int64_t>(length) - p.tail_position());
    json.end_object();
}

void write_kind_counts(JsonWriter& json, std::span<const std::uint8_t> doc,
                       const DerivedPositions& p) {
    std::array<int, 256> per_kind{};
    for (std::int32_t i = 0; i < p.records(); ++i) {
        const auto record =
            static_cast<std::size_t>(object_record_position(p.object_table_position, i));
        ++per_kind[ObjectRecord::read_kind(doc, record)];
    }
    json.key("objects_by_kind");
    json.begin_object();
    for (std::size_t kind = 0; kind < per_kind.size(); ++kind) {
        if (per_kind[kind] != 0) {
            const std::string_view name = object_kind_name(static_cast<std::uint8_t>(kind));
            // A kind without a name is keyed by its decimal number, so its objects still show up
            // in the counts.
            json.key(name.empty() ? std::to_string(kind) : std::string(name));
            json.number(per_kind[kind]);
        }
    }
    json.end_object();
}

// Adds members to the object the caller has open, and needs positions from a track that loaded.
void write_track_fields(JsonWriter& json, std::span<const std::uint8_t> doc,
                        const DerivedPositions& p) {
    json.key("scale_divisor");
    json.number(p.scale_divisor);
    json.key("water_level");
    json.number(p.water_level);
    json.key("run_count");
    json.number(p.run_count);
    write_sections(json, p, doc.size());
    json.key("info_offset");
    json.number(p.info_section_position);
    json.key("object_count");
    json.number(p.object_count);
    write_kind_counts(json, doc, p);
    json.key("placement_radius");
    if (const auto radius = preview::placement_radius_for(p.scale_divisor)) {
        json.number(*radius);
    } else {
        // The member is written even when this scale divisor has no radius, so readers find the
        // key in every valid track.
        json.null();
    }
}

// The first message, without its "Problem: ".
std::string reason_of(const std::string& messages) {
    // Without a line break find gives npos and substr takes the whole text. "Problem: too
    // short\nmore" becomes "too short". The result is returned as a string of its own, since first
    // only points into messages.
    std::string_view first = std::string_view(messages).substr(0, messages.find('\n'));
    if (first.starts_with(kProblemLead)) {
        first.remove_prefix(kProblemLead.size());
    }
    return std::string(first);
}

// Runs as one job. Problems are collected in a local stream and not sent to err directly, so that
// messages of parallel jobs cannot mix.
JobReport info_of(const std::string& path) {
    TrackDocument document;
    std::ostringstream problems;
    const bool loads = load_valid_track(document, path, problems);
    const auto outcome = document.last_load();
    // For any other load outcome there are no file bytes to describe, so length and format_version
    // become null.
    const bool read = outcome == TrackDocument::LoadOutcome::kRead ||
                      outcome == TrackDocument::LoadOutcome::kUnreadable;
    const auto doc = document.document();

    JsonWriter json;
    json.begin_object();
    json.key("file");
    json.string(path);
    json.key("length");
    read ? json.number(static_cast<std::int64_t>(doc.size())) : json.null();
    json.key("format_version");
    // Both bytes of the field must be there, because a refused file can be of any length, even
    // empty.
    if (read && doc.size() >= layout::kFormatVersionOffset + 2) {
        json.number(read_i16(doc, layout::kFormatVersionOffset));
    } else {
        json.null();
    }
    json.key("valid");
    json.boolean(loads);
    json.key("reason");
    loads ? json.null() : json.string(reason_of(problems.str()));
    if (loads) {
        write_track_fields(json, doc, document.positions());
    }
    json.end_object();
    return {loads, json.text() + '\n', loads ? "" : named_messages(path, problems.str())};
}

}  // namespace

int run_info_json(const std::vector<std::string>& tracks, unsigned jobs, std::ostream& out,
                  std::ostream& err) {
    // The lambdas hold tracks by reference, so run_jobs must be finished with them when it
    // returns.
    const bool all_ok = run_jobs(
        tracks.size(), jobs, [&] { return Job([&](std::size_t i) { return info_of(tracks[i]); }); },
        out, err);
    return all_ok ? kExitOk : kExitRefused;
}

}  // namespace rb::cli
