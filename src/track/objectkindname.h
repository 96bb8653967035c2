// The names of the object kinds the preview draws or the tool writes, as
// machine-readable output spells them; other kinds have no name.
#pragma once

#include <cstdint>
#include <string_view>

#include "objectrecord.h"

namespace rb {

// "" for a kind without a name.
constexpr std::string_view object_kind_name(std::uint8_t kind) {
    switch (kind) {
        case object_kind::kMainRoad:
            return "main_road";
        case object_kind::kRedRoad:
            return "red_road";
        case object_kind::kYellowRoad:
            return "yellow_road";
        case object_kind::kMarker:
            return "marker";
        case object_kind::kDot:
            return "dot";
        case object_kind::kOfficeBlock:
            return "office_block";
        case object_kind::kBuilding:
            return "building";
        case object_kind::kHall:
            return "hall";
        case object_kind::kTrack:
            return "track";
        default:
            return "";
    }
}

}  // namespace rb
