#include "fuzzsession.h"

#include <cstdlib>
#include <string>

#include "preview/pointertracker.h"

namespace rb::fuzzing {

namespace {
// Two bytes a point: each 0..255 scaled onto the preview control and a
// little around it, so clicks land on, beside and off the map.
constexpr int kPointBytes = 2;
constexpr int kPointScale = 2;
constexpr int kPointShift = -2;

class NullView final : public preview::PreviewView {
public:
    void show_image(const preview::Image*) override {}
    void show_change(const preview::Image&, const preview::PixelRect&) override {}
    void set_coordinate_text(std::string_view) override {}
};
}  // namespace

bool FuzzSession::load(std::span<const std::uint8_t> bytes, const char* name, bool render) {
    const std::string path = std::string("/fuzz/") + name + ".trk";
    files_.files[path].bytes.assign(bytes.begin(), bytes.end());
    document_.load_path(path, files_, log_);
    const bool invalid = document_.validate(log_);
    if (!invalid && render) {
        preview::render_track(document_, preview_, text_, [](const preview::Image*) {});
    }
    return invalid;
}

void FuzzSession::place(std::span<const std::uint8_t> points) {
    NullView view;
    for (std::size_t i = 0; i + kPointBytes <= points.size(); i += kPointBytes) {
        const int x = points[i] * kPointScale + kPointShift + preview::kPreviewControlX;
        const int y = points[i + 1] * kPointScale + kPointShift + preview::kPreviewControlY;
        preview::pointer_tracking_step(x, y, preview_, view);
        preview::place_round_office_block(preview_, document_, log_);
    }
}

void FuzzSession::save() {
    check_save();
    // The messages of this input are not read again. Dropping them keeps a
    // run's allocations and frees in balance: libFuzzer runs every input
    // that ends with more allocations than frees a second time and then
    // scans the whole heap for leaks, which tripled the cost of a run.
    log_.messages.clear();
}

void FuzzSession::check_save() {
    const std::size_t length = document_.document_length();
    const bool written = document_.save_to("/fuzz/out.trk", files_, log_).ok;
    // Nothing is saved while no load has read a file; anything else saves.
    if (written != document_.has_track()) {
        std::abort();
    }
    if (!written) {
        return;
    }
    const auto& saved = files_.files["/fuzz/out.trk"].bytes;
    if (saved.size() != length ||
        !std::equal(saved.begin(), saved.end(), document_.buffer().begin())) {
        std::abort();
    }
}

}  // namespace rb::fuzzing
