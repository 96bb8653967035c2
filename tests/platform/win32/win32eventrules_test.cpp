// How window traffic becomes event numbers: the number reported for
// traffic that gave no event.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "platform/win32/win32eventqueue.h"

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

}  // namespace
}  // namespace rb::platform::win32
