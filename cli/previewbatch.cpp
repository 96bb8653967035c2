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
#include "track/pathtext.h"

namespace rb::cli {

namespace {

// One worker's own tools: its files, its caption font and the preview it
// draws every track of its jobs into.
struct PreviewWorker {
    std::unique_ptr<FileAccess> files = platform::make_native_files();
    std::unique_ptr<preview::TextDrawer> text = platform::open_caption_text();
    preview::Preview preview;
};

JobReport make_one(const PreviewBatch& batch, const std::string& target, std::size_t i,
                   PreviewWorker& worker, bool& pending) {
    const std::string& track = batch.tracks[i];
    std::ostringstream problems;
    const preview::Image* image = render_into(track, worker.text.get(), worker.preview, problems);
    if (!image) {
        return {false, {}, named_messages(track, problems.str())};
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!batch.encode(*image, bytes, error)) {
        return {false, {}, "Problem: " + target + " not written: " + error + '\n'};
    }
    std::string messages;
    const bool written = write_batch_output(*worker.files, target, bytes, messages, pending);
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
    // The folder's leftovers are removed and its sync checked once, before
    // the first file, and it is synced once after the last: a file counts
    // as written only then, and a failed sync fails every file of it.
    const std::unique_ptr<FileAccess> files = platform::make_native_files();
    std::vector<std::string> names;
    names.reserve(batch.targets.size());
    for (const std::string& target : batch.targets) {
        names.push_back(pathtext::file_part(target, files->path_style()));
    }
    const FileResult begun = files->begin_batch(batch.folder, names);
    if (!begun.ok) {
        for (const std::string& target : batch.targets) {
            err << "Problem: " << target << " not written: " << begun.error << '\n';
        }
        return kExitRefused;
    }
    // One flag per job, each set only by the job's own worker.
    std::vector<char> pending(batch.tracks.size(), 0);
    std::ostringstream no_output;
    bool all_ok = run_jobs(
        batch.tracks.size(), batch.jobs,
        [&] {
            auto worker = std::make_shared<PreviewWorker>();
            return Job([&batch, &pending, worker](std::size_t i) {
                bool waiting = false;
                JobReport report = make_one(batch, batch.targets[i], i, *worker, waiting);
                pending[i] = waiting ? 1 : 0;
                return report;
            });
        },
        no_output, err);
    const FileResult synced = files->end_batch(batch.folder);
    if (!synced.ok) {
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (pending[i] != 0) {
                err << folder_sync_problem(batch.targets[i], synced.error);
                all_ok = false;
            }
        }
    }
    return all_ok ? kExitOk : kExitRefused;
}

}  // namespace rb::cli
