// ringblocker-cli info --json: one JSON object per track on a line of its
// own, in the order of the tracks, worked in parallel.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace rb::cli {

// Exit status 0 when every track loads, 1 when any does not (its object
// says why, and so does err, naming it).
int run_info_json(const std::vector<std::string>& tracks, unsigned jobs, std::ostream& out,
                  std::ostream& err);

}  // namespace rb::cli
