/*
 * Turns log lines into the text of a display of given pixel size. fit_log picks the newest lines
 * by height and passes each through cut_to_width, which searches for the longest prefix using the
 * caller's measure.
 */
#include "logfit.h"

#include <algorithm>
#include <vector>

#include "statuslog.h"
#include "utf8prefix.h"

namespace rb::shell {

std::string cut_to_width(std::string_view line, const TextMeasure& measure, int width) {
    if (measure.width(line) <= width) {
        return std::string(line);
    }
    // Where each character ends: the prefixes that may be kept.
    std::vector<std::size_t> ends;
    // Records byte offsets: "aä" in UTF-8 gives 1 and 3, so no cut falls inside a character.
    for (std::size_t at = 0; at < line.size(); at += utf8_character_length(line.substr(at))) {
        ends.push_back(at + utf8_character_length(line.substr(at)));
    }
    const auto fits = [&](std::size_t characters) {
        const std::size_t bytes = characters == 0 ? 0 : ends[characters - 1];
        return measure.width(std::string(line.substr(0, bytes)) + std::string(kEllipsis)) <= width;
    };
    // The widths grow with the prefix: the longest that fits, by halving.
    std::size_t low = 0;
    std::size_t high = ends.size();
    while (low < high) {
        // Rounding up is needed for the loop to end: with low 3 and high 4, rounding down would
        // test 3 again and leave low unchanged.
        const std::size_t middle = (low + high + 1) / 2;
        if (fits(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    const std::size_t bytes = low == 0 ? 0 : ends[low - 1];
    return std::string(line.substr(0, bytes)) + std::string(kEllipsis);
}

std::string fit_log(std::span<const std::string> lines, const TextMeasure& measure, int width,
                    int height) {
    // Guards the division below against a line height of 0.
    const int line_height = std::max(1, measure.line_height);
    // A height of 100 with lines of 16 gives 6.
    const std::size_t fitting = static_cast<std::size_t>(std::max(1, height / line_height));
    const std::size_t shown = std::min(fitting, lines.size());
    std::string text;
    for (const std::string& line : lines.subspan(lines.size() - shown)) {
        text += cut_to_width(line, measure, width);
        text += StatusLog::kLineEnd;
    }
    return text;
}

}  // namespace rb::shell
