// Small tracks of every section shape, for the fuzzers' seed corpus and
// for trying the tool on corner cases: no terrain runs, no objects, an
// empty tail, the info section at the very end, many runs, every object
// kind, figures at the visibility limits, the scale extremes, the heaviest
// tracks to draw, and a few files that the tool must refuse. Never fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rb::samplegen {

struct ShapeTrack {
    std::string file_name;
    std::vector<std::uint8_t> bytes;
    // Whether the tool is meant to load it (file names of the others start
    // with "refused_").
    bool loads = true;
};

std::vector<ShapeTrack> shape_corpus();

}  // namespace rb::samplegen
