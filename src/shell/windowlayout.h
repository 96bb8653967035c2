// The main window and its five controls: numbers, client geometry, texts.
// The shell creates them from these values; the platform layer is told
// them and knows none of them by itself.
#pragma once

#include <array>
#include <string_view>

namespace rb::shell {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    bool operator==(const Rect&) const = default;
};

struct WindowSpec {
    std::string_view title;
    // The outer top-left corner, in screen pixels.
    int screen_x = 0;
    int screen_y = 0;
    // The client area; the frame lies outside it.
    int client_width = 0;
    int client_height = 0;
};

inline constexpr WindowSpec kMainWindow{"Kestrova Ringblocker", 10, 10, 550, 720};

enum class ControlKind { kStaticText, kImage, kPushButton };

struct ControlSpec {
    int number;
    ControlKind kind;
    Rect rect;
    std::string_view text;  // the initial text; empty for the image control
};

inline constexpr int kPreviewControl = 1;
inline constexpr int kLogDisplay = 8;
inline constexpr int kCoordinateDisplay = 9;
inline constexpr int kLoadButton = 11;
inline constexpr int kSaveButton = 13;

// In creation order, which is also the order Tab visits the buttons.
inline constexpr std::array<ControlSpec, 5> kControls{{
    {kLogDisplay, ControlKind::kStaticText, {10, 610, 400, 80}, ""},
    {kCoordinateDisplay, ControlKind::kStaticText, {10, 580, 150, 24}, ""},
    {kPreviewControl, ControlKind::kImage, {10, 10, 512, 560}, ""},
    {kLoadButton, ControlKind::kPushButton, {300, 580, 50, 24}, "load"},
    {kSaveButton, ControlKind::kPushButton, {400, 580, 50, 24}, "save"},
}};

}  // namespace rb::shell
