#include "previewbatch.h"

#include <ostream>
#include <sstream>

#include "batchjobs.h"
#include "batchoutputs.h"
#include "clisupport.h"
#include "optiontaking.h"
#include "platform/captiontext.h"
#include "platform/nativefiles.h"
#include "previewrender.h"

namespace rb::cli {

namespace {

// One worker's own tools: its files and its caption font.
struct PreviewWorker {
    std::unique_ptr<FileAccess> files = platform::make_native_files();
    std::unique_ptr<preview::TextDrawer> text = platform::open_caption_text();
};

JobReport make_one(const PreviewBatch& batch, const std::string& target, std::size_t i,
                   PreviewWorker& worker) {
    const std::string& track = batch.tracks[i];
    std::ostringstream problems;
    const std::optional<preview::Image> image = load_and_render(track, worker.text.get(), problems);
    if (!image) {
        return {false, {}, named_messages(track, problems.str())};
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!batch.encode(*image, bytes, error)) {
        return {false, {}, "Problem: " + target + " not written: " + error + '\n'};
    }
    std::string messages;
    const bool written = write_output(*worker.files, target, bytes, messages);
    return {written, {}, named_messages(track, messages)};
}

}  // namespace

std::string prepare_preview_batch(PreviewBatch& batch,
                                  const std::optional<std::string>& jobs_text) {
    const std::optional<unsigned> count =
        jobs_text ? parse_job_count(*jobs_text) : default_job_count();
    if (!count) {
        return "-j needs a whole number from 1 up";
    }
    batch.jobs = *count;
    if (batch.tracks.empty()) {
        return "-d needs at least one track";
    }
    if (names_standard_stream(batch.tracks)) {
        return "with -d every track is a file (- is not)";
    }
    const PathStyle style = platform::make_native_files()->path_style();
    OutputNames names = output_names(batch.tracks, batch.folder, batch.extension, style);
    batch.targets = std::move(names.targets);
    if (!names.problem.empty()) {
        return names.problem;
    }
    for (const std::string& target : batch.targets) {
        if (const auto name_problem = output_name_problem(target, style)) {
            return *name_problem;
        }
    }
    return {};
}

int run_preview_batch(const PreviewBatch& batch, std::ostream& err) {
    std::ostringstream no_output;
    const bool all_ok = run_jobs(
        batch.tracks.size(), batch.jobs,
        [&] {
            auto worker = std::make_shared<PreviewWorker>();
            return Job([&batch, worker](std::size_t i) {
                return make_one(batch, batch.targets[i], i, *worker);
            });
        },
        no_output, err);
    return all_ok ? kExitOk : kExitRefused;
}

}  // namespace rb::cli
