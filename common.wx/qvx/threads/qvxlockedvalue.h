#pragma once
// qvx::LockedValue: a 32-bit value shared between threads, every access made
// under its own critical section.

#include <cstdint>

#include <wx/thread.h>

namespace qvx {

class LockedValue {
 public:
  explicit LockedValue(uint32_t value = 0) : value_(value) {}
  // Reads the other's value under the other's lock.
  LockedValue(const LockedValue& other) : value_(other.Get()) {}
  // Reads the other's value under its lock, then stores it under this one's
  // (never both locks at once); self-assignment is ignored.
  LockedValue& operator=(const LockedValue& other);

  uint32_t Get() const;
  // Both return the new value; the value wraps modulo 2^32.
  uint32_t Increment();
  uint32_t Decrement();
  // Returns the old value.
  uint32_t Set(uint32_t value);

 private:
  mutable wxCriticalSection lock_;
  uint32_t value_;
};

}  // namespace qvx
