/*
 * Tests how DeviceComThread accepts, orders and finishes its work. LoggingThread and the logged
 * commands append each item handled to a WorkLog, whose order the tests compare with what they
 * posted. Some tests never start the thread and call its steps directly, which makes each step and
 * signal observable; others start it and wait until it is idle before they read the log. A Gate
 * stops a command at a known point, during its run or its deletion, so that the tests can act at
 * exactly that moment.
 */
#include "qvx/threads/qvxdevicecomthread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/event.h"
#include "testsupport.h"

namespace {

using qvx::CommandPtr;
using qvx::DeviceComThread;

// The work a thread did, in order: "c<tag>" for a command, "v<id>" for an id.
class WorkLog {
 public:
  void Add(const std::string& item) {
    std::lock_guard<std::mutex> guard(mutex_);
    items_.push_back(item);
  }
  // Returns a copy made under the lock, so the caller can go through it while the thread keeps
  // adding items.
  std::vector<std::string> Items() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return items_;
  }
  size_t Size() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return items_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> items_;
};

class LoggedCommand : public qvx::ThreadCommandProcessor {
 public:
  LoggedCommand(WorkLog* log, int tag, std::atomic<int>* destroyed = nullptr)
      : log_(log), tag_(tag), destroyed_(destroyed) {}
  ~LoggedCommand() override {
    // Counting is optional. The counter is atomic because a command may be deleted by the worker
    // or by a test thread.
    if (destroyed_) ++*destroyed_;
  }
  void Execute(DeviceComThread* thread) override {
    EXPECT_NE(thread, nullptr);
    log_->Add("c" + std::to_string(tag_));
  }

 private:
  WorkLog* log_;
  int tag_;
  std::atomic<int>* destroyed_;
};

// Same behaviour under another dynamic type, for the tests of replacement by class.
class OtherLoggedCommand : public LoggedCommand {
 public:
  using LoggedCommand::LoggedCommand;
};

class LoggingThread : public DeviceComThread {
 public:
  explicit LoggingThread(WorkLog* log) : log_(log) {}
  // The worker has to stop here and not in the base destructor: by then the HandleValue override
  // is gone and log_ with it. This also runs for threads that were never started.
  ~LoggingThread() override { StopAndWaitForEnd(); }
  bool HandleValue(uint32_t value) override {
    log_->Add("v" + std::to_string(value));
    return true;
  }

 private:
  WorkLog* log_;
};

CommandPtr Logged(WorkLog& log, int tag, std::atomic<int>* destroyed = nullptr) {
  return std::make_unique<LoggedCommand>(&log, tag, destroyed);
}

// Posts ids 1, 2 to queue B, 10, 11 to queue A (10 twice), 1 to A as well,
// and one command.
void PostMixedWork(LoggingThread& thread, WorkLog& log) {
  // An ASSERT leaves only the function it stands in, so a failure here ends this helper but not
  // the calling test.
  ASSERT_TRUE(thread.PostValue(1, DeviceComThread::kQueueB, 50));
  ASSERT_TRUE(thread.PostValue(2, 7, 50));  // any number but 1 is queue B
  ASSERT_TRUE(thread.PostValues({10, 11, 10}, DeviceComThread::kQueueA, 50));
  ASSERT_TRUE(thread.PostValue(10, DeviceComThread::kQueueA, 50));
  ASSERT_TRUE(thread.PostValue(1, DeviceComThread::kQueueA, 50));
  CommandPtr command = Logged(log, 1);
  ASSERT_TRUE(thread.PostCommand(command, 50));
  EXPECT_EQ(command, nullptr);
}

// The command comes first although it was posted last, then 10, 11, 1 from queue A and 1, 2 from
// queue B. The repeated 10s are dropped, but id 1 appears twice because duplicates are recognised
// only within one queue.
const std::vector<std::string> kMixedWorkOrder{"c1", "v10", "v11", "v1", "v1", "v2"};

