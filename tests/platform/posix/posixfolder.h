// A scratch folder for the file layer's tests, with the few file helpers
// they share. Names are bytes: none of this decodes or encodes a name.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rb::platform::posix::testing {

using Bytes = std::vector<std::uint8_t>;

// Ties a uniquely named directory to the object's lifetime: the constructor makes it and the
// destructor deletes it with whatever the test left inside. The object must therefore outlive
// every use of the paths it hands out.
class PosixFolder {
public:
    PosixFolder() {
        std::string pattern = ::testing::TempDir() + "rbposix-XXXXXX";
        // mkdtemp overwrites the X's in the buffer it is given, so the finished name can be taken
        // from pattern only after this call.
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a scratch folder";
        }
        path_ = pattern;
    }
    ~PosixFolder() {
        std::error_code ignored;
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the same folder a second time, possibly while the other object still
    // uses it.
    PosixFolder(const PosixFolder&) = delete;
    PosixFolder& operator=(const PosixFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Every name in the folder, sorted; hidden ones too.
    std::vector<std::string> entries() const { return entries_of(path_); }

    static std::vector<std::string> entries_of(const std::string& folder) {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") {
                    names.push_back(name);
                }
            }
            ::closedir(dir);
        }
        // readdir promises no order; sorting lets tests compare against literal lists.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

inline Bytes read_all(const std::string& path) {
    Bytes bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ADD_FAILURE() << "cannot read " << path;
        return bytes;
    }
    std::uint8_t chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    return bytes;
}

inline void write_all(const std::string& path, const Bytes& bytes, mode_t mode = 0644) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    ASSERT_GE(fd, 0) << "cannot write " << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::close(fd), 0);
    // open applies the umask to mode and ignores it for an existing file, so the exact permissions
    // are set here.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

inline Bytes pattern_bytes(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // i * 7 alone repeats every 256 bytes; i >> 8 shifts each block by one. With seed 5, byte
        // 0 is 5 and byte 256 is 6.
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    }
    return bytes;
}

}  // namespace rb::platform::posix::testing
