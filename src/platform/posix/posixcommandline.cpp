// On Linux an argument is the bytes the program was given, unchanged: a
// file name that is not UTF-8 still names its own file.
#include "platform/commandline.h"

namespace rb::platform {

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    if (argc < 1) {
        return {};
    }
    return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace rb::platform
