/*
 * Keeps a process-wide count of handed-over threads, raised when HandOver takes one and lowered by
 * its detached helper after the thread and its kept objects are gone, which Count reads and
 * WaitForAll waits on.
 */
#include "link/threads/lingeringthreads.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "link/threads/invertercomthread.h"

namespace lingering {

namespace {

struct Registry {
  std::mutex mutex;
  std::condition_variable ended;
  size_t count = 0;
};

// Never destroyed: a helper may still end after static destruction began.
Registry& Get() {
  static auto* const registry = new Registry;
  return *registry;
}

}  // namespace

void HandOver(std::unique_ptr<InverterComThread> thread, std::vector<std::shared_ptr<void>> keep) {
  if (!thread) return;
  Registry& registry = Get();
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    ++registry.count;
  }
  thread->RequestStop();
  // The helper owns both; the thread's destructor waits for its end.
  std::thread([thread = std::move(thread), keep = std::move(keep), &registry]() mutable {
    // The thread goes first: until its destructor has seen it end, it may still use what keep
    // holds.
    thread.reset();
    keep.clear();
    std::lock_guard<std::mutex> lock(registry.mutex);
    --registry.count;
    registry.ended.notify_all();
  }).detach();
}

size_t Count() {
  Registry& registry = Get();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return registry.count;
}

bool WaitForAll(int ms) {
  Registry& registry = Get();
  std::unique_lock<std::mutex> lock(registry.mutex);
  // The predicate covers spurious wake-ups and an already empty registry, which returns true at
  // once.
  return registry.ended.wait_for(lock, std::chrono::milliseconds(ms), [&registry] { return registry.count == 0; });
}

}  // namespace lingering
