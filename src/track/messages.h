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
inline constexpr std::string_view kNoTrack = "Problem: kein Track geladen";

inline std::string saved(std::string_view file_part) {
    return std::string(file_part) + " gespeichert";
}

inline std::string not_saved(std::string_view file_part) {
    return "Problem: " + std::string(file_part) + " nicht gespeichert";
}

}  // namespace rb::messages
