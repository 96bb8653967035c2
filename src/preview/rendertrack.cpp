// The three renderers in the order a load that passed validation runs them.
#include "renderers.h"

namespace rb::preview {

void render_track(TrackDocument& document, Preview& preview, TextDrawer& text,
                  const ShowImage& show, const ObjectOverlayOptions& options) {
    render_terrain(document, preview, text, show);
    render_water(document, preview, show);
    render_objects(document, preview, show, options);
}

}  // namespace rb::preview
