// Pointer tracking and placement: the red disk of the placement radius
// follows the pointer over the map on a copy of the base image, and a left
// click keeps the disk as a mark and inserts a round office block there.
#pragma once

#include "preview.h"
#include "previewview.h"
#include "track/messagesink.h"
#include "track/trackdocument.h"

namespace rb::preview {

// The preview control's top-left corner in the main window's client area.
inline constexpr int kPreviewControlX = 10;
inline constexpr int kPreviewControlY = 10;

// One step, run in every loop iteration after the event was handled.
// client_x and client_y are the pointer's client-area position, -1 for a
// coordinate outside the client area.
void pointer_tracking_step(int client_x, int client_y, Preview& preview, PreviewView& view);

// The base image was changed or replaced by someone else (a renderer): the
// next tracking step copies it whole.
void forget_display_state(Preview& preview);

// A left click on the preview: places a round office block at the tracked
// position when the last step found the pointer over the map and the
// document accepts it; the disk then stays in the base image as the mark.
// Returns whether a block was placed.
bool place_round_office_block(Preview& preview, TrackDocument& document, MessageSink& log);

// A left press at preview pixel (px, py): places a round office block there
// when the pixel lies on the map and the document accepts it, keeps its
// disk in the base image as the mark and records it for undo (dropping
// what could have been redone). The display follows: at once when it shows
// no disk, with the next tracking step otherwise. Returns whether a block
// was placed.
bool place_round_office_block_at(Preview& preview, TrackDocument& document, int px, int py,
                                 MessageSink& log, PreviewView* view = nullptr);

// A new history: the base image as rendered now is the loaded image, and
// no block is placed yet. Run after each load that was drawn.
void start_history(Preview& preview);

// Takes back the last block still in place: the document's bytes and the
// base image's pixels become exactly those before it was placed (the mark's
// square comes back from the loaded image, and the marks still in place
// that overlap it are drawn again). False when there is nothing to undo.
bool undo_placement(Preview& preview, TrackDocument& document, PreviewView* view);

// Puts back the block undone last: bytes and pixels become those after it
// was placed. False when there is nothing to redo.
bool redo_placement(Preview& preview, TrackDocument& document, MessageSink& log, PreviewView* view);

}  // namespace rb::preview
