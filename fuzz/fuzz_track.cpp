// Fuzz target: the input is a track file. Its first bytes also serve as the
// points clicked after the load, so the insertion runs on every track that
// passes validation.
#include <cstddef>
#include <cstdint>

#include "fuzzsession.h"

namespace {
constexpr std::size_t kMaxClickBytes = 8;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static rb::fuzzing::FuzzSession* session = new rb::fuzzing::FuzzSession();
    const std::span<const std::uint8_t> input(data, size);
    session->load(input, "input");
    session->place(input.first(std::min(size, kMaxClickBytes)));
    session->save();
    return 0;
}
