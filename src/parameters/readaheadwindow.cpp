#include "parameters/readaheadwindow.h"

#include <algorithm>

bool ReadAheadWindow::IsAwaited(uint32_t requestId) const {
  return std::any_of(queued_.begin(), queued_.end(), [&](const Entry& e) { return e.requestId == requestId; }) ||
         std::find(stale_.begin(), stale_.end(), requestId) != stale_.end();
}

bool ReadAheadWindow::Fill(size_t next, size_t count, const std::function<uint32_t(size_t)>& requestId,
                           const std::function<bool(size_t)>& post) {
  // The oldest live read is always the step's own; anything else (the step
  // moved on without its reply) cannot be matched any more.
  if (!queued_.empty() && queued_.front().index != next) DiscardQueued();
  const size_t end = std::min(count, next + depth_);
  for (size_t i = queued_.empty() ? next : queued_.back().index + 1; i < end; ++i) {
    const uint32_t id = requestId(i);
    if (IsAwaited(id) || !post(i)) break;
    queued_.push_back({i, id});
  }
  return (!queued_.empty() && queued_.front().index == next) || !stale_.empty();
}

ReadAheadWindow::Taken ReadAheadWindow::TakeReply(uint32_t requestId) {
  if (!queued_.empty() && queued_.front().requestId == requestId) {
    queued_.pop_front();
    return Taken::kStep;
  }
  if (const auto stale = std::find(stale_.begin(), stale_.end(), requestId); stale != stale_.end()) {
    stale_.erase(stale);
    return Taken::kStale;
  }
  if (!IsAwaited(requestId)) return Taken::kSurplus;
  // A reply for a later entry: the step's, for another id than it asked for.
  queued_.pop_front();
  return Taken::kStep;
}

void ReadAheadWindow::DiscardQueued() {
  for (const Entry& e : queued_) stale_.push_back(e.requestId);
  queued_.clear();
}

void ReadAheadWindow::Forget() {
  queued_.clear();
  stale_.clear();
}
