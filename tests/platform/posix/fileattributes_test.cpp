// A save keeps who may use the file and what is attached to it: the access
// list and the extended attributes of the target go onto the replacement
// (an access list the folder hands new files does not), a file system
// that refuses them fails the save with the old file whole, and a save
// asked to leave them behind gives the owning group no more than before.
// On the scratch folder's file system; a file system without access lists
// or user attributes skips the cases that need them, saying so.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstring>
#include <map>

#include "faultycalls.h"
#include "platform/posix/posixfileaccess.h"
#include "posixfolder.h"

namespace rb::platform::posix::testing {
namespace {

using Attributes = std::map<std::string, std::string>;

constexpr uid_t kOtherUser = 65534;
const char* const kAccess = "system.posix_acl_access";
const char* const kDefault = "system.posix_acl_default";

// An access list's raw bytes: version 2, then (tag, permissions, id)
// entries, little-endian, in the order the system wants them.
struct Entry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id = 0xFFFFFFFFu;
};
std::string acl(std::initializer_list<Entry> entries) {
    std::string bytes = {2, 0, 0, 0};
    for (const Entry& e : entries) {
        const std::uint8_t raw[8] = {
            static_cast<std::uint8_t>(e.tag),         static_cast<std::uint8_t>(e.tag >> 8),
            static_cast<std::uint8_t>(e.permissions), static_cast<std::uint8_t>(e.permissions >> 8),
            static_cast<std::uint8_t>(e.id),          static_cast<std::uint8_t>(e.id >> 8),
            static_cast<std::uint8_t>(e.id >> 16),    static_cast<std::uint8_t>(e.id >> 24)};
        bytes.append(reinterpret_cast<const char*>(raw), sizeof raw);
    }
    return bytes;
}
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10,
                        kOther = 0x20;
// u::rw-, u:nobody:rw-, g::---, m::rw-, o::---: the owner and one other
// user, and nobody else, as the mode rw-rw---- could not say.
const std::string kOtherUserMayWrite =
    acl({{kUserObj, 6}, {kUser, 6, kOtherUser}, {kGroupObj, 0}, {kMask, 6}, {kOther, 0}});

Attributes attributes_of(const std::string& path) {
    Attributes found;
    std::string list(65536, '\0');
    const ssize_t size = ::llistxattr(path.c_str(), list.data(), list.size());
    for (std::size_t at = 0; size > 0 && at < static_cast<std::size_t>(size);) {
        const std::string name = list.c_str() + at;
        at += name.size() + 1;
        std::string value(65536, '\0');
        const ssize_t got = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            found[name] = value;
        }
    }
    return found;
}

