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
    unsigned jobs = 1;
    PreviewEncoder encode;
};

// Exit status: 0 when every output was written, 1 when any failed, 2 when
// the outputs' names collide (nothing is then done).
int run_preview_batch(const PreviewBatch& batch, std::ostream& err);

// The usage checks both forms share: the job count, at least one track,
// and no standard stream among them. Empty when they pass.
std::string preview_batch_problem(const std::vector<std::string>& tracks,
                                  const std::optional<std::string>& jobs_text, unsigned& jobs);

}  // namespace rb::cli
