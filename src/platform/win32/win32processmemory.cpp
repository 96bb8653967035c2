// The Windows heap keeps freed blocks of the track buffer's size for the
// process's next allocation: nothing to change.
#include "platform/processmemory.h"

namespace rb::platform {

void keep_freed_memory_for_reuse() {}

}  // namespace rb::platform
