// The texts the track document sends to the status log (UTF-8).
#pragma once

#include <string>
#include <string_view>

namespace rb::messages {

inline constexpr std::string_view kWrongVersion = "Problem: falsche Version";
inline constexpr std::string_view kDamaged = "Problem: Datei beschädigt";
inline constexpr std::string_view kTooLarge = "Problem: Datei zu groß";
inline constexpr std::string_view kUnreadable = "Problem: Datei nicht lesbar";
inline constexpr std::string_view kNoRoom = "Problem: kein Platz mehr";
// The info offset points in front of the end of the object table: a block
// appended there would leave the offset pointing at other bytes.
inline constexpr std::string_view kInfoBeforeObjects = "Problem: Infoteil vor den Objekten";
inline constexpr std::string_view kNoTrack = "Problem: kein Track geladen";
// The save dialog handed back a name that stands for more than one file's
// bytes: nothing is saved rather than a guess.
inline constexpr std::string_view kAmbiguousName = "Problem: Name mehrdeutig, nicht gespeichert";

inline std::string saved(std::string_view file_part) {
    return std::string(file_part) + " gespeichert";
}

inline std::string not_saved(std::string_view file_part) {
    return "Problem: " + std::string(file_part) + " nicht gespeichert";
}

// The file holds the new bytes, but a step after (making its name
// durable) failed, for reason (the system's words).
inline std::string saved_not_synced(std::string_view file_part, std::string_view reason) {
    return "Problem: " + std::string(file_part) +
           " gespeichert, aber nicht gesichert: " + std::string(reason);
}

// The file holds the new bytes, but the old copy they replaced could not
// be removed; reason says where it stays and why.
inline std::string saved_old_copy_left(std::string_view file_part, std::string_view reason) {
    return "Problem: " + std::string(file_part) +
           " gespeichert, alte Kopie nicht entfernt: " + std::string(reason);
}

}  // namespace rb::messages
