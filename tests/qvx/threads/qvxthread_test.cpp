#include "qvx/threads/qvxthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "qvx/threads/qvxlockedvalue.h"
#include "testsupport.h"

namespace {

// Records its hooks; the log is read after the thread has ended.
class HookThread : public qvx::Thread {
 public:
  ~HookThread() override { StopAndWaitForEnd(); }
  std::vector<std::string> log;
  qv::platform::ThreadId idSeenByHook = 0;

 protected:
  void OnThreadStart() override {
    log.push_back("start");
    idSeenByHook = qv::platform::CurrentThreadId();
  }
  void Run() override {
    log.push_back(IsStopRequested() ? "run stopped" : "run");
    qvx::Thread::Run();
  }
  void OnThreadExit() override { log.push_back("exit"); }
};

TEST(Thread, StartsOnceAndRunsItsHooksInOrderOnItsOwnThread) {
  HookThread thread;
  EXPECT_EQ(thread.GetThreadId(), 0u);
  ASSERT_EQ(thread.Start(), 0u);
  ASSERT_TRUE(thread.WaitUntilRunning(500, 10));
  EXPECT_NE(thread.GetThreadId(), 0u);
  EXPECT_NE(thread.GetThreadId(), qv::platform::CurrentThreadId());
  EXPECT_EQ(thread.Start(), 2u);  // wxTHREAD_RUNNING: started once in its life

  thread.RequestStop();
  EXPECT_TRUE(thread.IsStopRequested());
  ASSERT_TRUE(thread.WaitWhileRunning(5, 100));  // Run() checks every 100 ms
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(thread.log, (std::vector<std::string>{"start", "run", "exit"}));
  EXPECT_EQ(thread.idSeenByHook, thread.GetThreadId());
  EXPECT_EQ(thread.Start(), 2u);
}

TEST(Thread, AStopRequestedBeforeStartStillRunsTheHooks) {
  HookThread thread;
  thread.RequestStop();
  ASSERT_EQ(thread.Start(), 0u);
  ASSERT_TRUE(thread.WaitWhileRunning(500, 10));
  EXPECT_EQ(thread.log, (std::vector<std::string>{"start", "run stopped", "exit"}));
}

TEST(Thread, WaitsGiveUpAfterTheirTries) {
  HookThread thread;  // never started
  EXPECT_FALSE(thread.WaitUntilRunning(0, 1000));
  EXPECT_FALSE(thread.WaitUntilRunning(2, 1));
  EXPECT_FALSE(thread.WaitWhileRunning(0, 1000));
  EXPECT_TRUE(thread.WaitWhileRunning(1, 1000));
}

// Ignores the stop request until released from outside.
class StubbornThread : public qvx::Thread {
 public:
  StubbornThread(std::atomic<bool>* release, std::atomic<bool>* ended) : release_(release), ended_(ended) {}
  ~StubbornThread() override { StopAndWaitForEnd(); }

 protected:
  void Run() override {
    while (!*release_) Sleep(5);
  }
  void OnThreadExit() override { *ended_ = true; }

 private:
  std::atomic<bool>* release_;
  std::atomic<bool>* ended_;
};

TEST(Thread, DestructorWaitsForAThreadThatOutlastsItsStopWait) {
  std::atomic<bool> release{false};
  std::atomic<bool> ended{false};
  auto thread = std::make_unique<StubbornThread>(&release, &ended);
  ASSERT_EQ(thread->Start(), 0u);
  ASSERT_TRUE(thread->WaitUntilRunning(500, 10));
  // Released well after the destructor's own 5 x 100 ms wait.
  std::thread releaser([&] {
    qv::platform::SleepMilliseconds(800);
    release = true;
  });
  thread.reset();
  EXPECT_TRUE(ended);
  releaser.join();
}

TEST(Thread, DeletingRightAfterStartWaitsForTheCarrier) {
  // The carrier may not have entered the thread yet when the owner deletes.
  for (int i = 0; i < 20; ++i) {
    auto thread = std::make_unique<qvx::SignalableThread>();
    ASSERT_EQ(thread->Start(), 0u);
    thread.reset();
  }
}

TEST(SignalableThread, ASignalIsKeptUntilOneWaitConsumesIt) {
  qvx::SignalableThread thread;  // not started: the event alone
  EXPECT_FALSE(thread.WaitForSignal(0));
  thread.SetSignal();
  thread.Signal();
  EXPECT_TRUE(thread.WaitForSignal(0));
  EXPECT_FALSE(thread.WaitForSignal(0));
  thread.SetSignal();
  thread.ResetSignal();
  EXPECT_FALSE(thread.WaitForSignal(0));
  EXPECT_FALSE(thread.IsWaiting());
}

// Waits on its event without limit: nothing but a signal ends a wait, so a
// stop request that did not signal would never be seen.
class UnboundedWaitThread : public qvx::SignalableThread {
 public:
  ~UnboundedWaitThread() override { StopAndWaitForEnd(); }

 protected:
  void Run() override {
    while (!IsStopRequested()) WaitForSignal();
  }
};

TEST(SignalableThread, GoesIdleOnItsEventAndStopsAtOnceOnRequest) {
  UnboundedWaitThread thread;
  ASSERT_EQ(thread.Start(), 0u);
  ASSERT_TRUE(thread.WaitUntilWaiting());
  EXPECT_TRUE(thread.IsWaiting());
  const int64_t start = qv::platform::MonotonicNanoseconds();
  thread.RequestStop();
  const bool stopped = thread.WaitWhileRunning(400, 5);
  const int64_t took = qv::platform::MonotonicNanoseconds() - start;
  if (!stopped) thread.Signal();  // failed: let the thread end all the same
  EXPECT_TRUE(stopped) << "the stop request signals the wake-up event";
  EXPECT_LT(took, 1000 * 1000000LL);

  // The library's own loop waits 100 ms at a time; the signal ends its wait.
  qvx::SignalableThread plain;
  ASSERT_EQ(plain.Start(), 0u);
  ASSERT_TRUE(plain.WaitUntilWaiting());
  plain.RequestStop();
  EXPECT_TRUE(plain.WaitWhileRunning(400, 5));
}

TEST(LockedValue, CountsEveryIncrementFromManyThreads) {
  qvx::LockedValue value;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) value.Increment();
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(value.Get(), 40000u);

  EXPECT_EQ(value.Set(0), 40000u);
  EXPECT_EQ(value.Decrement(), 0xFFFFFFFFu);
  EXPECT_EQ(value.Increment(), 0u);

  qvx::LockedValue copy(value);
  value.Set(7);
  EXPECT_EQ(copy.Get(), 0u);
  copy = value;
  const qvx::LockedValue& same = copy;
  copy = same;  // self-assignment is ignored
  EXPECT_EQ(copy.Get(), 7u);
}

}  // namespace
