// The many-input forms of render and thumbnail: every track's preview,
// encoded and written to OUTDIR under the track's name, worked in parallel.
// A track that is refused, or an output that cannot be written, is reported
// with its name and the reason; the others are done all the same.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preview/image.h"

namespace rb::cli {

// Turns one preview into its output file's bytes; false with the reason in
// error when it cannot.
using PreviewEncoder = std::function<bool(const preview::Image&, std::vector<std::uint8_t>& bytes,
                                          std::string& error)>;

struct PreviewBatch {
    std::vector<std::string> tracks;
    std::string folder;
    std::string extension;  // ".png"
    PreviewEncoder encode;
    // Set by prepare_preview_batch.
    unsigned jobs = 1;
    std::vector<std::string> targets;
};

// The usage checks both forms share, with the job count (-j's value, when
// given) and the output names set: at least one track, none of them
// standard input, no two outputs of the same name. The problem in one
// line, or empty when they pass.
std::string prepare_preview_batch(PreviewBatch& batch, const std::optional<std::string>& jobs_text);

// Exit status: 0 when every output was written, 1 when any failed.
int run_preview_batch(const PreviewBatch& batch, std::ostream& err);

}  // namespace rb::cli
