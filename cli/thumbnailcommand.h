// ringblocker-cli thumbnail: the preview scaled to fit a square, as PNG.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace rb::cli {

int run_thumbnail(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace rb::cli
