// ringblocker-cli render TRACK OUT: the preview as it stands right after a load.
#include <ostream>

#include "clisupport.h"

namespace rb::cli {

int run_render(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "render: not available yet\n";
    return kExitUsage;
}

}  // namespace rb::cli
