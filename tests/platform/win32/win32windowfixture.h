// A shown main window with its five controls, made as the shell makes
// them, and what the window tests do with it: input through SendInput
// (the system's own queue, as a user's input comes), polls until the
// window is quiet, and the pixels a control shows read back from its
// device context. Wine's pointer starts at the screen centre, so tests
// place it themselves.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/win32/win32shellplatform.h"

namespace rb::platform::win32::testing {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Polls until nothing has been pending for a while; the events polled
    // that the shell acts on (close requests, control, key and drop events).
    std::vector<shell::PolledEvent> settle();

    HWND control(int number) const { return platform.control(number); }
    // A point of a control (or of the main window's client area) on screen.
    static POINT on_screen(HWND window, int x, int y);

    // The pointer moved to a screen point, and button presses there.
    static void move_to(POINT at);
    static void mouse(DWORD flags);
    static void click(POINT at);
    // A key pressed and released, with modifiers held around it.
    static void key(WORD vk, std::vector<WORD> held = {});

    // The pixels the window shows, 0x00RRGGBB, rows top-down.
    static std::vector<std::uint32_t> shown_pixels(HWND window, int width, int height);
    static std::uint32_t face_colour();

    Win32ShellPlatform platform;
    HWND main = nullptr;
};

}  // namespace rb::platform::win32::testing
