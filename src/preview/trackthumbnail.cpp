/*
 * Turns a track's bytes into a thumbnail by sending them through the path-based loader and the
 * preview renderer. The bytes are wrapped as a FileAccess, a local TrackDocument is loaded from it
 * and validated, and the base image rendered from that document is scaled to the asked size. A
 * stage that fails ends the call with an empty result, so the later ones never see a half-loaded
 * track.
 */
#include "trackthumbnail.h"

#include <algorithm>
#include <memory>
#include <string>

#include "preview.h"
#include "renderers.h"
#include "track/memoryfile.h"
#include "track/messagesink.h"
#include "track/trackdocument.h"
#include "track/tracklayout.h"

namespace rb::preview {

namespace {

// Ties the header's literal 1'000'001 to the layout's limit: changing one without the other stops
// the build.
static_assert(kThumbnailReadLimit == layout::kMaxDocumentLength + 1);

// The bytes as the one file there is, under any name; nothing is written.
class BytesAsFiles final : public FileAccess {
public:
    BytesAsFiles(std::span<const std::uint8_t> bytes, PathStyle style)
        : bytes_(bytes), style_(style) {}
    OpenedFile open_for_reading(const std::string&) override {
        OpenedFile opened;
        opened.file = std::make_unique<MemoryFile>(bytes_);
        return opened;
    }
    FileResult replace_file(const std::string&, std::span<const std::uint8_t>) override {
        return {false, "a thumbnail writes no file", false};
    }
    PathStyle path_style() const override { return style_; }

private:
    // A view, not a copy: the caller's bytes must outlive this object.
    std::span<const std::uint8_t> bytes_;
    PathStyle style_;
};

class QuietSink final : public MessageSink {
public:
    void add_message(std::string_view) override {}
};

}  // namespace

std::optional<ThumbnailImage> thumbnail_of_track_bytes(std::span<const std::uint8_t> bytes,
                                                       std::string_view name, PathStyle style,
                                                       int size, TextDrawer& text) {
    BytesAsFiles files(bytes, style);
    QuietSink quiet;
    TrackDocument document;
    // An empty name would be a load that names no file; ".trk" gives the
    // empty caption.
    const std::string path = name.empty() ? std::string(".trk") : std::string(name);
    document.load_path(path, files, quiet);
    // validate runs only after a completed read, and a true result from it refuses the track.
    if (document.last_load() != TrackDocument::LoadOutcome::kRead || document.validate(quiet)) {
        return std::nullopt;
    }
    Preview preview;
    render_track(document, preview, text, [](const Image*) {});
    if (!preview.base_image) {
        return std::nullopt;
    }
    return make_thumbnail(*preview.base_image, size);
}

}  // namespace rb::preview
