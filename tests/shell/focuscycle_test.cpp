// Where Tab and Shift+Tab move the focus among the push buttons.
#include "shell/focuscycle.h"

#include <gtest/gtest.h>

#include <vector>

namespace rb::shell {
namespace {

TEST(FocusCycle, WrapsBothWaysAndStartsAtAnEndFromNoButton) {
    struct Case {
        std::optional<std::size_t> focused;
        std::size_t count;
        bool forward;
        std::optional<std::size_t> expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 2, true, 0},   // Tab from no focus: the first (load)
        {std::nullopt, 2, false, 1},  // Shift+Tab from no focus: the last (save)
        {0, 2, true, 1},
        {1, 2, true, 0},  // wraps from the last to the first
        {1, 2, false, 0},
        {0, 2, false, 1},  // wraps from the first to the last
        {0, 1, true, 0},
        {0, 1, false, 0},
        {5, 2, true, 0},  // an index that is no button counts as none
        {5, 2, false, 1},
        {1, 3, true, 2},
        {1, 3, false, 0},
        {std::nullopt, 0, true, std::nullopt},
        {std::nullopt, 0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(next_focus(c.focused, c.count, c.forward), c.expected)
            << "focused " << (c.focused ? static_cast<int>(*c.focused) : -1) << " of " << c.count
            << (c.forward ? " forward" : " backward");
    }
}

}  // namespace
}  // namespace rb::shell
