#include "filereplacement.h"

#include <fcntl.h>
#include <linux/limits.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

#include "fileattributes.h"
#include "posixfileaccess.h"
#include "systemreason.h"
#include "track/savesteps.h"

namespace rb::platform::posix {

namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxLinkHops = 40;
// The longest link text the system makes is one byte shorter.
constexpr std::size_t kLinkTextLimit = PATH_MAX;
// A path handed to one call must be shorter than this; a longer folder is
// opened a stretch at a time.
constexpr std::size_t kPathLimit = PATH_MAX;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// Never through a link, never onto anything already there.
constexpr int kTempFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
// Only we may read the temporary file until it carries the old file's
// mode; a new file gets what the umask leaves, as any new file does.
constexpr mode_t kPrivateMode = 0600;
constexpr mode_t kNewFileMode = 0666;
// Permissions with the setuid, setgid and sticky bits.
constexpr mode_t kModeBits = 07777;

// A temporary name is ".rb-" + 8 hex digits of the target's name + "-" +
// the saving process's id + "-" + 8 hex digits + ".tmp": at most 36 bytes
// whatever the target is called, and a later save of the same target can
// tell whose it was and whether that process is gone.
constexpr std::string_view kTempPrefix = ".rb-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kHashDigits = 8;
constexpr std::size_t kPidDigitsLimit = 10;
constexpr int kTempNameAttempts = 64;
constexpr std::uint64_t kMixMultiplier = 0x9E3779B97F4A7C15ull;
constexpr std::uint32_t kFnvBasis = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;

const char* const kForeignLinkReason =
    "a link another user made in a shared folder is not followed";
const char* const kDeletedReason = "names a file that was deleted";
const char* const kLinkElsewhereReason = "the link does not lead to the file its text names";
const char* const kChangedReason =
    "during the save, something other than a file took the target's place";
const char* const kAppearedReason = "a file appeared under the target's name during the save";
const char* const kFolderMovedReason =
    "the folder was moved or removed during the save; nothing was saved";

std::string failed(std::string_view step, int error) {
    return savesteps::failed(step, system_reason(error));
}

std::uint32_t name_hash(std::string_view name) {
    std::uint32_t hash = kFnvBasis;
    for (const char c : name) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * kFnvPrime;
    }
    return hash;
}

std::string temp_name_for(std::uint32_t target_hash, pid_t pid) {
    static std::atomic<std::uint64_t> counter{0};
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::uint64_t mix = now + counter.fetch_add(1) * kMixMultiplier;
    mix ^= mix >> 31;
    mix *= kMixMultiplier;
    mix ^= mix >> 29;
    char name[64];
    std::snprintf(name, sizeof name, ".rb-%08x-%d-%08x.tmp", static_cast<unsigned>(target_hash),
                  static_cast<int>(pid), static_cast<unsigned>(mix & 0xFFFFFFFFu));
    return name;
}

