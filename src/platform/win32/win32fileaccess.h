// Real files on Windows for the track document and the CLI, over the Win32
// file calls (through the FileCalls seam, so tests can fail any step).
// Reading opens only what exists as a file on disk (GetFileType is
// FILE_TYPE_DISK, not a folder), shared for reading, and keeps the size it
// had at opening. Replacing writes a temporary file in the target's folder
// that carries what the target keeps (its hidden, system and not-indexed
// attributes, and its own access entries where it has any beyond those of
// its folder), checks every WriteFile, flushes it to disk, then renames it
// over the target in one step (MoveFileExW, written through): at no moment
// is the target's name missing. A save first removes the temporary files
// that killed saves left in the folder, once their process is gone. A
// folder, a device or a read-only file as target is refused. Any failure
// leaves the old file as it was, removes the temporary file (or names it
// when it cannot) and says why in the system's words. Nothing throws.
#pragma once

#include "track/fileaccess.h"
#include "win32filecalls.h"

namespace rb::platform::win32 {

class Win32FileAccess final : public FileAccess {
public:
    explicit Win32FileAccess(FileCalls& calls = system_file_calls()) : calls_(calls) {}

    OpenedFile open_for_reading(const std::string& path) override;
    FileResult replace_file(const std::string& path, std::span<const std::uint8_t> bytes) override;
    PathStyle path_style() const override { return PathStyle::kWindows; }

    // Texts of the refusals this layer makes itself (the others are the
    // system's).
    static constexpr const char* kIsFolder = "is a folder";
    static constexpr const char* kNotAFile = "not a file on disk";
    static constexpr const char* kReadOnly = "the file is read-only";
    static constexpr const char* kShortWrite = "the disk took fewer bytes than were written";
    static constexpr const char* kNoAccessRights = "the file's access rights cannot be kept";

    // The temporary file's name in the target's folder starts with this.
    static constexpr const wchar_t* kTempPrefix = L"~rb";

private:
    FileCalls& calls_;
};

}  // namespace rb::platform::win32
