// Checks that the bytes of a document are a track of the expected format
// whose sections all fit inside the document, and derives the positions of
// those sections. An object count with bit 15 set passes as a table with no
// records; an info offset before the tail passes too (it only has to lie
// inside the document). Reads only inside the given span.
#pragma once

#include <cstdint>
#include <span>

#include "derivedpositions.h"

namespace rb {

enum class TrackVerdict {
    kValid,
    kWrongVersion,  // format version is not 261 or the tag is not "KV"
    kDamaged,       // right version and tag, but the sections do not fit
};

struct TrackValidation {
    TrackVerdict verdict = TrackVerdict::kWrongVersion;
    DerivedPositions positions;  // meaningful only when verdict is kValid
};

TrackValidation validate_track(std::span<const std::uint8_t> document);

}  // namespace rb
