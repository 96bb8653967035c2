// The three renderers that draw a validated track into the base image, in
// this order after every load that passes validation. Each shows the base
// image through `show` when it is done (the terrain raster also in between),
// and none reads outside the document or writes outside its images and the
// preview work area, whatever the track says.
#pragma once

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

// Draws the objects in their five passes and sets the placement radius.
void render_objects(const TrackDocument& document, Preview& preview, const ShowImage& show);

// All three in order: what a load that passed validation shows.
void render_track(TrackDocument& document, Preview& preview, TextDrawer& text,
                  const ShowImage& show);

}  // namespace rb::preview
