/*
 * Collects events under a mutex and hands them over in batches by swapping vectors.
 */
#include "qvx/threads/qvxeventinbox.h"

namespace qvx {

bool EventInbox::Push(std::unique_ptr<wxEvent> event) {
  const std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(std::move(event));
  if (awake_) return false;
  awake_ = true;
  return true;
}

EventInbox::Events EventInbox::Take() {
  Events taken;
  const std::lock_guard<std::mutex> lock(mutex_);
  taken.swap(events_);
  // Taking has to go on until a batch comes back empty; until then Push returns false.
  if (taken.empty()) awake_ = false;
  return taken;
}

}  // namespace qvx
