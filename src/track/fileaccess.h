// The file operations the track document needs. The platform layer
// implements them on real files; tests and the fuzzer script them in memory.
// No operation throws; a failure comes back with the system's reason as text
// ("No space left on device"), for the CLI to print.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pathstyle.h"

namespace rb {

class ReadableFile {
public:
    virtual ~ReadableFile() = default;
    // The file's size in bytes when it was opened.
    virtual std::uint64_t length() = 0;
    // Reads up to dest.size() bytes from the start of the file into dest;
    // returns the number of bytes read, or -1 when the read failed.
    virtual std::int64_t read_from_start(std::span<std::uint8_t> dest) = 0;
};

// An opened file, or why there is none.
struct OpenedFile {
    std::unique_ptr<ReadableFile> file;
    std::string error;
    // Something is there, but not a regular file (a folder, a pipe, a
    // socket, a device): it was not opened, so nothing waits on it.
    bool not_regular = false;
};

// Whether a file was written, and why not.
struct FileResult {
    bool ok = false;
    std::string error;
    // Not ok, and yet the target already holds the new bytes whole: only a
    // step after the replacement failed (making the new name durable), and
    // error says which.
    bool in_place = false;
    // Ok, and the target's access list or extended attributes were not
    // kept, as the user asked (TargetAttributes::kLeave).
    bool attributes_left = false;
    // In place, and what failed was removing the old copy the new bytes
    // replaced (error names where it stays); else, with in_place, making
    // the new name durable.
    bool old_copy_left = false;
    // Ok, but the bytes went whole to someone who writes them out of our
    // sight (a browser's download): nothing says they reached a file.
    bool handed_over = false;
    // Ok from replace_in_batch, and the file is durable only once
    // end_batch succeeds.
    bool folder_sync_pending = false;
    // Ok from replace_in_batch so far: the bytes are written to a
    // temporary file whose sync and rename wait for settle_batch, which
    // gives the file's result. Nothing is in place yet.
    bool queued = false;
};

// What replacing a file does with the target's access list and extended
// attributes where the system has them: kept, or the save fails where
// they cannot be; or left behind, as a user may ask, with the owning group
// given no more than the list gave it.
enum class TargetAttributes { kKeep, kLeave };

class FileAccess {
public:
    virtual ~FileAccess() = default;
    // No file when path does not name an existing, readable regular file
    // (not_regular set when it names something else). Never waits on a pipe
    // or device. A path with a NUL byte in it names no file, here and for
    // replace_file.
    virtual OpenedFile open_for_reading(const std::string& path) = 0;
    // Replaces (or creates) the file at path with exactly these bytes, so that
    // the file is either its old self or the new bytes, never a mix: written
    // beside the target, flushed to disk, then renamed over it, keeping an
    // existing target's permissions. A target that exists must be a regular
    // file the user may write; a link is followed to the file it names. Not
    // ok, with the target untouched and no temporary file left, when any step
    // fails (the one exception: when only a step after the replacement
    // fails, the target already holds the new bytes and in_place says so).
    virtual FileResult replace_file(const std::string& path,
                                    std::span<const std::uint8_t> bytes) = 0;
    // Many files into one folder, each replaced as replace_file does,
    // where the system lets the folder's bookkeeping be done once for all:
    // begin_batch (the folder and the files' names, before any of them),
    // replace_in_batch for each (from any thread, each with its own
    // object: see below), end_batch after the last. A file whose result
    // says folder_sync_pending is durable only when end_batch is ok; until
    // then nothing may call it saved. Where the system has no such
    // bookkeeping, replace_in_batch is replace_file.
    // Where the system lets the files' syncs be shared too,
    // replace_in_batch may leave a file queued (its result says so);
    // settle_batch then finishes every file queued on this object, and
    // gives their results in the order they were given. A caller settles
    // at least every kBatchGroupLimit files, and before end_batch; files
    // still queued when the object goes are not replaced. Queued files
    // belong to the object: one thread at a time uses it.
    static constexpr std::size_t kBatchGroupLimit = 64;
    virtual FileResult begin_batch(const std::string& /*folder*/,
                                   const std::vector<std::string>& /*names*/) {
        return {true, {}};
    }
    virtual FileResult replace_in_batch(const std::string& path,
                                        std::span<const std::uint8_t> bytes) {
        return replace_file(path, bytes);
    }
    virtual std::vector<FileResult> settle_batch() { return {}; }
    virtual FileResult end_batch(const std::string& /*folder*/) { return {true, {}}; }
    // The rule for the replacements from now on; kKeep until set. Where
    // the system has no such attributes, nothing changes.
    virtual void set_target_attributes(TargetAttributes) {}
    // How the paths given to these operations are spelt.
    virtual PathStyle path_style() const = 0;
};

}  // namespace rb
