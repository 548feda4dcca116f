#pragma once
// System error numbers and their texts.

#include <string>

namespace qv::platform {

// The error number of the last failed system call of this thread (errno).
int LastSystemError();

// The system's text for an error number in the calling thread's language,
// without a trailing line end; empty for a number the system has no text for.
std::string SystemErrorText(int errorNumber);

}  // namespace qv::platform
