#pragma once
// System error numbers and their texts.

#include <cerrno>
#include <string>

namespace qv::platform {

// The error number of the last failed system call of this thread (errno).
int LastSystemError();

// The system's text for an error number in the calling thread's language,
// without a trailing line end; empty for a number the system has no text for.
std::string SystemErrorText(int errorNumber);

// Keeps the caller's errno out of a runtime call (a number conversion):
// clears it for the call, tells what the call set, and puts the saved value
// back at the end of the scope.
class ErrnoScope {
 public:
  ErrnoScope() : saved_(errno) { errno = 0; }
  ~ErrnoScope() { errno = saved_; }
  ErrnoScope(const ErrnoScope&) = delete;
  ErrnoScope& operator=(const ErrnoScope&) = delete;
  int Error() const { return errno; }

 private:
  int saved_;
};

}  // namespace qv::platform