TEST(DeviceComThread, EachStepTakesOneItemCommandFirstThenQueueAThenB) {
  WorkLog log;
  LoggingThread thread(&log);  // not started: the steps are called here
  PostMixedWork(thread, log);
  std::vector<size_t> sizes;
  while (thread.ProcessNext()) sizes.push_back(log.Size());
  EXPECT_EQ(log.Items(), kMixedWorkOrder);
  // A step that handled two items at once would skip a number here.
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(thread.ProcessNextCommand());
  EXPECT_FALSE(thread.ProcessNextValueA());
  EXPECT_FALSE(thread.ProcessNextValueB());
}

TEST(DeviceComThread, RunningThreadServesTheQueuesInOrderAndStopsPromptly) {
  WorkLog log;
  LoggingThread thread(&log);
  PostMixedWork(thread, log);
  ASSERT_EQ(thread.Start(), 0u);
  ASSERT_TRUE(qvtest::WaitFor([&] { return log.Size() == kMixedWorkOrder.size(); }));
  // Six items in the log do not prove that the thread is done; once it waits, a wrongly repeated
  // item would have been logged too.
  ASSERT_TRUE(thread.WaitUntilWaiting());
  EXPECT_EQ(log.Items(), kMixedWorkOrder);

  // Work posted to the idle thread wakes it.
  CommandPtr command = Logged(log, 2);
  ASSERT_TRUE(thread.PostCommand(command, 50));
  ASSERT_TRUE(thread.PostValue(3, DeviceComThread::kQueueB, 50));
  ASSERT_TRUE(qvtest::WaitFor([&] { return log.Size() == kMixedWorkOrder.size() + 2; }));
  // The command was posted before the id and also ranks above it, so v3 is last no matter when the
  // thread wakes up.
  EXPECT_EQ(log.Items().back(), "v3");

  thread.RequestStop();
  EXPECT_TRUE(thread.WaitWhileRunning(5, 100));
}

TEST(DeviceComThread, DuplicateIdsInOneListAreHandledOnce) {
  WorkLog log;
  LoggingThread thread(&log);
  std::vector<uint32_t> ids;
  for (uint32_t round = 0; round < 2; ++round) {
    for (uint32_t id = 0; id < 2048; ++id) ids.push_back(0x20000 + id);
  }
  // Posted before Start: if the thread were already taking ids out, a repeated id could rightly be
  // accepted again. The list has 4096 entries, each of the 2048 ids twice.
  ASSERT_TRUE(thread.PostValues(ids, DeviceComThread::kQueueB, 50));
  ASSERT_EQ(thread.Start(), 0u);
  // Uses >= so that surplus items fail the exact size check below instead of running this wait
  // into its limit.
  ASSERT_TRUE(qvtest::WaitFor([&] { return log.Size() >= 2048; }));
  ASSERT_TRUE(thread.WaitUntilWaiting());
  thread.RequestStop();
  ASSERT_TRUE(thread.WaitWhileRunning(5, 100));
  const std::vector<std::string> items = log.Items();
  ASSERT_EQ(items.size(), 2048u);
  // First occurrences keep their order, from v131072 to v133119.
  for (uint32_t id = 0; id < 2048; ++id) EXPECT_EQ(items[id], "v" + std::to_string(0x20000 + id));
}

TEST(DeviceComThread, EveryPostSignalsTheThread) {
  WorkLog log;
  LoggingThread thread(&log);
  // Even an empty list succeeds and signals, though it queues nothing.
  EXPECT_TRUE(thread.PostValues({}, DeviceComThread::kQueueA, 50));
  EXPECT_TRUE(thread.WaitForSignal(0));
  EXPECT_TRUE(thread.PostValue(4, DeviceComThread::kQueueA, 50));
  EXPECT_TRUE(thread.WaitForSignal(0));
  CommandPtr command = Logged(log, 1);
  EXPECT_TRUE(thread.PostCommand(command, 50));
  EXPECT_TRUE(thread.WaitForSignal(0));
  // Each successful wait uses up the signal, so none is left after the third.
  EXPECT_FALSE(thread.WaitForSignal(0));
}

