/*
 * Identifies the calling thread by its kernel id, not its pthread_t.
 */
#include "platform/thread.h"

#include <unistd.h>

namespace qv::platform {

ThreadId CurrentThreadId() { return static_cast<ThreadId>(::gettid()); }

}  // namespace qv::platform
