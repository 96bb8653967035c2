// The three renderers that draw a validated track into the base image, in
// this order after every load that passes validation. Each shows the base
// image through `show` when it is done (the terrain raster also in between),
// and none reads outside the document or writes outside its images and the
// preview work area, whatever the track says.
#pragma once

#include <string>
#include <string_view>

#include "linewalk.h"
#include "preview.h"
#include "textdrawer.h"
#include "track/trackdocument.h"

namespace rb::preview {

// Builds the preview bitmap in the document's preview work area from the
// run pairs, makes the base image from it and draws the caption (the file
// part of the loaded path without its last four characters).
void render_terrain(TrackDocument& document, Preview& preview, TextDrawer& text,
                    const ShowImage& show);

// Fills the 8 x 8 box of every height-grid cell below the water level.
void render_water(const TrackDocument& document, Preview& preview, const ShowImage& show);

// Savings of the object overlay. Each keeps every pixel as it would be
// without it; they are switched off only to check exactly that and to
// measure what they save.
struct ObjectOverlayOptions {
    // A figure already drawn in the same colour earlier in the pass, with
    // nothing drawn since that can change a pixel of that colour, is not
    // drawn again.
    bool skip_repeated_figures = true;
    // A pass-3 fill whose seed an earlier pass-3 fill painted is not run:
    // it would repaint pixels that already hold the fill colour.
    bool skip_painted_seeds = true;
    // How the outlines' lines are walked (linewalk.h).
    LineSavings lines;
};

// Draws the objects in their five passes and sets the placement radius
// (left unchanged, with only passes 1 and 2 drawn, for a scale divisor of 0).
void render_objects(const TrackDocument& document, Preview& preview, const ShowImage& show,
                    const ObjectOverlayOptions& options = {});

// The track caption of a loaded path: its file part (as the path's style
// spells folders) without the last four characters (UTF-8 characters);
// empty for four characters or fewer.
std::string track_caption(std::string_view loaded_path, PathStyle style);

// All three in order: what a load that passed validation shows.
void render_track(TrackDocument& document, Preview& preview, TextDrawer& text,
                  const ShowImage& show, const ObjectOverlayOptions& options = {});

}  // namespace rb::preview
