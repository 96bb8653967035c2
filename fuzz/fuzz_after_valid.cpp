// Fuzz target: a valid track is loaded and rendered first, then the input
// as a second file, then clicks: a refused file leaves the positions of the
// first track in place, and no placement may use them on the refused bytes.
#include <cstddef>
#include <cstdint>

#include "fuzzsession.h"
#include "support/trackbuilder.h"

namespace {
constexpr std::size_t kMaxClickBytes = 8;

std::vector<std::uint8_t> first_track() {
    rb::testing::TrackBuilder b;
    b.runs = {{2, 4095}, {5, 4095}, {3, 2000}};
    b.scale_divisor = 40;
    b.water_level = 120;
    b.objects = {{17, 400, 400, 10}, {13, 600, 300, 0}, {10, 100, 900, 0}, {1, 512, 512, 30}};
    b.info_section.assign(3000, 0x5C);  // a long tail, longer than most inputs
    return b.build();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::uint8_t> valid = first_track();
    static rb::fuzzing::FuzzSession* session = nullptr;
    // The first track's preview is rendered once; later runs reload its
    // bytes only, which leaves the same positions and a preview on screen.
    const bool first_run = session == nullptr;
    if (first_run) {
        session = new rb::fuzzing::FuzzSession();
    }
    session->load(valid, "first", first_run);
    const std::span<const std::uint8_t> input(data, size);
    session->load(input, "second");
    session->place(input.first(std::min(size, kMaxClickBytes)));
    session->save();
    return 0;
}
