// Working many inputs of one command in parallel: the jobs run on worker
// threads, each worker with its own tools (documents, buffers, a caption
// font) made by the command, so that no two jobs share anything mutable.
// Each job's output and messages are printed in the order of the inputs,
// whatever order the jobs finish in. A job that fails does not stop the
// others.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace rb::cli {

// What one job reports: its standard output and its messages, whole.
struct JobReport {
    bool ok = false;
    std::string out;
    std::string err;
};

// Runs job i for every i below count.
using Job = std::function<JobReport(std::size_t)>;
// Called once on each worker thread to make that worker's job function
// (and whatever it owns).
using WorkerFactory = std::function<Job()>;

// The default of -j: every core the system reports, at least one.
unsigned default_job_count();

// The value of -j: a whole number from 1 up, else none.
std::optional<unsigned> parse_job_count(std::string_view text);

// A job's messages as a batch prints them: each line led by the input's
// name, unless the line names it already.
std::string named_messages(std::string_view input, std::string_view messages);

// Runs the count jobs on at most workers threads (never more than there
// are jobs), writing each report to out and err as soon as it and every
// report before it are done. True when every job was ok.
bool run_jobs(std::size_t count, unsigned workers, const WorkerFactory& make_worker,
              std::ostream& out, std::ostream& err);

}  // namespace rb::cli
