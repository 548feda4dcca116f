/*
 * Checks the auto-reset event, the binary semaphore and the thread ids with real threads and real
 * time. A wait that succeeds consumes the signal, so a second wait follows in several tests and
 * has to fail. Waiting times are measured with MonotonicNanoseconds and checked from below, since
 * a busy machine may wake a thread late.
 */
#include "platform/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock.h"
#include "platform/thread.h"

namespace {

using qv::platform::AutoResetEvent;
using qv::platform::BinarySemaphore;

TEST(AutoResetEvent, SetWithoutWaiterIsKeptForOneWait) {
  auto event = AutoResetEvent::Create();
  ASSERT_TRUE(event);
  EXPECT_FALSE(event->TryWait());
  event->Set();
  event->Set();  // several sets before a wait count as one
  EXPECT_TRUE(event->Wait(0));
  EXPECT_FALSE(event->TryWait());

  event->Set();
  event->Reset();
  EXPECT_FALSE(event->TryWait());

  auto initiallySet = AutoResetEvent::Create(true);
  ASSERT_TRUE(initiallySet);
  EXPECT_TRUE(initiallySet->TryWait());
  EXPECT_FALSE(initiallySet->TryWait());
}

TEST(AutoResetEvent, WaitTimesOutNoEarlierThanAsked) {
  auto event = AutoResetEvent::Create();
  ASSERT_TRUE(event);
  const int64_t start = qv::platform::MonotonicNanoseconds();
  EXPECT_FALSE(event->Wait(20));
  EXPECT_GE(qv::platform::MonotonicNanoseconds() - start, 20 * 1000000LL);
}

TEST(AutoResetEvent, WaitUntilEndsAtTheDeadlineAndTakesAPendingSet) {
  auto event = AutoResetEvent::Create();
  ASSERT_TRUE(event);
  const int64_t start = qv::platform::MonotonicNanoseconds();
  const int64_t deadline = start + 3500000;  // 3.5 ms: finer than the millisecond waits
  EXPECT_FALSE(event->WaitUntil(deadline));
  EXPECT_GE(qv::platform::MonotonicNanoseconds(), deadline);
  EXPECT_FALSE(event->WaitUntil(start)) << "a passed deadline only tests";
  // A passed deadline still takes a pending set; the TryWait after it shows that the set was
  // consumed.
  event->Set();
  EXPECT_TRUE(event->WaitUntil(start));
  EXPECT_FALSE(event->TryWait());
}

TEST(AutoResetEvent, SetWakesAWaitingThread) {
  auto event = AutoResetEvent::Create();
  ASSERT_TRUE(event);
  std::atomic<bool> woken{false};
  std::thread waiter([&] { woken = event->Wait(); });
  // The pause usually lets the waiter block first. If Set comes earlier it is kept for the wait,
  // so the result does not depend on the timing.
  qv::platform::SleepMilliseconds(10);
  event->Set();
  waiter.join();
  EXPECT_TRUE(woken);

  std::atomic<bool> wokenWithLimit{false};
  std::thread limited([&] { wokenWithLimit = event->Wait(10000); });
  qv::platform::SleepMilliseconds(10);
  event->Set();
  limited.join();
  EXPECT_TRUE(wokenWithLimit);
}

TEST(AutoResetEvent, OneSetWakesExactlyOneOfTwoWaiters) {
  auto event = AutoResetEvent::Create();
  ASSERT_TRUE(event);
  std::atomic<int> woken{0};
  auto wait = [&] {
    // The thread that gets no set has to time out, or its join() would never return.
    if (event->Wait(300)) ++woken;
  };
  std::thread first(wait);
  std::thread second(wait);
  qv::platform::SleepMilliseconds(20);
  event->Set();
  first.join();
  second.join();
  EXPECT_EQ(woken, 1);
}

TEST(BinarySemaphore, IsHeldUntilPostedAndCountsAtMostOne) {
  BinarySemaphore semaphore;
  ASSERT_TRUE(semaphore.IsValid());
  // A new semaphore holds one count: this wait takes it, and the next one times out.
  EXPECT_TRUE(semaphore.Wait(0));
  EXPECT_FALSE(semaphore.Wait(10));

  std::atomic<bool> taken{false};
  std::thread other([&] { taken = semaphore.Wait(10000); });
  qv::platform::SleepMilliseconds(10);
  semaphore.Post();  // by another thread than the one that took it
  other.join();
  EXPECT_TRUE(taken);

  semaphore.Post();
  semaphore.Post();
  EXPECT_TRUE(semaphore.Wait(0));
  EXPECT_FALSE(semaphore.Wait(0));
}

TEST(ThreadId, DiffersBetweenThreadsAndIsNeverZero) {
  const qv::platform::ThreadId mine = qv::platform::CurrentThreadId();
  qv::platform::ThreadId other = 0;
  // join() makes the write to other visible here, so it needs no atomic. This thread is still
  // running, so its id cannot have been reused.
  std::thread([&] { other = qv::platform::CurrentThreadId(); }).join();
  EXPECT_NE(mine, 0u);
  EXPECT_NE(other, 0u);
  EXPECT_NE(mine, other);
  EXPECT_EQ(mine, qv::platform::CurrentThreadId());
}

}  // namespace
