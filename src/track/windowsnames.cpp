/*
 * Splits a UTF-8 path into its parts and reports the first one Windows would refuse or take for
 * another file. The check first strips prefixes and the drive, then tests the parts from left to
 * right, stopping at the first problem. Its result carries the problem and a copy of the part,
 * which the last function turns into an English sentence. Nothing here touches the disk or keeps
 * state.
 */
#include "windowsnames.h"

#include <array>

#include "pathtext.h"

namespace rb::windowsnames {

namespace {

constexpr std::string_view kExtendedPrefix = "\\\\?\\";
constexpr std::string_view kDevicePrefix = "\\\\.\\";
constexpr std::string_view kUncPrefix = "\\\\";
constexpr std::string_view kExtendedUnc = "UNC\\";
// The separators are missing here because the path is split at them first; the colon can be listed
// because a drive's colon is removed before parts are tested.
constexpr std::string_view kRefused = "<>:\"|?*";
constexpr char kLastControl = 31;
constexpr std::array<std::string_view, 6> kDevices = {"con", "prn",    "aux",
                                                      "nul", "conin$", "conout$"};
constexpr std::array<std::string_view, 2> kNumberedDevices = {"com", "lpt"};
// The digits a numbered device takes: 0 to 9 and, in UTF-8, the
// superscripts one, two and three.
constexpr std::array<std::string_view, 3> kSuperscripts = {"\xc2\xb9", "\xc2\xb2", "\xc2\xb3"};

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool has_drive(std::string_view path) {
    const char c = path.size() >= 2 ? path[0] : '\0';
    return path.size() >= 2 && path[1] == ':' && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
}

// The path after what is no name: prefixes, the drive, a UNC server and
// share (which are names, but of a machine and its share).
std::string_view names_of(std::string_view path) {
    // Must be tested before the plain UNC prefix, which is also its beginning: otherwise the
    // question mark would stay behind as a part and be refused.
    if (path.substr(0, kExtendedPrefix.size()) == kExtendedPrefix) {
        path.remove_prefix(kExtendedPrefix.size());
        if (pathtext::lower_ascii(path.substr(0, kExtendedUnc.size())) ==
            pathtext::lower_ascii(kExtendedUnc)) {
            path.remove_prefix(kExtendedUnc.size());
        }
    } else if (path.substr(0, kUncPrefix.size()) == kUncPrefix) {
        path.remove_prefix(kUncPrefix.size());
    }
    // Runs after either prefix too: "\\?\C:\x.trk" becomes "\x.trk", whose leading separator only
    // yields an empty part.
    if (has_drive(path)) {
        path.remove_prefix(2);
    }
    return path;
}

bool is_device(std::string_view part) {
    // The name up to its first dot, spaces before the dot aside.
    std::string_view base = part.substr(0, part.find('.'));
    while (!base.empty() && base.back() == ' ') {
        base.remove_suffix(1);
    }
    const std::string lower = pathtext::lower_ascii(base);
    for (const std::string_view device : kDevices) {
        if (lower == device) {
            return true;
        }
    }
    for (const std::string_view stem : kNumberedDevices) {
        // A bare "com" is no device; something must follow the stem.
        if (lower.size() <= stem.size() || lower.substr(0, stem.size()) != stem) {
            continue;
        }
        // The view points into lower, which outlives it. "com1.trk" leaves "1" and matches;
        // "com10" leaves "10" and does not.
        const std::string_view digit = std::string_view(lower).substr(stem.size());
        if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') {
            return true;
        }
        for (const std::string_view superscript : kSuperscripts) {
            if (digit == superscript) {
                return true;
            }
        }
    }
    return false;
}

// The part must not be empty, since back() is called on it. The order decides what is reported:
// "con." counts as a trailing dot, not as a device.
Problem part_problem(std::string_view part) {
    for (const char c : part) {
        // Where char is signed, UTF-8 bytes above 127 are negative, so the lower bound keeps them
        // from passing as control characters.
        if ((c >= 1 && c <= kLastControl) || kRefused.find(c) != std::string_view::npos) {
            return Problem::kRefusedCharacter;
        }
    }
    if (part.back() == '.' || part.back() == ' ') {
        return Problem::kTrailingDotOrSpace;
    }
    if (is_device(part)) {
        return Problem::kDeviceName;
    }
    return Problem::kNone;
}

}  // namespace

NameCheck check(std::string_view utf8_path) {
    if (utf8_path.substr(0, kDevicePrefix.size()) == kDevicePrefix) {
        return {};  // a device by its own spelling; the file layer refuses it
    }
    std::string_view rest = names_of(utf8_path);
    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !is_separator(rest[end])) {
            ++end;
        }
        const std::string_view part = rest.substr(0, end);
        // Drops the separator along with the part; the last part has none, and removing one more
        // than is left would be undefined.
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
        // Empty parts come from leading or doubled separators. The dot names must be skipped here,
        // or the trailing-dot test would refuse them.
        if (part.empty() || part == "." || part == "..") {
            continue;
        }
        if (const Problem problem = part_problem(part); problem != Problem::kNone) {
            return {problem, std::string(part)};
        }
    }
    return {};
}

std::string english_reason(const NameCheck& check) {
    switch (check.problem) {
        case Problem::kTrailingDotOrSpace:
            return check.part + " ends in a dot or a space, which Windows drops";
        case Problem::kDeviceName:
            return check.part + " is a device name on Windows";
        case Problem::kRefusedCharacter:
            return check.part +
                   " holds a character Windows does not allow in a name "
                   "(< > : \" | ? * or a control character)";
        case Problem::kNone:
            break;
    }
    // Reached when there is no problem: the reason is then empty.
    return {};
}

}  // namespace rb::windowsnames
