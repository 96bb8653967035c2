// How window traffic and pointer moves become event numbers and types:
// the number reported for traffic that gave no event, and the drag rule.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "platform/win32/win32eventqueue.h"
#include "platform/win32/win32imagecontrol.h"

namespace rb::platform::win32 {
namespace {

TEST(Win32EventRules, TrafficNeverReadsAsNothingACloseRequestOrAControlEvent) {
    struct Case {
        unsigned message;
        int expected;
    };
    const std::vector<Case> cases = {
        {WM_PAINT, WM_PAINT},         {WM_MOUSEMOVE, WM_MOUSEMOVE},
        {WM_KEYDOWN, WM_KEYDOWN},     {WM_NULL, kOtherTraffic},  // would read as "nothing pending"
        {WM_CLOSE, kOtherTraffic},                               // 16, the close request's number
        {13100, kOtherTraffic},                                  // the control event's number
        {0x80000000U, kOtherTraffic},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(traffic_event_number(c.message), c.expected) << c.message;
    }
}

TEST(Win32EventRules, ADragBeginsWhenThePointerLeavesTheDragRectangle) {
    struct Case {
        int dx;
        int dy;
        bool drag;
    };
    // SM_CXDRAG 4, SM_CYDRAG 3: that far to either side is no drag yet.
    const std::vector<Case> cases = {
        {0, 0, false}, {4, 0, false}, {-4, 0, false}, {0, 3, false}, {0, -3, false}, {4, 3, false},
        {5, 0, true},  {-5, 0, true}, {0, 4, true},   {0, -4, true}, {5, 4, true},   {-40, 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageControl::beyond_drag_distance(c.dx, c.dy, 4, 3), c.drag)
            << c.dx << ", " << c.dy;
    }
}

}  // namespace
}  // namespace rb::platform::win32
