#include "previewbatch.h"

#include <algorithm>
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

// A job is a run of consecutive tracks whose outputs are written, then
// synced and renamed together (FileAccess::settle_batch): a group's first
// sync commits what all of its files allocated. Groups small enough that
// the workers share the tracks out evenly, and never more files than a
// group holds, so that open files and what a kill leaves stay bounded.
constexpr std::size_t kFilesPerGroup = 32;
static_assert(kFilesPerGroup <= FileAccess::kBatchGroupLimit);
constexpr std::size_t kGroupsPerWorker = 4;

std::size_t files_per_job(std::size_t tracks, unsigned workers) {
    const std::size_t groups = static_cast<std::size_t>(workers) * kGroupsPerWorker;
    return std::clamp<std::size_t>((tracks + groups - 1) / groups, 1, kFilesPerGroup);
}

// One track's output, as far as the group has got with it.
struct GroupFile {
    std::string messages;
    bool tried = false;  // handed to the files, result below
    FileResult result;
};

JobReport make_group(const PreviewBatch& batch, std::size_t first, std::size_t end,
                     PreviewWorker& worker, std::vector<char>& pending) {
    std::vector<GroupFile> files(end - first);
    std::vector<std::size_t> queued;
    bool ok = true;
    for (std::size_t i = first; i < end; ++i) {
        GroupFile& file = files[i - first];
        std::ostringstream problems;
        const preview::Image* image =
            render_into(batch.tracks[i], worker.text.get(), worker.preview, problems);
        if (!image) {
            file.messages = named_messages(batch.tracks[i], problems.str());
            ok = false;
            continue;
        }
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!batch.encode(*image, bytes, error)) {
            file.messages = "Problem: " + batch.targets[i] + " not written: " + error + '\n';
            ok = false;
            continue;
        }
        file.tried = true;
        file.result = worker.files->replace_in_batch(batch.targets[i], bytes);
        if (file.result.queued) {
            queued.push_back(i - first);
        }
    }
    std::vector<FileResult> settled = worker.files->settle_batch();
    for (std::size_t j = 0; j < queued.size(); ++j) {
        files[queued[j]].result =
            j < settled.size() ? std::move(settled[j]) : FileResult{false, "its result was lost"};
    }
    std::string messages;
    for (std::size_t i = first; i < end; ++i) {
        GroupFile& file = files[i - first];
        if (file.tried) {
            std::string written;
            bool waiting = false;
            ok = batch_output_written(file.result, batch.targets[i], written, waiting) && ok;
            pending[i] = waiting ? 1 : 0;
            file.messages = named_messages(batch.tracks[i], written);
        }
        messages += file.messages;
    }
    return {ok, {}, messages};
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
    const std::size_t count = batch.tracks.size();
    const std::size_t group = files_per_job(count, batch.jobs);
    bool all_ok = run_jobs(
        (count + group - 1) / group, batch.jobs,
        [&] {
            auto worker = std::make_shared<PreviewWorker>();
            return Job([&batch, &pending, worker, count, group](std::size_t job) {
                const std::size_t first = job * group;
                return make_group(batch, first, std::min(count, first + group), *worker, pending);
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
