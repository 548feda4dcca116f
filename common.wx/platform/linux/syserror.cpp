#include "platform/syserror.h"

#include <cerrno>
#include <cstring>

namespace qv::platform {

int LastSystemError() { return errno; }

std::string SystemErrorText(int errorNumber) {
  // strerror_r invents "Unknown error N"; strerrordesc_np knows which
  // numbers have a text (in English, hence only the test).
  if (::strerrordesc_np(errorNumber) == nullptr) {
    return std::string();
  }
  char buffer[256];
  // GNU strerror_r returns the text, which may or may not be in buffer.
  const char* text = ::strerror_r(errorNumber, buffer, sizeof(buffer));
  return text ? std::string(text) : std::string();
}

}  // namespace qv::platform