TEST(DeviceComThread, ReplacingKeepsThePlaceOfTheQueuedCommandOfItsClass) {
  WorkLog log;
  std::atomic<int> destroyed{0};
  LoggingThread thread(&log);
  CommandPtr first = Logged(log, 1);
  CommandPtr second = std::make_unique<OtherLoggedCommand>(&log, 2, &destroyed);
  CommandPtr third = Logged(log, 3);
  ASSERT_TRUE(thread.PostCommand(first, 50));
  ASSERT_TRUE(thread.PostCommand(second, 50));
  ASSERT_TRUE(thread.PostCommand(third, 50));
  // Drops the signal left by the three posts; otherwise the wait below would succeed whatever the
  // replacement did.
  thread.ResetSignal();

  CommandPtr replacement = std::make_unique<OtherLoggedCommand>(&log, 4);
  EXPECT_TRUE(thread.PostCommandReplacing(replacement));
  EXPECT_EQ(destroyed, 1);                    // the old one, unrun
  EXPECT_FALSE(thread.WaitForSignal(0));      // a replacement does not signal

  CommandPtr fifth = std::make_unique<OtherLoggedCommand>(&log, 5);
  ASSERT_TRUE(thread.ProcessNextCommand());             // runs c1; c4 and c3 wait
  EXPECT_TRUE(thread.PostCommandReplacing(fifth));  // replaces c4
  // The match is on the exact class: c5 stands ahead of c3 and derives from LoggedCommand, yet it
  // is not the one replaced.
  CommandPtr last = Logged(log, 6);
  EXPECT_TRUE(thread.PostCommandReplacing(last));  // replaces c3, the first of its exact class
  while (thread.ProcessNext()) {
  }
  EXPECT_EQ(log.Items(), (std::vector<std::string>{"c1", "c5", "c6"}));
}

TEST(DeviceComThread, DeletingTheThreadDeletesQueuedCommandsUnrun) {
  WorkLog log;
  std::atomic<int> destroyed{0};
  {
    // Never started, so the three commands can only be deleted by the thread object's own
    // destruction.
    LoggingThread thread(&log);
    for (int tag = 1; tag <= 3; ++tag) {
      CommandPtr command = Logged(log, tag, &destroyed);
      ASSERT_TRUE(thread.PostCommand(command, 50));
    }
  }
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(log.Size(), 0u);
}

// A command that holds up the thread that deletes or runs it until released.
struct Gate {
  // The command sets entered once it has reached the gate, and the test sets release to let it go
  // on.
  std::unique_ptr<qv::platform::AutoResetEvent> entered = qv::platform::AutoResetEvent::Create();
  std::unique_ptr<qv::platform::AutoResetEvent> release = qv::platform::AutoResetEvent::Create();
};

class GateCommand : public qvx::ThreadCommandProcessor {
 public:
  // With blockInDestructor the command holds up whoever deletes it, otherwise whoever runs it.
  GateCommand(Gate* gate, bool blockInDestructor, WorkLog* log)
      : gate_(gate), blockInDestructor_(blockInDestructor), log_(log) {}
  ~GateCommand() override {
    if (blockInDestructor_) Hold();
  }
  void Execute(DeviceComThread*) override {
    log_->Add("gate");
    if (!blockInDestructor_) Hold();
  }

 private:
  void Hold() {
    gate_->entered->Set();
    // The wait is bounded, so a test that fails before it sets release does not hang for good.
    gate_->release->Wait(10000);
  }
  Gate* gate_;
  bool blockInDestructor_;
  WorkLog* log_;
};

TEST(DeviceComThread, APostThatMissesTheLockReportsItAndLeavesTheCommandWithTheCaller) {
  WorkLog log;
  LoggingThread thread(&log);
  Gate gate;
  CommandPtr blocker = std::make_unique<GateCommand>(&gate, true, &log);
  ASSERT_TRUE(thread.PostCommand(blocker, 50));
  // ClearQueues deletes the blocker under the command queue's lock and is held there.
  std::thread clearer([&] { EXPECT_TRUE(thread.ClearQueues()); });
  // Without this wait the posts below could get the lock before ClearQueues does, and would
  // succeed.
  ASSERT_TRUE(gate.entered->Wait(10000));

  CommandPtr command = Logged(log, 1);
  EXPECT_FALSE(thread.PostCommand(command, 20));
  ASSERT_NE(command, nullptr);
  EXPECT_FALSE(thread.PostCommandReplacing(command));
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(thread.PostValue(5, DeviceComThread::kQueueA, 20));  // its own lock

  gate.release->Set();
  // ClearQueues must have returned before the next post, or it might still be clearing while new
  // work arrives.
  clearer.join();
  EXPECT_TRUE(thread.PostCommand(command, 50));
  EXPECT_EQ(command, nullptr);
  while (thread.ProcessNext()) {
  }
  // The log has no "gate" entry either, which shows that the blocker was deleted without being
  // run.
  EXPECT_EQ(log.Items(), (std::vector<std::string>{"c1"}));  // id 5 was cleared
}

