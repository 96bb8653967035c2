// A page has no command line: the program's name is all emscripten gives.
#include "platform/commandline.h"

namespace rb::platform {

std::vector<std::string> command_line_arguments(int, char**) {
    return {};
}

}  // namespace rb::platform
