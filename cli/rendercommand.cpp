// ringblocker-cli render TRACK OUT: the preview as it stands right after a
// load (terrain, caption, water, objects), written as PNG or BMP.
#include <ostream>

#include "bmpencoder.h"
#include "clisupport.h"
#include "platform/captiontext.h"
#include "platform/nativefiles.h"
#include "platform/pngcodec.h"
#include "preview/preview.h"
#include "preview/renderers.h"
#include "track/pathtext.h"

namespace rb::cli {

namespace {

const char* const kRenderUsage =
    "usage: ringblocker-cli render [--] TRACK OUT\n"
    "Loads TRACK as the desktop tool does and writes its preview (terrain,\n"
    "caption, water and objects; 512 x 560 pixels) to OUT: a PNG when OUT ends\n"
    "in .png, an uncompressed 24-bit BMP when it ends in .bmp, with a file name\n"
    "before the extension. Needs no display.\n"
    "TRACK - reads the track from standard input; OUT - writes the PNG to\n"
    "standard output (not to a terminal).\n"
    "Nothing is written when TRACK is refused; OUT is replaced whole or, when\n"
    "writing fails, left as it was.\n";

enum class OutputFormat { kNone, kPng, kBmp };

constexpr std::size_t kExtensionLength = 4;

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
    return pathtext::file_part(path, style).size() > kExtensionLength;
}

}  // namespace

int run_render(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const CommandArguments parsed = parse_command_arguments(args, false);
    if (parsed.help && parsed.problem.empty()) {
        out << kRenderUsage;
        return kExitOk;
    }
    if (!parsed.problem.empty()) {
        return usage_error(err, "render", parsed.problem);
    }
    if (parsed.positional.size() < 2) {
        return usage_error(
            err, "render",
            parsed.positional.empty() ? "TRACK and OUT are missing" : "OUT is missing");
    }
    if (parsed.positional.size() > 2) {
        return usage_error(err, "render", "one TRACK and one OUT only");
    }
    const std::string& track = parsed.positional[0];
    const std::string& target = parsed.positional[1];
    const bool to_stream = target == kStandardStream;
    const OutputFormat format = to_stream ? OutputFormat::kPng : format_of(target);
    if (format == OutputFormat::kNone) {
        return usage_error(err, "render", target + " does not end in .png or .bmp");
    }
    const auto files = platform::make_native_files();
    if (!to_stream && !has_name_before_extension(target, files->path_style())) {
        return usage_error(err, "render", target + " has no file name before its extension");
    }

    if (!output_stream_usable(target, err)) {
        return kExitRefused;
    }
    TrackDocument document;
    if (!load_valid_track(document, track, err)) {
        return kExitRefused;
    }

    // Only the caption needs the window system's fonts; it draws without a
    // display.
    const auto text = platform::open_caption_text();
    preview::NoTextDrawer no_text;
    preview::Preview preview;
    preview::render_track(document, preview,
                          text ? *text : static_cast<preview::TextDrawer&>(no_text),
                          [](const preview::Image*) {});
    if (!preview.base_image) {
        err << "Problem: the preview of " << track << " could not be made\n";
        return kExitRefused;
    }

    std::vector<std::uint8_t> encoded;
    if (format == OutputFormat::kPng) {
        platform::EncodedPng png = platform::encode_png(*preview.base_image);
        if (!png.ok) {
            err << "Problem: " << target << " not written: " << png.error << '\n';
            return kExitRefused;
        }
        encoded = std::move(png.bytes);
    } else {
        encoded = encode_bmp24(*preview.base_image);
    }
    if (to_stream) {
        return write_to_standard_output(encoded, err) ? kExitOk : kExitRefused;
    }
    const FileResult written = files->replace_file(target, encoded);
    if (written.in_place) {
        err << target << " saved, but not synced: " << written.error << '\n';
        return kExitRefused;
    }
    if (!written.ok) {
        err << "Problem: " << target << " not written: " << written.error << '\n';
        return kExitRefused;
    }
    return kExitOk;
}

}  // namespace rb::cli
