// The outputs of the many-input forms (-d OUTDIR): one file per input in
// OUTDIR, named after the input, and writing each the one safe way.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "track/fileaccess.h"

namespace rb::cli {

// OUTDIR/NAME.extension for each input: NAME is the input's file part
// without a final ".trk" (any case). Several inputs with the same name, or
// an input without one, give a problem instead.
struct OutputNames {
    std::vector<std::string> targets;
    std::string problem;
};
OutputNames output_names(const std::vector<std::string>& inputs, std::string_view folder,
                         std::string_view extension, PathStyle style);

// Writes bytes to target; on a failure the message (naming target) goes
// to err. True when the file holds the bytes and is durable.
bool write_output(FileAccess& files, const std::string& target, std::span<const std::uint8_t> bytes,
                  std::string& err);

// As write_output, for one of a batch's files, given its final result
// (from FileAccess::replace_in_batch, or settle_batch for a file it
// queued): pending is set when the file is durable only once the batch's
// folder is synced.
bool batch_output_written(const FileResult& written, const std::string& target, std::string& err,
                          bool& pending);

// The message for a batch's file whose folder could not be synced.
std::string folder_sync_problem(const std::string& target, const std::string& error);

}  // namespace rb::cli
