#include "platform/event.h"

#include <pthread.h>
#include <time.h>

#include <cerrno>
#include <new>

namespace qv::platform {

namespace {

class PosixAutoResetEvent final : public AutoResetEvent {
 public:
  explicit PosixAutoResetEvent(bool initiallySet) : set_(initiallySet) {}

  ~PosixAutoResetEvent() override {
    if (ready_) {
      pthread_cond_destroy(&cond_);
      pthread_mutex_destroy(&mutex_);
    }
  }

  bool Init() {
    pthread_condattr_t attr;
    if (pthread_condattr_init(&attr) != 0) return false;
    const bool condOk = pthread_condattr_setclock(&attr, CLOCK_MONOTONIC) == 0 && pthread_cond_init(&cond_, &attr) == 0;
    pthread_condattr_destroy(&attr);
    if (!condOk) return false;
    if (pthread_mutex_init(&mutex_, nullptr) != 0) {
      pthread_cond_destroy(&cond_);
      return false;
    }
    ready_ = true;
    return true;
  }

  void Set() override {
    // Signalled under the mutex: once the woken thread holds the mutex it may
    // destroy the event, so nothing here touches it after the unlock.
    pthread_mutex_lock(&mutex_);
    set_ = true;
    pthread_cond_signal(&cond_);
    pthread_mutex_unlock(&mutex_);
  }

  void Reset() override {
    pthread_mutex_lock(&mutex_);
    set_ = false;
    pthread_mutex_unlock(&mutex_);
  }

  bool Wait(uint32_t ms) override {
    if (ms == 0) return WaitUntilTime(nullptr);
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(ms / 1000);
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
      deadline.tv_sec += 1;
      deadline.tv_nsec -= 1000000000L;
    }
    return WaitUntilTime(&deadline);
  }

  bool WaitUntil(int64_t monotonicDeadlineNs) override {
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(monotonicDeadlineNs / 1000000000LL);
    deadline.tv_nsec = static_cast<long>(monotonicDeadlineNs % 1000000000LL);
    return WaitUntilTime(monotonicDeadlineNs > 0 ? &deadline : nullptr);
  }

  bool Wait() override {
    pthread_mutex_lock(&mutex_);
    while (!set_) pthread_cond_wait(&cond_, &mutex_);
    set_ = false;
    pthread_mutex_unlock(&mutex_);
    return true;
  }

 private:
  // Waits for the event until the deadline on CLOCK_MONOTONIC (only tests it
  // for none) and consumes it.
  bool WaitUntilTime(const timespec* deadline) {
    pthread_mutex_lock(&mutex_);
    if (deadline) {
      // Loops over spurious wake-ups and over wake-ups whose Set() another
      // waiter consumed first.
      while (!set_) {
        if (pthread_cond_timedwait(&cond_, &mutex_, deadline) == ETIMEDOUT) break;
      }
    }
    const bool got = set_;
    set_ = false;
    pthread_mutex_unlock(&mutex_);
    return got;
  }

  pthread_mutex_t mutex_{};
  pthread_cond_t cond_{};
  bool set_;
  bool ready_ = false;
};

}  // namespace

std::unique_ptr<AutoResetEvent> AutoResetEvent::Create(bool initiallySet) {
  std::unique_ptr<PosixAutoResetEvent> event(new (std::nothrow) PosixAutoResetEvent(initiallySet));
  if (!event || !event->Init()) return nullptr;
  return event;
}

}  // namespace qv::platform
