// How the process keeps the memory it frees, for programs that work many
// tracks one after another (the CLI's many-track forms): each job's 4 MB
// track buffer and its images are freed at its end and asked for again by
// the next.
#pragma once

namespace rb::platform {

// Keeps freed blocks in the process for the next job, instead of handing
// them back to the system and having every page of the next job's buffers
// faulted in and zeroed anew. No effect where the allocator keeps them
// anyway.
void keep_freed_memory_for_reuse();

}  // namespace rb::platform
