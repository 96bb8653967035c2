// Replacing a file whole so that it is always either its old self or the
// new bytes: the bytes go to a temporary file of a short name in the
// target's folder, made, renamed and removed relative to that folder's
// descriptor; the old file's owner, group, mode, access list and extended
// attributes go onto it before its first byte (or, as asked, all but the
// access list and attributes, the group then given no more than the list
// gave it); every write checked; the data is synced; only then does the temporary file swap
// places with the target in one step, and what it swapped with is checked
// to be the file looked at (else it is swapped back and the save fails);
// the folder is synced so that the new name survives a power cut. A link
// is followed to the file it names, which is the one replaced, except
// where the system would not follow it either (a link of another user in
// a shared sticky folder) or where it names a deleted file. Temporary
// files that killed saves of the same target left are removed. Any
// failure before the swap removes the temporary file and leaves the target
// as it was. Never throws.
//
// Many files into one folder: prepare_folder_for_batch removes what killed
// saves of all of them left there with one read of the folder and checks
// that the folder can be synced; each replacement with FolderSync::kByTheBatch
// then does all of the above but those two steps (ok with
// folder_sync_pending set: the file holds the new bytes, but its name is
// not yet sure to survive a power cut); sync_batch_folder, once after the
// last of them, makes every one durable, and its failure fails them all.
// A replacement through a link to another folder does its own steps.
//
// A batch's files in groups (BatchGroup): each file is made and written
// whole at once and its writeback started, its temporary file kept open;
// settle then syncs every file of the group in turn (the first sync
// commits what all of them allocated, so the rest are cheap, and each
// hears of its own write error) and only then renames each into place
// with the checks above, in order. A file whose sync fails is not
// renamed: its temporary file goes and its target stays as it was. The
// folder's sync stays the batch's, after the last group.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "systemcalls.h"
#include "track/fileaccess.h"

namespace rb::platform::posix {

enum class FolderSync { kEachFile, kByTheBatch };

FileResult replace_file_safely(SystemCalls& calls, const std::string& path,
                               std::span<const std::uint8_t> bytes,
                               TargetAttributes attributes = TargetAttributes::kKeep,
                               FolderSync sync = FolderSync::kEachFile);

// The files of one group of a batch, written but not yet synced or
// renamed. Used from one thread at a time. Files not settled when it goes
// are let go of: their temporary files removed, their targets as they
// were (a killed process leaves them for the next batch's or save's look
// for leftovers).
class BatchGroup {
public:
    explicit BatchGroup(SystemCalls& calls);
    ~BatchGroup();
    BatchGroup(const BatchGroup&) = delete;
    BatchGroup& operator=(const BatchGroup&) = delete;

    // The file's first steps, with the folder's sync left to the batch.
    // Ok with queued set: the bytes are written and the file waits for
    // settle. Anything else is the file's whole result (a failure, or a
    // file through a link to another folder, replaced with all its steps).
    FileResult add(const std::string& path, std::span<const std::uint8_t> bytes,
                   TargetAttributes attributes);
    // The queued files' results, in the order they were added; none are
    // queued after.
    std::vector<FileResult> settle();
    std::size_t size() const { return queued_.size(); }

private:
    struct Queued;
    SystemCalls& calls_;
    std::vector<std::unique_ptr<Queued>> queued_;
};

// Before a batch into folder of files of these names (without folders).
FileResult prepare_folder_for_batch(SystemCalls& calls, const std::string& folder,
                                    const std::vector<std::string>& names);
// After the batch: not ok (with the reason) when the folder's sync failed.
FileResult sync_batch_folder(SystemCalls& calls, const std::string& folder);

}  // namespace rb::platform::posix