mode_t mode_of(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

class KeepingAttributes : public ::testing::Test {
protected:
    void SetUp() override {
        target = folder.file("t.trk");
        write_all(target, old_bytes);
        ::chmod(target.c_str(), 0600);
    }
    // Sets an attribute on path, or skips the test where the file system
    // has no such attributes.
    void set(const std::string& path, const std::string& name, const std::string& value) {
        if (::lsetxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) != 0) {
            if (errno == ENOTSUP || errno == EOPNOTSUPP || (errno == EPERM && ::geteuid() != 0)) {
                GTEST_SKIP() << name << " not supported here: " << std::strerror(errno);
            }
            FAIL() << "setting " << name << " on " << path << ": " << std::strerror(errno);
        }
    }

    PosixFolder folder;
    std::string target;
    const Bytes old_bytes = pattern_bytes(7'008, 1);
    const Bytes new_bytes = pattern_bytes(7'176, 2);
};

TEST_F(KeepingAttributes, TheAccessListAndAttributesGoWithTheNewBytes) {
    struct Case {
        const char* what;
        Attributes on_target;
        // The folder's default list, which a new file there inherits.
        std::string folder_default;
        bool root_only = false;
    };
    const std::vector<Case> cases = {
        {"an access list naming another user", {{kAccess, kOtherUserMayWrite}}, ""},
        {"a user attribute", {{"user.rb.comment", "desert, by Jo"}}, ""},
        {"an empty user attribute and a binary one",
         {{"user.empty", ""}, {"user.binary", std::string("\0\x01\xff", 3)}},
         ""},
        {"both, in a folder whose default list would give others more",
         {{kAccess, kOtherUserMayWrite}, {"user.rb.comment", "x"}},
         acl({{kUserObj, 7}, {kGroupObj, 7}, {kMask, 7}, {kOther, 7}})},
        {"no list on the target, a default list on the folder that names another user",
         {},
         acl({{kUserObj, 7}, {kUser, 7, kOtherUser}, {kGroupObj, 7}, {kMask, 7}, {kOther, 0}})},
        {"a trusted attribute (root only)", {{"trusted.rb", "kept"}}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.root_only && ::geteuid() != 0) {
            continue;
        }
        PosixFolder inner;
        const std::string path = inner.file("t.trk");
        write_all(path, old_bytes);
        ::chmod(path.c_str(), 0640);
        for (const auto& [name, value] : c.on_target) {
            set(path, name, value);
        }
        if (!c.folder_default.empty()) {
            set(inner.path(), kDefault, c.folder_default);
        }
        if (::testing::Test::IsSkipped()) {
            return;
        }
        const Attributes before = attributes_of(path);
        const mode_t mode = mode_of(path);
        const FileResult result = PosixFileAccess().replace_file(path, new_bytes);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_FALSE(result.attributes_left);
        EXPECT_EQ(read_all(path), new_bytes);
        EXPECT_EQ(attributes_of(path), before) << "the attributes, the access list among them";
        EXPECT_EQ(mode_of(path), mode);
    }
}

TEST_F(KeepingAttributes, AFileSystemThatRefusesThemFailsTheSaveAndKeepsTheOldFile) {
    set(target, kAccess, kOtherUserMayWrite);
    set(target, "user.rb.comment", "desert");
    if (IsSkipped()) {
        return;
    }
    const Attributes before = attributes_of(target);
    struct Case {
        const char* what;
        Call call;
        int error;
        const char* says;
    };
    for (const Case& c : std::vector<Case>{
             {"an access list it cannot hold", Call::kFsetxattr, EOPNOTSUPP,
              "the access list could not be kept: "},
             {"no room for an attribute", Call::kFsetxattr, ENOSPC, "could not be kept: "},
             {"attributes that cannot be read", Call::kListxattrat, EIO,
              "the old file's extended attributes could not be read: "},
             {"a value that cannot be read", Call::kGetxattrat, EACCES, "could not be read: "},
         }) {
        SCOPED_TRACE(c.what);
        FaultyCalls faulty;
        faulty.fail(c.call, 1, c.error);
        const FileResult result = PosixFileAccess(faulty).replace_file(target, new_bytes);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.in_place);
        EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
        EXPECT_TRUE(result.error.ends_with(std::strerror(c.error))) << result.error;
        EXPECT_EQ(read_all(target), old_bytes);
        EXPECT_EQ(attributes_of(target), before);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"t.trk"}) << "no temporary file";
        EXPECT_EQ(faulty.calls(Call::kWrite), 0) << "nothing written before the attributes";
    }
}

TEST_F(KeepingAttributes, AttributesGoOnBeforeTheFirstByte) {
    set(target, kAccess, kOtherUserMayWrite);
    if (IsSkipped()) {
        return;
    }
    FaultyCalls faulty;
    faulty.fail(Call::kWrite, 1, EIO);
    EXPECT_FALSE(PosixFileAccess(faulty).replace_file(target, new_bytes).ok);
    EXPECT_EQ(faulty.set_attributes, std::vector<std::string>{kAccess})
        << "the access list was on the new file before its first write";
}

TEST_F(KeepingAttributes, LeftBehindAsAskedTheGroupGetsNoMoreThanTheListGaveIt) {
    // g::r-- under m::rw-: the group may read; the mode's group bits say
    // rw-, the mask, which must not become the group's.
    set(target, kAccess,
        acl({{kUserObj, 6}, {kUser, 6, kOtherUser}, {kGroupObj, 4}, {kMask, 6}, {kOther, 0}}));
    set(target, "user.rb.comment", "desert");
    if (IsSkipped()) {
        return;
    }
    ASSERT_EQ(mode_of(target), 0660u);
    PosixFileAccess files;
    files.set_target_attributes(TargetAttributes::kLeave);
    const FileResult result = files.replace_file(target, new_bytes);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.attributes_left);
    EXPECT_EQ(read_all(target), new_bytes);
    EXPECT_EQ(attributes_of(target), Attributes{});
    EXPECT_EQ(mode_of(target), 0640u);

    // Nothing to leave behind: nothing said.
    const FileResult plain = files.replace_file(target, old_bytes);
    ASSERT_TRUE(plain.ok) << plain.error;
    EXPECT_FALSE(plain.attributes_left);
}

}  // namespace
}  // namespace rb::platform::posix::testing
