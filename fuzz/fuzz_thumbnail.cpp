// Fuzz target: the thumbnail handler's entry point, bytes as a stream gives
// them to pixels. Any input must give a thumbnail or none, inside its
// buffers; a thumbnail is always the size asked for, opaque where the image
// is and transparent around it. The first byte picks the size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "preview/textdrawer.h"
#include "preview/trackthumbnail.h"

namespace {

constexpr int kSizes[] = {16, 96, 256, 1024};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > rb::preview::kThumbnailReadLimit) {
        return 0;  // a handler reads no more
    }
    const std::span<const std::uint8_t> input(data, size);
    const int side = kSizes[size == 0 ? 0 : data[0] % std::size(kSizes)];
    rb::preview::NoTextDrawer no_text;
    const auto thumbnail = rb::preview::thumbnail_of_track_bytes(
        input, "input.trk", rb::PathStyle::kPosix, side, no_text);
    if (thumbnail) {
        const auto expected = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
        if (thumbnail->width != side || thumbnail->height != side ||
            thumbnail->pixels.size() != expected) {
            std::abort();
        }
        for (const std::uint32_t pixel : thumbnail->pixels) {
            const std::uint32_t alpha = pixel >> 24;
            if ((alpha != 0 && alpha != 0xFF) || (alpha == 0 && pixel != 0)) {
                std::abort();
            }
        }
    }
    return 0;
}
