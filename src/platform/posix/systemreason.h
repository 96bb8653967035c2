// The system's words for an errno value ("No space left on device"), as the
// file layer hands them to its callers. Thread-safe; never fails.
#pragma once

#include <string>
#include <system_error>

namespace rb::platform::posix {

inline std::string system_reason(int error) {
    return std::generic_category().message(error);
}

}  // namespace rb::platform::posix
