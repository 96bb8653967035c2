/*
 * Steps a button index around a ring of count entries.
 */
#include "focuscycle.h"

namespace rb::shell {

std::optional<std::size_t> next_focus(std::optional<std::size_t> focused, std::size_t count,
                                      bool forward) {
    if (count == 0) {
        return std::nullopt;
    }
    if (!focused || *focused >= count) {
        return forward ? 0 : count - 1;
    }
    // Adding count first avoids unsigned wrap-around: from 0 of 3, backward gives 2.
    return forward ? (*focused + 1) % count : (*focused + count - 1) % count;
}

}  // namespace rb::shell
