#include "parameters/transfers/readaheadwindow.h"

#include <algorithm>

void ReadAheadWindow::Pass(size_t next) {
  answered_.erase(answered_.begin(), answered_.lower_bound(next));
  again_.erase(again_.begin(), again_.lower_bound(next));
  frontier_ = std::max(frontier_, next);
}

bool ReadAheadWindow::Fill(size_t next, size_t count, const std::function<uint32_t(size_t)>& requestId,
                           const std::function<bool(size_t)>& post) {
  Pass(next);
  const size_t end = std::min(count, next + depth_);
  // An entry is posted when it is not awaited and not answered; false stops
  // the fill at it. The step's entry may wait for the reply of a read of its
  // id for another entry, which frees it.
  bool nextWaits = false;
  auto queue = [&](size_t i) {
    const uint32_t id = requestId(i);
    if (byId_.count(id) != 0) {
      nextWaits = i == next;
      return false;
    }
    if (!post(i)) return false;
    awaited_.emplace(i, id);
    byId_.emplace(id, i);
    return true;
  };
  bool stopped = false;
  while (!again_.empty() && *again_.begin() < end) {
    const size_t i = *again_.begin();
    if (!queue(i)) {
      stopped = true;
      break;
    }
    again_.erase(again_.begin());
  }
  for (; !stopped && frontier_ < end; ++frontier_) {
    if (!queue(frontier_)) break;
  }
  return nextWaits || awaited_.count(next) != 0 || answered_.count(next) != 0;
}

std::optional<size_t> ReadAheadWindow::TakeReply(uint32_t requestId, size_t next) {
  const auto found = byId_.find(requestId);
  if (found == byId_.end()) return std::nullopt;
  const size_t index = found->second;
  byId_.erase(found);
  awaited_.erase(index);
  if (index < next) return std::nullopt;
  answered_.insert(index);
  return index;
}

void ReadAheadWindow::Consume(size_t index) {
  answered_.erase(index);
  again_.insert(index);
}

void ReadAheadWindow::Forget() {
  for (const auto& [index, id] : awaited_) again_.insert(index);
  awaited_.clear();
  byId_.clear();
}
