// How the status log fits its display: one line per message, never
// wrapped, the newest on the bottom line with as many older ones above it
// as the display's height holds (six at the default font). A line wider
// than the display is cut at a character boundary and ends in "…". The
// widths are the window system's, measured in the display's own font.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace rb::shell {

inline constexpr std::string_view kEllipsis = "…";

// The display's font: the width of a one-line text and the height of a
// line, in pixels.
struct TextMeasure {
    std::function<int(std::string_view)> width;
    int line_height = 1;
};

// The line as it fits width: whole when it does, else its longest prefix
// of whole characters that fits with the ellipsis behind it (the ellipsis
// alone when not even one character does).
std::string cut_to_width(std::string_view line, const TextMeasure& measure, int width);

// The display text for the lines (oldest first): the newest that fit the
// height, at least the newest, each cut to width, each ended by CR LF.
std::string fit_log(std::span<const std::string> lines, const TextMeasure& measure, int width,
                    int height);

}  // namespace rb::shell
