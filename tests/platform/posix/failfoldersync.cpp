// Preloaded into a real ringblocker-cli by the tests: the folder sync
// numbered RB_FAIL_FOLDER_SYNC (from 1, counting only syncs of folders)
// fails with EIO, and so does the file sync numbered RB_FAIL_FILE_SYNC
// (counting only syncs of regular files); every other sync is the
// system's.
#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

extern "C" int fsync(int fd) {
    using Sync = int (*)(int);
    static const Sync real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fsync"));
    static std::atomic<int> folder_syncs{0};
    static std::atomic<int> file_syncs{0};
    const char* folder_nth = std::getenv("RB_FAIL_FOLDER_SYNC");
    const char* file_nth = std::getenv("RB_FAIL_FILE_SYNC");
    struct stat status {};
    if (::fstat(fd, &status) == 0) {
        if (S_ISDIR(status.st_mode) && folder_nth != nullptr &&
            ++folder_syncs == std::atoi(folder_nth)) {
            errno = EIO;
            return -1;
        }
        if (S_ISREG(status.st_mode) && file_nth != nullptr && ++file_syncs == std::atoi(file_nth)) {
            errno = EIO;
            return -1;
        }
    }
    return real(fd);
}
