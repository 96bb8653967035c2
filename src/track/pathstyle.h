// How a file system spells its paths: on Linux only a slash separates
// folders and every other byte, a backslash or a double quote too, belongs
// to a name; on Windows slash and backslash both separate, and a double
// quote cannot be part of a name.
#pragma once

namespace rb {

enum class PathStyle { kPosix, kWindows };

}  // namespace rb
