// The steps of replacing a file, as a failure names them before the
// system's words ("writing failed: No space left on device"), the same on
// every system. No failure.
#pragma once

#include <string>
#include <string_view>

namespace rb::savesteps {

inline constexpr std::string_view kMaking = "making the new file";
inline constexpr std::string_view kOwner = "keeping the owner and permissions";
inline constexpr std::string_view kAttributes = "keeping the file's attributes";
inline constexpr std::string_view kWriting = "writing";
inline constexpr std::string_view kSyncingFile = "syncing the file";
inline constexpr std::string_view kSyncingFolder = "syncing the folder";
inline constexpr std::string_view kRenaming = "renaming";
inline constexpr std::string_view kRemovingOldCopy = "removing the old copy";
inline constexpr std::string_view kCheckingFolder = "looking at the folder again";

inline std::string failed(std::string_view step, std::string_view why) {
    return std::string(step) + " failed: " + std::string(why);
}

}  // namespace rb::savesteps
