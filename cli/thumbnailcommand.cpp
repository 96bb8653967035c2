// ringblocker-cli thumbnail [-s SIZE] TRACK OUT: the preview as the tool
// shows it, scaled to fit SIZE x SIZE, as a PNG with transparency around
// it; and the many-track form with -d OUTDIR.
#include <ostream>

#include "batchoutputs.h"
#include "clisupport.h"
#include "optiontaking.h"
#include "platform/captiontext.h"
#include "platform/nativefiles.h"
#include "preview/pngencoder.h"
#include "preview/thumbnailscale.h"
#include "previewbatch.h"
#include "previewrender.h"

namespace rb::cli {

namespace {

const char* const kThumbnailUsage =
    "usage: ringblocker-cli thumbnail [-s SIZE] [--] TRACK OUT\n"
    "       ringblocker-cli thumbnail [-s SIZE] -d OUTDIR [-j N] [--] TRACK [TRACK ...]\n"
    "Loads TRACK as the desktop tool does and writes its preview (map and\n"
    "caption) scaled to fit SIZE x SIZE pixels (16 to 1024, default 256), as a\n"
    "PNG with transparent pixels around the image, to OUT (whatever its name\n"
    "ends in). Shrinking averages the pixels each one covers, growing repeats\n"
    "them. Needs no display; the same track gives the same bytes everywhere.\n"
    "TRACK - reads the track from standard input; OUT - writes the PNG to\n"
    "standard output (not to a terminal). Nothing is written when TRACK is\n"
    "refused.\n"
    "-d OUTDIR writes the thumbnail of each TRACK to OUTDIR, named after it\n"
    "(a.trk: OUTDIR/a.png), N tracks at a time (-j, default: every core); a\n"
    "track that is refused is named with the reason and the others are done.\n";

// Fills in the command's name. The cli:: is needed: an unqualified call would find this
// two-argument function first and stop there, never reaching the three-argument one.
int usage_error(const std::string& problem, std::ostream& err) {
    return cli::usage_error(err, "thumbnail", problem);
}

// The value of -s, or none when it is not a size the thumbnail offers.
std::optional<int> parse_size(const std::optional<std::string>& text) {
    // A missing -s is not an error but the default size, so an empty result from here means only
    // that a value was given and rejected.
    if (!text) {
        return preview::kThumbnailDefaultSize;
    }
    const std::optional<int> size = parse_int(*text);
    // Both limits are themselves accepted. The usage text and the message in run_thumbnail give
    // them as 16 to 1024 in words and must follow if the constants change.
    if (!size || *size < preview::kThumbnailMinSize || *size > preview::kThumbnailMaxSize) {
        return std::nullopt;
    }
    return size;
}

// The step both forms share: the single form calls it directly, the batch through a lambda that
// supplies the size, which PreviewEncoder has no parameter for.
bool encode_thumbnail(const preview::Image& image, int size, std::vector<std::uint8_t>& bytes,
                      std::string& error) {
    const preview::ThumbnailImage thumbnail = preview::make_thumbnail(image, size);
    // Four channels, because the transparent pixels around the image need alpha.
    preview::PngBytes png =
        preview::encode_png_pixels(thumbnail.width, thumbnail.height, thumbnail.pixels,
                                   preview::PngChannels::rgba, preview::PngPacking::quick);
    bytes = std::move(png.bytes);
    error = std::move(png.error);
    return png.ok;
}

// The output stream is checked before the track is loaded, and the PNG is complete in memory
// before anything is written, so a refused track or a failed encoding leaves the target alone.
int write_one(const std::string& track, const std::string& target, int size, std::ostream& err) {
    if (!output_stream_usable(target, err)) {
        return kExitRefused;
    }
    const auto text = platform::open_caption_text();
    const std::optional<preview::Image> image = load_and_render(track, text.get(), err);
    if (!image) {
        return kExitRefused;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!encode_thumbnail(*image, size, bytes, error)) {
        err << "Problem: " << target << " not written: " << error << '\n';
        return kExitRefused;
    }
    if (target == kStandardStream) {
        return write_to_standard_output(bytes, err) ? kExitOk : kExitRefused;
    }
    const auto files = platform::make_native_files();
    std::string problems;
    const bool written = write_output(*files, target, bytes, problems);
    err << problems;
    return written ? kExitOk : kExitRefused;
}

}  // namespace

// The size is settled before the forms part, so a bad -s is refused the same way with or without
// -d. Without -d exactly two positional arguments are required; with it all of them are tracks.
int run_thumbnail(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const TakenArguments taken = take_arguments(arguments, {"-s", "-d", "-j"});
    const CommandArguments& parsed = taken.parsed;
    std::string problem = taken.problem;
    const std::optional<std::string> size_text = taken.value("-s");
    const std::optional<std::string> folder = taken.value("-d");
    const std::optional<std::string> jobs_text = taken.value("-j");
    if (parsed.help && problem.empty()) {
        out << kThumbnailUsage;
        return kExitOk;
    }
    if (!problem.empty()) {
        return usage_error(problem, err);
    }
    const std::optional<int> size = parse_size(size_text);
    if (!size) {
        return usage_error("-s needs a size from 16 to 1024", err);
    }
    if (!folder) {
        // The job count has a meaning only for many tracks, so it is refused here rather than
        // ignored.
        if (jobs_text) {
            return usage_error("-j works with -d", err);
        }
        if (parsed.positional.size() < 2) {
            return usage_error(
                parsed.positional.empty() ? "TRACK and OUT are missing" : "OUT is missing", err);
        }
        if (parsed.positional.size() > 2) {
            return usage_error("one TRACK and one OUT only (or -d OUTDIR)", err);
        }
        const std::string& target = parsed.positional[1];
        // Standard output has no file name to check. Unlike render, no ending is looked at: any
        // accepted name receives a PNG.
        if (target != kStandardStream) {
            const PathStyle style = platform::make_native_files()->path_style();
            if (const auto name_problem = output_name_problem(target, style)) {
                return usage_error(*name_problem, err);
            }
        }
        return write_one(parsed.positional[0], parsed.positional[1], *size, err);
    }
    // The encoder holds its own copy of the size and changes nothing shared, so the workers can
    // all call the one in the batch. The last two values, the job count and the targets, are
    // placeholders until the next call.
    PreviewBatch batch{
        parsed.positional,
        *folder,
        ".png",
        [size = *size](const preview::Image& image, std::vector<std::uint8_t>& bytes,
                       std::string& error) { return encode_thumbnail(image, size, bytes, error); },
        1,
        {}};
    // Must come before run_preview_batch, which takes each track's output name from targets at the
    // same index; until this call that list is empty.
    problem = prepare_preview_batch(batch, jobs_text);
    if (!problem.empty()) {
        return usage_error(problem, err);
    }
    return run_preview_batch(batch, err);
}

}  // namespace rb::cli
