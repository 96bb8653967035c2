// What both fuzz targets do with one input: the desktop tool's road through
// a track file, from memory: load through the file interface, validate,
// render a valid track, place blocks at points taken from the input, save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "preview/preview.h"
#include "preview/renderers.h"
#include "preview/textdrawer.h"
#include "support/scriptedplatform.h"
#include "track/trackdocument.h"

namespace rb::fuzzing {

class FuzzSession {
public:
    // Loads bytes as the file "/fuzz/<name>.trk", validates, and renders
    // when valid and render is set; returns the invalid-document flag.
    bool load(std::span<const std::uint8_t> bytes, const char* name, bool render = true);
    // Places a block at each (px, py) pair read from points, as clicks at
    // those pixels would.
    void place(std::span<const std::uint8_t> points);
    // Saves into memory and checks the saved bytes are the document.
    void save();

private:
    void check_save();

    TrackDocument document_;
    preview::Preview preview_;
    preview::NoTextDrawer text_;
    testing::MemoryFiles files_;
    testing::RecordingSink log_;
};

}  // namespace rb::fuzzing
