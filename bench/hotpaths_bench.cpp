// Each hot path beside the floor it cannot beat, measured in the same run:
// tools/bench.sh prints the ratios.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "benchtracks.h"
#include "heavytracks.h"
#include "preview/pngencoder.h"
#include "preview/pointertracker.h"
#include "preview/renderers.h"
#include "preview/thumbnailscale.h"
#include "sampletrack.h"
#include "support/scriptedplatform.h"
#include "track/trackdocument.h"

namespace {

using rb::preview::Image;
using rb::preview::Preview;

constexpr std::size_t kImageBytes = 512 * 560 * 4;
constexpr std::size_t kTailBytes = 990'000;
// Insertions a loaded document takes before it nears 1,000,000 bytes.
constexpr int kInsertionsPerLoad = 30;

void show_nothing(const Image*) {}

// Floor: one memcpy of the preview image.
void BM_FloorImageMemcpy(benchmark::State& state) {
    std::vector<std::uint8_t> from(kImageBytes, 7), to(kImageBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kImageBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloorImageMemcpy);

// Floor: one memmove of the tail that an insertion moves.
void BM_FloorTailMemmove(benchmark::State& state) {
    std::vector<std::uint8_t> buffer(kTailBytes + 168 + 64, 3);
    for (auto _ : state) {
        std::memmove(buffer.data() + 168, buffer.data(), kTailBytes);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloorTailMemmove);

// The hover step: the display image made the base image with the disk on
// it. A moving pointer changes only what lies in one of the old and the new
// disk; after a new render (forget_display_state) the step makes the whole
// copy, each pixel written once.
void hover_steps(benchmark::State& state, bool after_render) {
    Preview preview;
    preview.base_image = Image();
    preview.display_image = Image();
    preview.placement_radius = static_cast<std::int16_t>(state.range(0));
    struct : rb::preview::PreviewView {
        void show_image(const Image*) override {}
        void show_change(const Image&, const rb::preview::PixelRect&) override {}
        void set_coordinate_text(std::string_view) override {}
    } view;
    int x = 0;
    for (auto _ : state) {
        if (after_render) {
            rb::preview::forget_display_state(preview);
        }
        rb::preview::pointer_tracking_step(60 + (x++ & 255), 200, preview, view);
        benchmark::DoNotOptimize(preview.display_image->pixels().data());
    }
}
void BM_HoverStep(benchmark::State& state) {
    hover_steps(state, false);
}
void BM_HoverStepAfterRender(benchmark::State& state) {
    hover_steps(state, true);
}
BENCHMARK(BM_HoverStep)->Arg(17)->Arg(88)->Arg(4400);
BENCHMARK(BM_HoverStepAfterRender)->Arg(17)->Arg(4400);

void BM_InsertRoundOfficeBlock(benchmark::State& state) {
    rb::testing::MemoryFiles files;
    rb::testing::RecordingSink log;
    files.files["/bench.trk"].bytes = rb::bench::track_with_tail(kTailBytes);
    rb::TrackDocument document;
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            document.load_path("/bench.trk", files, log);
            document.validate(log);
            left = kInsertionsPerLoad;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(document.insert_round_office_block(100, 100, log));
        --left;
    }
}
BENCHMARK(BM_InsertRoundOfficeBlock);

// Undo of one placed block among 1,000 marks of radius 55 scattered over the
// map: the mark's square comes back from the image as loaded, and the marks
// that overlap it are drawn again. When all are undone, they are redone
// outside the timing.
void BM_UndoAmongManyMarks(benchmark::State& state) {
    constexpr int kMarks = 1'000;
    rb::testing::MemoryFiles files;
    rb::testing::RecordingSink log;
    files.files["/bench.trk"].bytes = rb::bench::track_with_tail(1'000);
    rb::TrackDocument document;
    if (!document.load_whole("/bench.trk", files, log)) {
        state.SkipWithError("the track does not load");
        return;
    }
    Preview preview;
    preview.base_image = Image();
    preview.placement_radius = 55;
    rb::preview::start_history(preview);
    std::uint32_t seed = 12345;
    for (int i = 0; i < kMarks; ++i) {
        seed = seed * 1'103'515'245u + 12'345u;
        const int x = 1 + static_cast<int>((seed >> 8) % 511);
        seed = seed * 1'103'515'245u + 12'345u;
        const int y = 1 + static_cast<int>((seed >> 8) % 511);
        if (!rb::preview::place_round_office_block_at(preview, document, x, y, log)) {
            state.SkipWithError("a block was refused");
            return;
        }
    }
    for (auto _ : state) {
        if (preview.marks_in_place == 0) {
            state.PauseTiming();
            while (rb::preview::redo_placement(preview, document, log, nullptr)) {
            }
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(rb::preview::undo_placement(preview, document, nullptr));
        benchmark::DoNotOptimize(preview.base_image->pixels().data());
    }
}
BENCHMARK(BM_UndoAmongManyMarks);

// Loading from memory and the full render (no text).
void load_and_render(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    rb::testing::MemoryFiles files;
    rb::testing::RecordingSink log;
    files.files["/bench.trk"].bytes = bytes;
    rb::TrackDocument document;
    Preview preview;
    rb::preview::NoTextDrawer text;
    for (auto _ : state) {
        document.load_path("/bench.trk", files, log);
        if (document.validate(log)) {
            state.SkipWithError("the track does not load");
            break;
        }
        rb::preview::render_track(document, preview, text, show_nothing);
        benchmark::DoNotOptimize(preview.base_image->pixels().data());
    }
}

void BM_RenderBuildingsOneSpot(benchmark::State& state) {
    static const auto track = rb::bench::buildings_on_one_spot();
    load_and_render(state, track);
}
BENCHMARK(BM_RenderBuildingsOneSpot)->Unit(benchmark::kMillisecond);

void BM_RenderBuildingsRandom(benchmark::State& state) {
    static const auto track = rb::bench::buildings_at_random();
    load_and_render(state, track);
}
BENCHMARK(BM_RenderBuildingsRandom)->Unit(benchmark::kMillisecond);

// A sample track's preview of each style as a thumbnail batch sees it (no
// caption).
Image sample_preview_of(rb::samplegen::SampleStyle style) {
    {
        rb::testing::MemoryFiles files;
        rb::testing::RecordingSink log;
        files.files["/bench.trk"].bytes = rb::samplegen::make_sample(style, 1000).build();
        rb::TrackDocument document;
        Preview preview;
        rb::preview::NoTextDrawer text;
        document.load_path("/bench.trk", files, log);
        rb::preview::render_track(document, preview, text, show_nothing);
        return preview.base_image.value_or(Image());
    }
}

const Image& sample_preview(std::int64_t style) {
    static const Image images[] = {sample_preview_of(rb::samplegen::SampleStyle::kAlpine),
                                   sample_preview_of(rb::samplegen::SampleStyle::kHarbour),
                                   sample_preview_of(rb::samplegen::SampleStyle::kDesert)};
    return images[style];
}

// The thumbnail's area averages, in the widest vector units and in the
// baseline ones (0 and 1).
void BM_ThumbnailScale(benchmark::State& state) {
    const auto units =
        state.range(0) == 0 ? rb::preview::SumUnits::widest : rb::preview::SumUnits::baseline;
    for (auto _ : state) {
        const auto thumbnail = rb::preview::make_thumbnail(sample_preview(0), 256, units);
        benchmark::DoNotOptimize(thumbnail.pixels.data());
    }
}
BENCHMARK(BM_ThumbnailScale)->Arg(0)->Arg(1);

// The thumbnail's PNG of a sample of each style (0 to 2): the quick
// packing of thumbnails, and zlib's compact one beside it.
void BM_ThumbnailPng(benchmark::State& state) {
    const auto thumbnail = rb::preview::make_thumbnail(sample_preview(state.range(1)), 256);
    const auto packing =
        state.range(0) == 0 ? rb::preview::PngPacking::quick : rb::preview::PngPacking::compact;
    for (auto _ : state) {
        const auto png =
            rb::preview::encode_png_pixels(thumbnail.width, thumbnail.height, thumbnail.pixels,
                                           rb::preview::PngChannels::rgba, packing);
        benchmark::DoNotOptimize(png.bytes.data());
    }
}
BENCHMARK(BM_ThumbnailPng)->Args({0, 0})->Args({0, 1})->Args({0, 2})->Args({1, 0});

// The heaviest tracks: 32,767 distinct figures, every one shown.
void register_heavy_benchmarks() {
    for (const rb::samplegen::HeavyTrack which : rb::samplegen::kHeavyTracks) {
        auto bytes =
            std::make_shared<std::vector<std::uint8_t>>(rb::samplegen::heavy_track(which).build());
        benchmark::RegisterBenchmark(
            (std::string("BM_RenderHeavy/") + rb::samplegen::heavy_track_name(which)).c_str(),
            [bytes](benchmark::State& state) { load_and_render(state, *bytes); })
            ->Unit(benchmark::kMillisecond);
    }
}

void register_sample_benchmarks() {
    const std::filesystem::path samples = RB_SAMPLES_DIR;
    if (!std::filesystem::is_directory(samples)) {
        return;
    }
    for (const auto& entry : std::filesystem::directory_iterator(samples)) {
        if (entry.path().extension() != ".trk") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                                 std::istreambuf_iterator<char>());
        benchmark::RegisterBenchmark(
            ("BM_RenderSample/" + entry.path().stem().string()).c_str(),
            [bytes](benchmark::State& state) { load_and_render(state, *bytes); });
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_sample_benchmarks();
    register_heavy_benchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
