/*
 * Spreads a batch's jobs over worker threads while the calling thread prints. Workers draw job
 * numbers from one atomic counter and leave each finished report on a shared board. The caller
 * takes the reports from the board in input order, sleeping until the next one is there. Failures
 * travel as reports too, so the printing loop gets one for each job.
 */
#include "batchjobs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <ostream>
#include <thread>
#include <vector>

#include "clisupport.h"
#include "platform/processmemory.h"

namespace rb::cli {

namespace {

// The reports as the workers hand them in, for the printing thread.
class ReportBoard {
public:
    explicit ReportBoard(std::size_t count) : reports_(count), done_(count, false) {}

    void hand_in(std::size_t i, JobReport report) {
        {
            const std::lock_guard lock(mutex_);
            reports_[i] = std::move(report);
            done_[i] = true;
        }
        // Notified after the lock is released, so the woken thread need not wait for the mutex.
        changed_.notify_all();
    }

    // Moves the report out while done_ stays set, so each index may be taken only once.
    JobReport take(std::size_t i) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return done_[i]; });
        return std::move(reports_[i]);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<JobReport> reports_;
    // vector<bool> packs neighbouring flags into shared bytes, so even writes to different indices
    // need the mutex.
    std::vector<bool> done_;
};

// A job that throws (out of memory for its buffers) fails alone.
JobReport run_guarded(const Job& job, std::size_t i) {
    // An exception that left a thread's function would end the whole program through
    // std::terminate.
    try {
        return job(i);
    } catch (const std::bad_alloc&) {
        return {false, {}, "Problem: not enough memory for the track buffer\n"};
    } catch (const std::exception& e) {
        return {false, {}, std::string("Problem: ") + e.what() + '\n'};
    }
}

}  // namespace

unsigned default_job_count() {
    // hardware_concurrency may return 0 when the count is unknown.
    return std::max(1U, std::thread::hardware_concurrency());
}

std::optional<unsigned> parse_job_count(std::string_view text) {
    const std::optional<int> value = parse_int(text);
    if (!value || *value < 1) {
        return std::nullopt;
    }
    return static_cast<unsigned>(*value);
}

std::string named_messages(std::string_view input, std::string_view messages) {
    std::string named;
    while (!messages.empty()) {
        const std::size_t end = messages.find('\n');
        const std::string_view line = messages.substr(0, end);
        // With input a.trk, the line "damaged" becomes "a.trk: damaged", while "a.trk saved" stays
        // as it is. A last line without a newline gets one.
        if (line.find(input) == std::string_view::npos) {
            named.append(input).append(": ");
        }
        named.append(line).append("\n");
        messages.remove_prefix(end == std::string_view::npos ? messages.size() : end + 1);
    }
    return named;
}

bool run_jobs(std::size_t count, unsigned workers, const WorkerFactory& make_worker,
              std::ostream& out, std::ostream& err) {
    platform::keep_freed_memory_for_reuse();
    ReportBoard board(count);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        std::optional<Job> job;
        // A worker that gets no job function still draws numbers and hands in failures; otherwise
        // take would wait for ever on them.
        try {
            job = make_worker();
        } catch (const std::bad_alloc&) {
            job.reset();
        }
        for (std::size_t i = next++; i < count; i = next++) {
            board.hand_in(i, job ? run_guarded(*job, i)
                                 : JobReport{false, {}, "Problem: not enough memory\n"});
        }
    };
    const std::size_t threads = std::min<std::size_t>(std::max(1U, workers), count);
    // Declared after board and next, so it is destroyed first: the jthreads join before what they
    // refer to goes away.
    std::vector<std::jthread> pool;
    pool.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t) {
        pool.emplace_back(work);
    }
    bool all_ok = true;
    for (std::size_t i = 0; i < count; ++i) {
        const JobReport report = board.take(i);
        out << report.out;
        err << report.err;
        all_ok = all_ok && report.ok;
    }
    out.flush();
    return all_ok;
}

}  // namespace rb::cli
