// The GNU C library gives blocks of 128 KB and more their own mapping and
// trims freed memory at the top of the heap; both return the track
// buffers to the system after every job.
#include "platform/processmemory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rb::platform {

namespace {

// Above the track buffer (2 MB) and every image; the trim threshold lets a
// whole worker's blocks stay.
constexpr int kOwnMappingFrom = 16 * 1024 * 1024;
constexpr int kTrimFrom = 256 * 1024 * 1024;

}  // namespace

void keep_freed_memory_for_reuse() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    mallopt(M_TRIM_THRESHOLD, kTrimFrom);
#endif
}

}  // namespace rb::platform
