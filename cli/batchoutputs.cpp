/*
 * Plans the output names of a batch and turns write results into messages. All the names are
 * worked out before anything is written, so a clash between two inputs shows up while no file has
 * been touched. Single and batched writes share one reading of a FileResult, and the batched form
 * also passes on whether a folder sync is still owed.
 */
#include "batchoutputs.h"

#include <map>

#include "clisupport.h"
#include "track/pathtext.h"

namespace rb::cli {

namespace {

constexpr std::string_view kTrackExtension = ".trk";

// "out/" has an empty file part and needs no further slash; "out" does. An empty folder has an
// empty file part as well, hence the first test.
bool ends_in_separator(std::string_view folder, PathStyle style) {
    return !folder.empty() && pathtext::file_part(folder, style).empty();
}

}  // namespace

OutputNames output_names(const std::vector<std::string>& inputs, std::string_view folder,
                         std::string_view extension, PathStyle style) {
    OutputNames names;
    const std::string lead =
        std::string(folder) + (ends_in_separator(folder, style) ? "" : std::string(1, '/'));
    // Compared without case: on Windows, and on many a shared drive, A.png
    // and a.png are one file.
    std::map<std::string, std::string> taken;
    for (const std::string& input : inputs) {
        std::string name = input == kStandardStream ? "" : pathtext::file_part(input, style);
        // The size test keeps a file named just ".trk" whole, as cutting it would leave no name.
        if (pathtext::lower_ascii(pathtext::right(name, kTrackExtension.size())) ==
                kTrackExtension &&
            name.size() > kTrackExtension.size()) {
            name.resize(name.size() - kTrackExtension.size());
        }
        if (name.empty()) {
            // Targets gathered so far stay in names, so a caller must look at problem before using
            // them.
            names.problem = "no output name can be made from " + input;
            return names;
        }
        std::string target = lead + name + std::string(extension);
        // emplace leaves an existing entry alone, so on a clash previous->second is the earlier
        // input, for the message.
        const auto [previous, fresh] = taken.emplace(pathtext::lower_ascii(target), input);
        if (!fresh) {
            names.problem = previous->second + " and " + input + " would both write " + target;
            return names;
        }
        names.targets.push_back(std::move(target));
    }
    return names;
}

namespace {

bool report_written(const FileResult& written, const std::string& target, std::string& err) {
    // Tested before ok: here the target was saved and only a later step failed, so "not written"
    // would be untrue.
    if (written.in_place) {
        err += target + " saved, but " + written.error + '\n';
        return false;
    }
    if (!written.ok) {
        err += "Problem: " + target + " not written: " + written.error + '\n';
        return false;
    }
    return true;
}

}  // namespace

bool write_output(FileAccess& files, const std::string& target, std::span<const std::uint8_t> bytes,
                  std::string& err) {
    return report_written(files.replace_file(target, bytes), target, err);
}

bool batch_output_written(const FileResult& written, const std::string& target, std::string& err,
                          bool& pending) {
    // A pending file still counts as written; its durability is settled by the later folder sync.
    pending = written.ok && written.folder_sync_pending;
    return report_written(written, target, err);
}

std::string folder_sync_problem(const std::string& target, const std::string& error) {
    return "Problem: " + target + " holds the new bytes, but " + error +
           "; it may not survive a power cut\n";
}

}  // namespace rb::cli
