/*
 * Every operation, Set included, holds the object's lock across its whole read and write, so
 * concurrent changes are not lost and each caller gets the value of its own step.
 */
#include "qvx/threads/qvxlockedvalue.h"

namespace qvx {

LockedValue& LockedValue::operator=(const LockedValue& other) {
  if (this != &other) Set(other.Get());
  return *this;
}

uint32_t LockedValue::Get() const {
  wxCriticalSectionLocker lock(lock_);
  return value_;
}

uint32_t LockedValue::Increment() {
  wxCriticalSectionLocker lock(lock_);
  return ++value_;
}

uint32_t LockedValue::Decrement() {
  wxCriticalSectionLocker lock(lock_);
  return --value_;
}

uint32_t LockedValue::Set(uint32_t value) {
  wxCriticalSectionLocker lock(lock_);
  const uint32_t old = value_;
  value_ = value;
  return old;
}

}  // namespace qvx
