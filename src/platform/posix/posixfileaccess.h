// Real files on Linux, straight on the system calls: no library buffer
// holds bytes whose write could still fail unseen. Reading opens only
// regular files and never waits on a pipe or device; replacing writes a
// temporary file beside the target and renames it over the target only
// once the owner, the mode, the access list and the extended attributes,
// every byte and the data's sync have succeeded.
// Paths are bytes, passed to the system unchanged. No operation throws;
// every failure comes back with the system's reason.
#pragma once

#include "filereplacement.h"
#include "systemcalls.h"
#include "track/fileaccess.h"

namespace rb::platform::posix {

// The reason given when a path names a folder, pipe, socket or device.
inline constexpr const char* kNotRegularReason = "not a regular file";
// The reason given for a path with a NUL byte in it: the system would read
// it only up to the NUL, which names another file.
inline constexpr const char* kNulInPathReason = "the name holds a zero character";

class PosixFileAccess final : public FileAccess {
public:
    explicit PosixFileAccess(SystemCalls& calls = real_system_calls())
        : calls_(calls), group_(calls) {}

    OpenedFile open_for_reading(const std::string& path) override;
    FileResult replace_file(const std::string& path, std::span<const std::uint8_t> bytes) override;
    FileResult begin_batch(const std::string& folder,
                           const std::vector<std::string>& names) override;
    FileResult replace_in_batch(const std::string& path,
                                std::span<const std::uint8_t> bytes) override;
    std::vector<FileResult> settle_batch() override;
    FileResult end_batch(const std::string& folder) override;
    void set_target_attributes(TargetAttributes rule) override { attributes_ = rule; }
    PathStyle path_style() const override { return PathStyle::kPosix; }

private:
    SystemCalls& calls_;
    TargetAttributes attributes_ = TargetAttributes::kKeep;
    // The batch's files written since the last settle_batch.
    BatchGroup group_;
};

}  // namespace rb::platform::posix
