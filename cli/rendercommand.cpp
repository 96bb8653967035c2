// ringblocker-cli render TRACK OUT: the preview as it stands right after a
// load (terrain, caption, water, objects), written as PNG or BMP.
#include <ostream>

#include "bmpencoder.h"
#include "clisupport.h"
#include "platform/guisession.h"
#include "platform/imagefilewriter.h"
#include "platform/qttextdrawer.h"
#include "platform/safefile.h"
#include "preview/preview.h"
#include "preview/renderers.h"
#include "track/pathtext.h"

namespace rb::cli {

namespace {

const char* const kRenderUsage =
    "usage: ringblocker-cli render TRACK OUT\n"
    "Loads TRACK as the desktop tool does and writes its preview (terrain,\n"
    "caption, water and objects; 512 x 560 pixels) to OUT: a PNG when OUT ends\n"
    "in .png, an uncompressed 24-bit BMP when it ends in .bmp. Needs no display.\n"
    "Nothing is written when TRACK is refused; OUT is replaced whole or, when\n"
    "writing fails, left as it was.\n";

enum class OutputFormat { kNone, kPng, kBmp };

constexpr std::size_t kExtensionLength = 4;

OutputFormat format_of(const std::string& path) {
    const std::string extension = pathtext::lower_ascii(pathtext::right(path, kExtensionLength));
    if (path.size() <= kExtensionLength) {
        return OutputFormat::kNone;  // an extension with no name before it
    }
    if (extension == ".png") {
        return OutputFormat::kPng;
    }
    if (extension == ".bmp") {
        return OutputFormat::kBmp;
    }
    return OutputFormat::kNone;
}

}  // namespace

int run_render(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kRenderUsage;
        return kExitOk;
    }
    if (args.size() != 2) {
        err << kRenderUsage;
        return kExitUsage;
    }
    const std::string& track = args[0];
    const std::string& target = args[1];
    const OutputFormat format = format_of(target);
    if (format == OutputFormat::kNone) {
        err << "Problem: " << target << " does not end in .png or .bmp\n" << kRenderUsage;
        return kExitUsage;
    }

    TrackDocument document;
    if (!load_valid_track(document, track, err)) {
        return kExitRefused;
    }

    // Only the caption needs Qt's GUI side; on the offscreen platform it
    // runs without a display.
    platform::GuiSession gui;
    platform::QtTextDrawer text(gui.vertical_dpi());
    preview::Preview preview;
    preview::render_track(document, preview, text, [](const preview::Image*) {});
    if (!preview.base_image) {
        err << "Problem: the preview of " << track << " could not be made\n";
        return kExitRefused;
    }

    const platform::WriteResult written =
        format == OutputFormat::kPng
            ? platform::write_png_file(*preview.base_image, target)
            : platform::write_bytes_file(encode_bmp24(*preview.base_image), target);
    if (!written.ok) {
        err << "Problem: " << target << " not written: " << written.error << '\n';
        return kExitRefused;
    }
    return kExitOk;
}

}  // namespace rb::cli
