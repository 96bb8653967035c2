// The caption font's size, as both backends make it: 12 points at 96 dpi,
// a character height (the em height, not the cell height) of 16 pixels,
// whatever the screen's density. The caption is part of the image, which is
// the same on every machine and in every render; at the screen's own
// density it would grow (20 pixels at 120 dpi) and at 192 dpi fall below
// the image. Pure arithmetic.
#pragma once

namespace rb::platform {

inline constexpr int kCaptionPoints = 12;
inline constexpr int kPointsPerInch = 72;
// The density taken for a screen that does not tell, or tells nonsense.
inline constexpr int kDefaultDpi = 96;
inline constexpr int kMaxSensibleDpi = 10'000;

// round(12 x dpi / 72), halves away from zero; at least 1 pixel.
constexpr int caption_character_height(int vertical_dpi) {
    // In integers: (2 x 12 x dpi + 72) / 144 for dpi >= 0.
    const long long twice = 2LL * kCaptionPoints * vertical_dpi;
    const long long rounded = (twice + kPointsPerInch) / (2LL * kPointsPerInch);
    return rounded < 1 ? 1 : static_cast<int>(rounded);
}

static_assert(caption_character_height(96) == 16);

// The density the caption is drawn for, on every system.
inline constexpr int kCaptionDpi = kDefaultDpi;
inline constexpr int kCaptionCharacterHeight = caption_character_height(kCaptionDpi);

}  // namespace rb::platform
