// Where Tab and Shift+Tab move the keyboard focus among the push buttons,
// in their creation order: forward to the next, wrapping from the last to
// the first; backward to the previous, wrapping from the first to the
// last. From no button (none has the focus, or something that is not a
// button), Tab goes to the first and Shift+Tab to the last. Both backends
// move the focus where this says.
#pragma once

#include <cstddef>
#include <optional>

namespace rb::shell {

// The index of the button that gets the focus; none when there are no
// buttons. focused: the index of the button that has it, if any.
std::optional<std::size_t> next_focus(std::optional<std::size_t> focused, std::size_t count,
                                      bool forward);

}  // namespace rb::shell
