#pragma once
// Thread identity.

#include <cstdint>

namespace qv::platform {

// The operating system's id of a thread (Linux: the kernel thread id, as
// shown by ps and debuggers). Never 0 for a running thread.
using ThreadId = uint64_t;

ThreadId CurrentThreadId();

}  // namespace qv::platform
