// Preloaded into a real ringblocker-cli by the tests: the folder sync
// numbered RB_FAIL_FOLDER_SYNC (from 1, counting only syncs of folders)
// fails with EIO; every other sync is the system's.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

extern "C" int fsync(int fd) {
    using Sync = int (*)(int);
    static const Sync real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fsync"));
    static int folder_syncs = 0;
    const char* nth = std::getenv("RB_FAIL_FOLDER_SYNC");
    struct stat status {};
    if (nth != nullptr && ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) &&
        ++folder_syncs == std::atoi(nth)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}
