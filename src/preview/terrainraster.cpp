// The terrain raster: the preview bitmap built in the work area from the
// template and the run pairs, the base image made from it, the caption.
// Never reads past the document nor writes past the bitmap.
#include <algorithm>

#include "bitmaptemplate.h"
#include "bmpimage.h"
#include "pointertracker.h"
#include "renderers.h"
#include "rundecoder.h"
#include "track/tracklayout.h"

namespace rb::preview {

namespace {

constexpr int kCaptionX = 30;
constexpr int kCaptionY = 530;
constexpr Colour kCaptionText{255, 255, 255};
constexpr Colour kCaptionBackground{0, 100, 150};

}  // namespace

void render_terrain(TrackDocument& document, Preview& preview, TextDrawer& text,
                    const ShowImage& show) {
    // The base image is replaced: pointer tracking must copy it whole.
    forget_display_state(preview);
    const std::span<std::uint8_t> work_area = document.preview_work_area();
    if (work_area.size() < kPreviewBitmapSize) {
        preview.base_image.reset();
        show(nullptr);
        return;
    }
    const std::span<std::uint8_t> bitmap = work_area.first(kPreviewBitmapSize);

    // The template, widened to the full pixel array of background bytes.
    const auto& bmp_template = bitmap_template();
    std::copy(bmp_template.begin(), bmp_template.end(), bitmap.begin());
    std::fill(bitmap.begin() + kBitmapPixelDataOffset, bitmap.end(), kBackgroundIndex);

    // The blank image made here is never shown: the decoded one replaces it
    // below from the same headers. So only whether it can be made matters.
    if (!is_convertible_bmp(bitmap)) {
        preview.base_image.reset();
        // The image the control showed is gone: it must not keep it.
        show(nullptr);
        return;
    }

    // The runs are read from the track alone, never from the work area.
    const std::span<const std::uint8_t> doc = document.document();
    const std::span<const std::uint8_t> track =
        doc.first(std::min(doc.size(), layout::kMaxDocumentLength));
    decode_runs(track, bitmap.subspan(kBitmapPixelDataOffset + kMapPixelsOffset, kMapPixels),
                terrain_palette_map());

    // After a failure no base image exists.
    if (replace_with_bmp(preview.base_image, bitmap)) {
        show(&*preview.base_image);
        const std::string caption = track_caption(document.loaded_path(), document.path_style());
        // An empty caption draws nothing.
        if (!caption.empty()) {
            text.draw_text(*preview.base_image, kCaptionX, kCaptionY, caption, kCaptionText,
                           kCaptionBackground);
        }
    }
    show(preview.base_image ? &*preview.base_image : nullptr);
}

}  // namespace rb::preview