bool all_hex(std::string_view text) {
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// The process that made name, when name is a temporary name for the
// target of this hash; 0 otherwise.
pid_t temp_owner(std::string_view name, std::uint32_t target_hash) {
    char hash_text[16];
    std::snprintf(hash_text, sizeof hash_text, "%08x", static_cast<unsigned>(target_hash));
    if (name.substr(0, kTempPrefix.size()) != kTempPrefix) {
        return 0;
    }
    name.remove_prefix(kTempPrefix.size());
    if (name.substr(0, kHashDigits) != hash_text || name.size() <= kHashDigits ||
        name[kHashDigits] != '-') {
        return 0;
    }
    name.remove_prefix(kHashDigits + 1);
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > kPidDigitsLimit) {
        return 0;
    }
    long long pid = 0;
    for (const char c : name.substr(0, dash)) {
        if (c < '0' || c > '9') {
            return 0;
        }
        pid = pid * 10 + (c - '0');
    }
    name.remove_prefix(dash + 1);
    if (name.size() != kHashDigits + kTempSuffix.size() || !all_hex(name.substr(0, kHashDigits)) ||
        name.substr(kHashDigits) != kTempSuffix) {
        return 0;
    }
    // Never 0 or less: kill() takes those for groups of processes.
    return pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

// Removes the temporary files that killed saves of the targets of these
// name hashes left in the folder: one read of the folder for all of them.
// A leftover costs room, not correctness: nothing here stops a save.
void remove_leftovers_of(SystemCalls& calls, int folder, const std::vector<std::uint32_t>& hashes) {
    std::vector<std::string> names;
    if (calls.read_folder(folder, names) != 0) {
        return;
    }
    for (const std::string& name : names) {
        pid_t owner = 0;
        for (const std::uint32_t hash : hashes) {
            owner = temp_owner(name, hash);
            if (owner != 0) {
                break;
            }
        }
        // Only a process that is gone for sure: one of another user's
        // answers EPERM, and is alive.
        if (owner == 0 || calls.kill(owner, 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat status {};
        if (calls.fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode)) {
            calls.unlinkat(folder, name.c_str(), 0);
        }
    }
}

// The same file as far as stat can tell. The number alone is not enough: a
// file system gives a freed number to the next new file, so a link made
// right after the file was deleted can carry it; its type and owner tell.
bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino &&
           (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT) && a.st_uid == b.st_uid &&
           a.st_gid == b.st_gid;
}

// The protected-symlinks rule: in a sticky folder anyone may write to, a
// link is followed only when it belongs to the one following it or to the
// folder's owner; anybody could have planted any other.
bool may_follow(const struct stat& folder, const struct stat& link, uid_t follower) {
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == follower || link.st_uid == folder.st_uid;
}

// A folder descriptor this code owns, closed when it goes.
class Folder {
public:
    explicit Folder(SystemCalls& calls) : calls_(calls) {}
    ~Folder() { reset(-1); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    int fd() const { return fd_; }
    // The folder at path, read from this folder (or from the current one
    // while none is open); false with errno set. Stays as it was on a
    // failure.
    bool open(std::string_view path);

private:
    void reset(int fd) {
        if (fd_ >= 0) {
            calls_.close(fd_);
        }
        fd_ = fd;
    }

    SystemCalls& calls_;
    int fd_ = -1;
};

bool Folder::open(std::string_view path) {
    int from = fd_ >= 0 ? fd_ : AT_FDCWD;
    int opened = -1;
    std::string rest(path.empty() ? std::string_view(".") : path);
    while (!rest.empty()) {
        std::string piece = std::move(rest);
        rest.clear();
        if (piece.size() >= kPathLimit) {
            // Cut at the last slash that leaves a piece the call takes.
            const std::size_t cut = piece.rfind('/', kPathLimit - 1);
            if (cut == std::string::npos || cut == 0) {
                if (opened >= 0) {
                    calls_.close(opened);
                }
                errno = ENAMETOOLONG;
                return false;
            }
            // The rest is read from the piece, never from the root.
            const std::size_t next = piece.find_first_not_of('/', cut);
            rest = next == std::string::npos ? std::string() : piece.substr(next);
            piece.resize(cut);
        }
        const int next = calls_.openat(from, piece.c_str(), kFolderFlags, 0);
        const int error = errno;
        if (opened >= 0) {
            calls_.close(opened);
        }
        if (next < 0) {
            errno = error;
            return false;
        }
        opened = next;
        from = next;
    }
    reset(opened);
    return true;
}

// One replacement from start to end. Holds the folder, the temporary file
// and its name while they are open or there, and lets go of each on every
// road out.
class Replacement {
public:
    Replacement(SystemCalls& calls, std::span<const std::uint8_t> bytes, TargetAttributes rule,
                FolderSync sync)
        : calls_(calls), bytes_(bytes), rule_(rule), sync_(sync), folder_(calls) {}
    ~Replacement() { close_file(); }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    FileResult run(const std::string& path);
    // The first half of run: up to the last byte written. With the
    // folder's sync left to a batch, writeback is started and the result
    // is ok with queued set, the temporary file kept open for finish;
    // else (and on any failure) the whole result.
    FileResult start(const std::string& path);
    // The second half, after start queued the file: the data synced, the
    // temporary file renamed into place with its checks.
    FileResult finish();
    // finish in its two steps, so that a group syncs all of its files
    // before it renames any: the data's sync (false when it failed), then
    // the file removed for that failure, or put in place.
    bool sync_data();
    FileResult sync_failure();
    FileResult place();
    // A queued file let go of without its rename: the temporary file
    // closed and removed, the target as it was.
    void discard() { abandon({}); }

private:
    // Opens the folder of the file the path ends in, following links to
    // it, and finds its name there; a reason when it may not be replaced.
    bool find_target(const std::string& path, std::string& reason);
    // Removes what killed saves of this target left behind.
    void remove_leftovers();
    // Puts the temporary file in the target's place.
    FileResult commit();
    // Whether the path's own folder is still the one opened at the start;
    // a reason when not, or when that cannot be told.
    bool named_folder_in_place(std::string& reason);
    // Where the file went with a folder moved during the rename.
    std::string moved_to();

    // Closes the temporary file, removes it, and says why (and that it
    // stayed, if it could not be removed).
    FileResult abandon(const std::string& reason);

    bool open_temp(mode_t mode);
    bool write_all();
    bool keep_owner_and_mode(mode_t mode);
    // The old file's owner, mode, access list and attributes onto the
    // temporary file, as the rule says; a reason when they cannot be.
    bool keep_metadata(std::string& reason);
    int close_file();

    SystemCalls& calls_;
    std::span<const std::uint8_t> bytes_;
    TargetAttributes rule_;
    FolderSync sync_;
    // Whether this replacement leaves the folder's leftovers and syncs to
    // the batch: only when the file is in the folder the path names (a
    // link may lead to another folder, which the batch does not sync).
    bool deferred_ = false;
    bool attributes_left_ = false;
    Folder folder_;
    std::string name_;
    bool exists_ = false;
    // The path's last name was a link, so the file is in another folder.
    bool through_link_ = false;
    struct stat old_ {};
    // What the system found at the end of the first link, if anything.
    bool followed_ = false;
    struct stat through_ {};
    int fd_ = -1;
    int sync_error_ = 0;
    std::string temp_;
    // The folder part of the path as named, and that folder when the save
    // began (the folder of the file or of its first link).
    std::string named_folder_path_;
    struct stat named_folder_ {};
};

bool Replacement::find_target(const std::string& path, std::string& reason) {
    std::string rest = path;
    const uid_t follower = calls_.geteuid();
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        const std::size_t slash = rest.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : rest.substr(0, slash + 1);
        name_ = slash == std::string::npos ? rest : rest.substr(slash + 1);
        if (name_.empty() || name_ == "." || name_ == "..") {
            reason = kNotRegularReason;  // names a folder, never a file
            return false;
        }
        if (!folder_.open(folder)) {
            reason = system_reason(errno);
            return false;
        }
        if (hop == 0) {
            named_folder_path_ = folder;
            if (calls_.fstat(folder_.fd(), &named_folder_) != 0) {
                reason = system_reason(errno);
                return false;
            }
        }
        struct stat status {};
        if (calls_.fstatat(folder_.fd(), name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                exists_ = false;  // nothing there yet: this is the file to make
                return true;
            }
            reason = system_reason(errno);
            return false;
        }
        if (!S_ISLNK(status.st_mode)) {
            exists_ = true;
            old_ = status;
            if (!S_ISREG(status.st_mode)) {
                // A folder, pipe, socket or device is never replaced by a file.
                reason = kNotRegularReason;
                return false;
            }
            return true;
        }
        struct stat folder_status {};
        if (calls_.fstat(folder_.fd(), &folder_status) != 0) {
            reason = system_reason(errno);
            return false;
        }
        if (!may_follow(folder_status, status, follower)) {
            reason = kForeignLinkReason;
            return false;
        }
        if (hop == 0) {
            // Where the system itself says the link leads: a link of /proc
            // names an open file by a text that need not be its path ("x
            // (deleted)"), and that text is no file to make.
            if (calls_.fstatat(folder_.fd(), name_.c_str(), &through_, 0) == 0) {
                if (through_.st_nlink == 0) {
                    reason = kDeletedReason;
                    return false;
                }
                followed_ = true;
            } else if (errno != ENOENT) {
                reason = system_reason(errno);
                return false;
            }
        }
        std::string text(kLinkTextLimit, '\0');
        const ssize_t length =
            calls_.readlinkat(folder_.fd(), name_.c_str(), text.data(), text.size());
        if (length < 0) {
            reason = system_reason(errno);
            return false;
        }
        if (static_cast<std::size_t>(length) >= text.size() || length == 0) {
            reason = system_reason(length == 0 ? ENOENT : ENAMETOOLONG);
            return false;
        }
        text.resize(static_cast<std::size_t>(length));
        through_link_ = true;
        // A relative link is read from the folder the link is in, which
        // stays open for it; an absolute one from the root.
        rest = text;
    }
    reason = system_reason(ELOOP);
    return false;
}

FileResult Replacement::run(const std::string& path) {
    FileResult started = start(path);
    return started.queued ? finish() : started;
}

FileResult Replacement::start(const std::string& path) {
    if (path.empty()) {
        return {false, "no file name"};
    }
    if (path.find('\0') != std::string::npos) {
        return {false, kNulInPathReason};
    }
    std::string reason;
    if (!find_target(path, reason)) {
        return {false, reason};
    }
    if (followed_ && !S_ISREG(through_.st_mode)) {
        return {false, kNotRegularReason};  // a pipe or terminal behind /dev/stdout
    }
    if (followed_ && (!exists_ || !same_file(old_, through_))) {
        return {false, kLinkElsewhereReason};
    }
    // What may not be written is not replaced either.
    if (exists_ && calls_.faccessat(folder_.fd(), name_.c_str(), W_OK, 0) != 0) {
        return {false, system_reason(errno)};
    }
    deferred_ = sync_ == FolderSync::kByTheBatch && !through_link_;
    if (!deferred_) {
        remove_leftovers();
    }
    if (!open_temp(exists_ ? kPrivateMode : kNewFileMode)) {
        return {false, failed(savesteps::kMaking, errno)};
    }
    if (exists_ && !keep_metadata(reason)) {
        return abandon(reason);
    }
    if (!write_all()) {
        return abandon(failed(savesteps::kWriting, errno));
    }
    // A write by a process without the right to keep them clears the
    // setuid and setgid bits; they are set again.
    if (exists_ && (old_.st_mode & (S_ISUID | S_ISGID)) != 0 &&
        calls_.fchmod(fd_, old_.st_mode & kModeBits) != 0) {
        return abandon(failed(savesteps::kWriting, errno));
    }
    if (!deferred_) {
        return finish();
    }
    // The data starts on its way to the disk now, while the batch makes
    // its next files; the sync in finish then mostly finds it there, and
    // the first sync of a group commits what all of them allocated. A
    // refusal only loses the head start.
    calls_.start_writeback(fd_);
    FileResult queued{true, {}};
    queued.queued = true;
    return queued;
}

FileResult Replacement::finish() {
    return sync_data() ? place() : sync_failure();
}

bool Replacement::sync_data() {
    if (calls_.fsync(fd_) != 0) {
        sync_error_ = errno;
        return false;
    }
    return true;
}

FileResult Replacement::sync_failure() {
    return abandon(failed(savesteps::kSyncingFile, sync_error_));
}

FileResult Replacement::place() {
    std::string reason;
    // Closing can report a write error the system had kept back.
    if (close_file() != 0) {
        return abandon(failed(savesteps::kWriting, errno));
    }
    // The temporary file's name made durable while the old file is still
    // there: a folder that cannot be synced fails here, with no harm done
    // (a batch checked that once, before its first file).
    if (!deferred_ && calls_.fsync(folder_.fd()) != 0 && errno != EINVAL) {
        return abandon(failed(savesteps::kSyncingFolder, errno));
    }
    // The folder must still be where the path said: else the file would
    // go to wherever the folder went, and "saved" would be untrue.
    if (!named_folder_in_place(reason)) {
        return abandon(reason);
    }
    FileResult committed = commit();
    if (!committed.ok) {
        return committed;
    }
    // EINVAL: the folder's file system cannot sync folders; nothing more
    // can be done there. A batch syncs the folder once, after its last file.
    if (!deferred_ && calls_.fsync(folder_.fd()) != 0 && errno != EINVAL) {
        return {false, failed(savesteps::kSyncingFolder, errno), true};
    }
    // Moved in the moment of the rename: the file is saved, but not at the
    // path named; the user is told where it is.
    if (!named_folder_in_place(reason)) {
        if (reason == kFolderMovedReason) {
            return {false, moved_to()};
        }
        return {false, reason, true};  // in place, as far as can be told
    }
    FileResult done{true, {}, false, attributes_left_};
    done.folder_sync_pending = deferred_;
    return done;
}

bool Replacement::named_folder_in_place(std::string& reason) {
    Folder again(calls_);
    struct stat now {};
    if (!again.open(named_folder_path_)) {
        if (errno == ENOENT || errno == ENOTDIR) {
            reason = kFolderMovedReason;
        } else {
            reason = failed(savesteps::kCheckingFolder, errno);
        }
        return false;
    }
    if (calls_.fstat(again.fd(), &now) != 0) {
        reason = failed(savesteps::kCheckingFolder, errno);
        return false;
    }
    if (now.st_dev != named_folder_.st_dev || now.st_ino != named_folder_.st_ino) {
        reason = kFolderMovedReason;
        return false;
    }
    return true;
}

std::string Replacement::moved_to() {
    // Where the system says the folder open here now is.
    const std::string link = "/proc/self/fd/" + std::to_string(folder_.fd());
    std::string text(kLinkTextLimit, '\0');
    const ssize_t length = calls_.readlinkat(AT_FDCWD, link.c_str(), text.data(), text.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) {
        return "the folder was moved during the save; the new file went with it, to a place "
               "the system does not say";
    }
    text.resize(static_cast<std::size_t>(length));
    return "the folder was moved during the save; the new file went with it and is " + text + "/" +
           name_;
}

bool Replacement::keep_metadata(std::string& reason) {
    std::vector<FileAttribute> attributes;
    const bool read = read_attributes(calls_, folder_.fd(), name_, attributes, reason);
    if (rule_ == TargetAttributes::kKeep) {
        if (!read) {
            return false;
        }
        if (!keep_owner_and_mode(old_.st_mode)) {
            reason = failed(savesteps::kOwner, errno);
            return false;
        }
        return put_attributes(calls_, fd_, attributes, reason);
    }
    // Left behind, as asked: the owning group never gets the mask's
    // rights, and where the list could not be read, none.
    attributes_left_ = !read || has_attributes(attributes);
    const mode_t mode = read ? mode_without_access_list(old_.st_mode, attributes)
                             : old_.st_mode & ~static_cast<mode_t>(070);
    if (!keep_owner_and_mode(mode)) {
        reason = failed(savesteps::kOwner, errno);
        return false;
    }
    return put_attributes(calls_, fd_, {}, reason);
}

void Replacement::remove_leftovers() {
    remove_leftovers_of(calls_, folder_.fd(), {name_hash(name_)});
}

FileResult Replacement::commit() {
    const int folder = folder_.fd();
    if (!exists_) {
        // Nothing was there: nothing may be replaced now either.
        if (calls_.renameat(folder, temp_.c_str(), folder, name_.c_str(), RENAME_NOREPLACE) == 0) {
            temp_.clear();
            return {true, {}};
        }
        if (errno == EEXIST) {
            return abandon(kAppearedReason);
        }
        if (errno != EINVAL) {
            return abandon(failed(savesteps::kRenaming, errno));
        }
        // EINVAL: a file system that cannot rename so; a plain rename.
        if (calls_.renameat(folder, temp_.c_str(), folder, name_.c_str(), 0) != 0) {
            return abandon(failed(savesteps::kRenaming, errno));
        }
        temp_.clear();
        return {true, {}};
    }
    // The two names swap in one step, so the temporary name then holds
    // whatever was the target a moment ago, and that can be checked.
    if (calls_.renameat(folder, temp_.c_str(), folder, name_.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno != EINVAL) {
            return abandon(failed(savesteps::kRenaming, errno));
        }
        // EINVAL: a file system that cannot swap; a plain rename after one
        // more look at the target.
        struct stat now {};
        if (calls_.fstatat(folder, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
            return abandon(errno == ENOENT ? std::string(kChangedReason) : system_reason(errno));
        }
        if (!S_ISREG(now.st_mode)) {
            return abandon(kChangedReason);
        }
        if (calls_.renameat(folder, temp_.c_str(), folder, name_.c_str(), 0) != 0) {
            return abandon(failed(savesteps::kRenaming, errno));
        }
        temp_.clear();
        return {true, {}};
    }
    struct stat replaced {};
    const bool looked = calls_.fstatat(folder, temp_.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0;
    const int look_error = errno;
    // Another regular file there (another save of the same target, done
    // first) is replaced as the old one would have been; a link or
    // anything else put there meanwhile is not.
    if (!looked || !S_ISREG(replaced.st_mode)) {
        // Swapped back: the target is what was put there, and the new
        // bytes go with the temporary file.
        const std::string reason = looked ? std::string(kChangedReason) : system_reason(look_error);
        if (calls_.renameat(folder, temp_.c_str(), folder, name_.c_str(), RENAME_EXCHANGE) != 0) {
            const std::string stays = temp_;
            temp_.clear();
            return {false,
                    reason + "; it could not be put back and stays as " + stays + ": " +
                        system_reason(errno),
                    true};
        }
        return abandon(reason);
    }
    // The old file (or the one that took its place), now under the
    // temporary name.
    if (calls_.unlinkat(folder, temp_.c_str(), 0) != 0) {
        const std::string stays = temp_;
        temp_.clear();
        return {false,
                savesteps::failed(savesteps::kRemovingOldCopy,
                                  "it stays as " + stays + ": " + system_reason(errno)),
                true, false, true};
    }
    temp_.clear();
    return {true, {}};
}

FileResult Replacement::abandon(const std::string& reason) {
    close_file();
    if (!temp_.empty() && calls_.unlinkat(folder_.fd(), temp_.c_str(), 0) != 0) {
        return {false, reason + "; the temporary file " + temp_ +
                           " could not be removed: " + system_reason(errno)};
    }
    temp_.clear();
    return {false, reason};
}

bool Replacement::open_temp(mode_t mode) {
    const std::uint32_t hash = name_hash(name_);
    const pid_t pid = ::getpid();
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        const std::string name = temp_name_for(hash, pid);
        fd_ = calls_.openat(folder_.fd(), name.c_str(), kTempFlags, mode);
        if (fd_ >= 0) {
            temp_ = name;
            return true;
        }
        if (errno != EEXIST && errno != EINTR) {
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

bool Replacement::write_all() {
    std::size_t done = 0;
    while (done < bytes_.size()) {
        const ssize_t wrote = calls_.write(fd_, bytes_.data() + done, bytes_.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (wrote == 0) {
            // Nothing taken and no error named: the disk takes no more.
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool Replacement::keep_owner_and_mode(mode_t mode) {
    const struct stat& old = old_;
    struct stat made {};
    if (calls_.fstat(fd_, &made) != 0) {
        return false;
    }
    // The owner first: changing it clears the setuid and setgid bits,
    // which the mode then sets again.
    if (calls_.geteuid() == 0) {
        if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
            calls_.fchown(fd_, old.st_uid, old.st_gid) != 0) {
            return false;
        }
    } else if (made.st_gid != old.st_gid && calls_.in_group(old.st_gid)) {
        // A user may give a file of theirs any group they belong to; the
        // owner stays theirs.
        if (calls_.fchown(fd_, static_cast<uid_t>(-1), old.st_gid) != 0) {
            return false;
        }
    }
    // Where the system does not allow a bit (setgid for a group the user is
    // not in) it drops that bit without an error.
    return calls_.fchmod(fd_, mode & kModeBits) == 0;
}

int Replacement::close_file() {
    if (fd_ < 0) {
        return 0;
    }
    const int result = calls_.close(fd_);
    fd_ = -1;
    return result;
}

}  // namespace

FileResult replace_file_safely(SystemCalls& calls, const std::string& path,
                               std::span<const std::uint8_t> bytes, TargetAttributes attributes,
                               FolderSync sync) {
    Replacement replacement(calls, bytes, attributes, sync);
    return replacement.run(path);
}

struct BatchGroup::Queued {
    Queued(SystemCalls& calls, std::span<const std::uint8_t> bytes, TargetAttributes rule)
        : replacement(calls, bytes, rule, FolderSync::kByTheBatch) {}
    Replacement replacement;
};

BatchGroup::BatchGroup(SystemCalls& calls) : calls_(calls) {}

BatchGroup::~BatchGroup() {
    for (const std::unique_ptr<Queued>& file : queued_) {
        file->replacement.discard();
    }
}

FileResult BatchGroup::add(const std::string& path, std::span<const std::uint8_t> bytes,
                           TargetAttributes attributes) {
    auto file = std::make_unique<Queued>(calls_, bytes, attributes);
    FileResult started = file->replacement.start(path);
    if (started.queued) {
        queued_.push_back(std::move(file));
    }
    return started;
}

std::vector<FileResult> BatchGroup::settle() {
    std::vector<FileResult> results;
    results.reserve(queued_.size());
    // Every file's data is synced before any is renamed: the first sync
    // commits the journal that holds the whole group's blocks, the rest
    // find theirs done, and each still hears of its own write error.
    std::vector<char> synced(queued_.size(), 0);
    for (std::size_t i = 0; i < queued_.size(); ++i) {
        synced[i] = queued_[i]->replacement.sync_data() ? 1 : 0;
    }
    for (std::size_t i = 0; i < queued_.size(); ++i) {
        results.push_back(synced[i] != 0 ? queued_[i]->replacement.place()
                                         : queued_[i]->replacement.sync_failure());
    }
    queued_.clear();
    return results;
}

FileResult prepare_folder_for_batch(SystemCalls& calls, const std::string& folder,
                                    const std::vector<std::string>& names) {
    Folder opened(calls);
    if (!opened.open(folder)) {
        return {false, system_reason(errno)};
    }
    std::vector<std::uint32_t> hashes;
    hashes.reserve(names.size());
    for (const std::string& name : names) {
        hashes.push_back(name_hash(name));
    }
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    remove_leftovers_of(calls, opened.fd(), hashes);
    // A folder that cannot be synced fails the batch here, before any file
    // of it is replaced.
    if (calls.fsync(opened.fd()) != 0 && errno != EINVAL) {
        return {false, failed(savesteps::kSyncingFolder, errno)};
    }
    return {true, {}};
}

FileResult sync_batch_folder(SystemCalls& calls, const std::string& folder) {
    Folder opened(calls);
    if (!opened.open(folder)) {
        return {false, failed(savesteps::kSyncingFolder, errno)};
    }
    if (calls.fsync(opened.fd()) != 0 && errno != EINVAL) {
        return {false, failed(savesteps::kSyncingFolder, errno)};
    }
    return {true, {}};
}

}  // namespace rb::platform::posix
