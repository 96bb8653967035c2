// ringblocker-cli render TRACK OUT: the preview as it stands right after a
// load (terrain, caption, water, objects), written as PNG or BMP.
#include <ostream>

#include "batchoutputs.h"
#include "bmpencoder.h"
#include "clisupport.h"
#include "optiontaking.h"
#include "platform/captiontext.h"
#include "platform/nativefiles.h"
#include "platform/pngcodec.h"
#include "previewbatch.h"
#include "previewrender.h"
#include "track/pathtext.h"

namespace rb::cli {

namespace {

const char* const kRenderUsage =
    "usage: ringblocker-cli render [--] TRACK OUT\n"
    "       ringblocker-cli render -d OUTDIR [-j N] [--] TRACK [TRACK ...]\n"
    "Loads TRACK as the desktop tool does and writes its preview (terrain,\n"
    "caption, water and objects; 512 x 560 pixels) to OUT: a PNG when OUT ends\n"
    "in .png, an uncompressed 24-bit BMP when it ends in .bmp, with a file name\n"
    "before the extension. Needs no display.\n"
    "TRACK - reads the track from standard input; OUT - writes the PNG to\n"
    "standard output (not to a terminal).\n"
    "Nothing is written when TRACK is refused; OUT is replaced whole or, when\n"
    "writing fails, left as it was.\n"
    "-d OUTDIR writes the PNG of each TRACK to OUTDIR, named after it (a.trk:\n"
    "OUTDIR/a.png), N tracks at a time (-j, default: every core); a track that\n"
    "is refused is named with the reason and the others are done.\n";

// kNone stands for a name with neither ending, which run_render turns into a usage error.
enum class OutputFormat { kNone, kPng, kBmp };

// Counts the dot. Both endings have this length, and format_of and has_name_before_extension rely
// on it, so an ending of another length would need both changed.
constexpr std::size_t kExtensionLength = 4;

// The ending is lowered before it is compared, so A.PNG is taken as a PNG.
OutputFormat format_of(const std::string& path) {
    const std::string extension = pathtext::lower_ascii(pathtext::right(path, kExtensionLength));
    if (extension == ".png") {
        return OutputFormat::kPng;
    }
    if (extension == ".bmp") {
        return OutputFormat::kBmp;
    }
    return OutputFormat::kNone;
}

// "out/.png" has an extension but no name before it.
bool has_name_before_extension(const std::string& path, PathStyle style) {
    // For "out/.png" the file part is ".png", 4 characters and so refused; "out/a.png" leaves 5
    // and passes.
    return pathtext::file_part(path, style).size() > kExtensionLength;
}

// The PNG of a preview, for the many-track form.
bool encode_preview_png(const preview::Image& image, std::vector<std::uint8_t>& bytes,
                        std::string& error) {
    // Bytes and error are both handed over whatever the outcome; only the returned flag tells the
    // caller which one counts.
    platform::EncodedPng png = platform::encode_png(image);
    bytes = std::move(png.bytes);
    error = std::move(png.error);
    return png.ok;
}

}  // namespace

// Both forms share the argument parsing and the problem string, then part at the -d check. The
// single form settles the format and the output name before it loads the track, and encodes the
// whole image before it writes, so a failed load or encoding never touches OUT.
int run_render(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const TakenArguments taken = take_arguments(arguments, {"-d", "-j"});
    const CommandArguments& parsed = taken.parsed;
    // Holds the first problem found: each later check that may set it runs only while it is empty.
    std::string problem = taken.problem;
    const std::optional<std::string> folder = taken.value("-d");
    const std::optional<std::string> jobs_text = taken.value("-j");
    if (parsed.help && problem.empty()) {
        out << kRenderUsage;
        return kExitOk;
    }
    // Built in either case but used only with -d. The trailing 1 and empty list are the job count
    // and targets, which prepare_preview_batch fills in.
    PreviewBatch batch{parsed.positional, folder.value_or(""), ".png", encode_preview_png, 1, {}};
    // The second branch is reached only without a folder, so "-j 4 a.trk a.png" ends there as a
    // usage error.
    if (problem.empty() && folder) {
        problem = prepare_preview_batch(batch, jobs_text);
    } else if (problem.empty() && jobs_text) {
        problem = "-j works with -d";
    }
    if (!problem.empty()) {
        return usage_error(err, "render", problem);
    }
    // Comes before the argument counts below, since with -d every positional argument is a track
    // and there is no OUT.
    if (folder) {
        return run_preview_batch(batch, err);
    }
    if (parsed.positional.size() < 2) {
        return usage_error(
            err, "render",
            parsed.positional.empty() ? "TRACK and OUT are missing" : "OUT is missing");
    }
    if (parsed.positional.size() > 2) {
        return usage_error(err, "render", "one TRACK and one OUT only (or -d OUTDIR)");
    }
    const std::string& track = parsed.positional[0];
    const std::string& target = parsed.positional[1];
    const bool to_stream = target == kStandardStream;
    // "-" has no ending to go by, so standard output is given PNG.
    const OutputFormat format = to_stream ? OutputFormat::kPng : format_of(target);
    if (format == OutputFormat::kNone) {
        return usage_error(err, "render", target + " does not end in .png or .bmp");
    }
    const auto files = platform::make_native_files();
    if (!to_stream && !has_name_before_extension(target, files->path_style())) {
        return usage_error(err, "render", target + " has no file name before its extension");
    }
    if (const auto name_problem = output_name_problem(target, files->path_style())) {
        return usage_error(err, "render", *name_problem);
    }

    if (!output_stream_usable(target, err)) {
        return kExitRefused;
    }
    // Only the caption needs the window system's fonts; it draws without a
    // display.
    const auto text = platform::open_caption_text();
    // The drawer may be null; render_into then draws with one that makes no text.
    const std::optional<preview::Image> image = load_and_render(track, text.get(), err);
    if (!image) {
        return kExitRefused;
    }

    std::vector<std::uint8_t> encoded;
    if (format == OutputFormat::kPng) {
        platform::EncodedPng png = platform::encode_png(*image);
        if (!png.ok) {
            err << "Problem: " << target << " not written: " << png.error << '\n';
            return kExitRefused;
        }
        encoded = std::move(png.bytes);
    } else {
        // Only BMP is left here, as kNone was turned away above.
        encoded = encode_bmp24(*image);
    }
    if (to_stream) {
        return write_to_standard_output(encoded, err) ? kExitOk : kExitRefused;
    }
    std::string problems;
    const bool written = write_output(*files, target, encoded, problems);
    // Printed whether or not the write succeeded, so that anything reported beside a successful
    // write is shown too.
    err << problems;
    return written ? kExitOk : kExitRefused;
}

}  // namespace rb::cli
