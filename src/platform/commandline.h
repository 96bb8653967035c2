// A program's arguments as our text: on Linux the exact bytes it was given
// (a file name need not be UTF-8), on Windows its UTF-16 arguments as UTF-8.
// Also readies the console for UTF-8 output where the system needs that.
#pragma once

#include <string>
#include <vector>

namespace rb::platform {

// The arguments after the program's name.
std::vector<std::string> command_line_arguments(int argc, char** argv);

}  // namespace rb::platform