TEST(DeviceComThread, ClearQueuesLetsTheRunningCommandFinishAndTheThreadGoIdle) {
  WorkLog log;
  std::atomic<int> destroyed{0};
  LoggingThread thread(&log);
  Gate gate;
  CommandPtr running = std::make_unique<GateCommand>(&gate, false, &log);
  ASSERT_TRUE(thread.PostCommand(running, 50));
  for (int tag = 1; tag <= 3; ++tag) {
    CommandPtr command = Logged(log, tag, &destroyed);
    ASSERT_TRUE(thread.PostCommand(command, 50));
  }
  ASSERT_TRUE(thread.PostValues({1, 2, 3}, DeviceComThread::kQueueA, 50));
  ASSERT_TRUE(thread.PostValues({4, 5}, DeviceComThread::kQueueB, 50));
  ASSERT_EQ(thread.Start(), 0u);
  // From here on the gate command is running and no longer queued, so ClearQueues finds only the
  // three logged commands and the ids.
  ASSERT_TRUE(gate.entered->Wait(10000));

  EXPECT_TRUE(thread.ClearQueues());
  // Checked while the gate is still closed: clearing does not wait for the running command.
  EXPECT_EQ(destroyed, 3);
  gate.release->Set();
  ASSERT_TRUE(thread.WaitUntilWaiting());
  EXPECT_EQ(log.Items(), (std::vector<std::string>{"gate"}));
  thread.RequestStop();
  EXPECT_TRUE(thread.WaitWhileRunning(5, 100));
}

TEST(DeviceComThread, WorkPostedFromManyThreadsIsDoneOnceAndNothingIsLost) {
  constexpr int kPosters = 4;
  constexpr int kCommandsEach = 200;
  WorkLog log;
  LoggingThread thread(&log);
  ASSERT_EQ(thread.Start(), 0u);
  std::atomic<int> destroyed{0};
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      for (int i = 0; i < kCommandsEach; ++i) {
        // Tags are unique because i stays below 1000: poster 2 uses 2000 to 2199.
        CommandPtr command = Logged(log, p * 1000 + i, &destroyed);
        // Retried while the lock is missed: the command is still the caller's.
        while (!thread.PostCommand(command, 50)) {
        }
        // Only ids 0 to 49 occur. A repeat posted while its twin still waits is merged, so how
        // many ids get handled depends on timing.
        const uint32_t id = static_cast<uint32_t>(i % 50);
        while (!thread.PostValue(id, p % 2 == 0 ? DeviceComThread::kQueueA : DeviceComThread::kQueueB, 50)) {
        }
      }
    });
  }
  for (auto& poster : posters) poster.join();
  // Commands count themselves on deletion, so 4 * 200 = 800 means that none is left; ids may still
  // be queued, hence the wait for idleness after it.
  ASSERT_TRUE(qvtest::WaitFor([&] { return destroyed == kPosters * kCommandsEach; }, 20000));
  ASSERT_TRUE(thread.WaitUntilWaiting());
  thread.RequestStop();
  ASSERT_TRUE(thread.WaitWhileRunning(5, 100));

  std::multiset<std::string> commands;
  std::set<std::string> values;
  for (const std::string& item : log.Items()) {
    if (item[0] == 'c') commands.insert(item);
    else values.insert(item);
  }
  EXPECT_EQ(commands.size(), static_cast<size_t>(kPosters * kCommandsEach));
  // The multiset keeps repeats and the set does not, so equal sizes mean that no command ran
  // twice.
  EXPECT_EQ(std::set<std::string>(commands.begin(), commands.end()).size(), commands.size());
  // Only distinct ids are compared, since the number of times each was handled is not fixed.
  EXPECT_EQ(values.size(), 50u);
}

}  // namespace
