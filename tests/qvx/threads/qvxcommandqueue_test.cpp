/*
 * Exercises ValueQueue and CommandQueue through their public calls: order, duplicates, ownership
 * of commands and the result of a missed lock. QueueLockProbe hands a test the queue's own
 * semaphore, so that a single thread can hold it and watch timed calls fail. Test commands write
 * their tag into a Journal when run and when deleted, which tells a command that was executed from
 * one that was merely dropped. The last test leaves the queues aside and draws command ids from
 * several threads.
 */
#include "qvx/threads/qvxcommandqueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace qvx {
// Holds a queue's lock from the test, as a long list operation of another
// thread would.
struct QueueLockProbe {
  // A test that takes this semaphore must Post it again before it expects any queue call to
  // succeed, even from the same thread.
  static qv::platform::BinarySemaphore& Of(CommandQueue& queue) { return queue.lock_; }
  static qv::platform::BinarySemaphore& Of(ValueQueue& queue) { return queue.lock_; }
};
}  // namespace qvx

namespace {

using qvx::CommandPtr;
using qvx::CommandQueue;
using qvx::QueueLockProbe;
using qvx::ValueQueue;

// What became of the test commands, by their tag.
struct Journal {
  std::vector<int> executed;
  std::vector<int> destroyed;
};

class TaggedCommand : public qvx::ThreadCommandProcessor {
 public:
  TaggedCommand(Journal* journal, int tag) : journal_(journal), tag_(tag) {}
  // Writes to the journal on deletion, so the journal must outlive each command; the tests declare
  // it before the queue for that reason.
  ~TaggedCommand() override { journal_->destroyed.push_back(tag_); }
  // The thread argument is ignored, which is why the tests can pass nullptr to ExecuteNext.
  void Execute(qvx::DeviceComThread*) override { journal_->executed.push_back(tag_); }
  int Tag() const { return tag_; }

 protected:
  Journal* journal_;
  int tag_;
};

// Adds nothing but a dynamic type of its own, which ReplaceSameType tells apart from
// TaggedCommand.
class OtherCommand : public TaggedCommand {
 public:
  using TaggedCommand::TaggedCommand;
};

CommandPtr Tagged(Journal& journal, int tag) { return std::make_unique<TaggedCommand>(&journal, tag); }
CommandPtr Other(Journal& journal, int tag) { return std::make_unique<OtherCommand>(&journal, tag); }

// The cast is unchecked: pass only commands made by Tagged or Other, and never an empty pointer.
int TagOf(const CommandPtr& command) { return static_cast<const TaggedCommand&>(*command).Tag(); }

TEST(ValueQueue, KeepsEachValueOnceInFifoOrder) {
  ValueQueue queue;
  EXPECT_TRUE(queue.IsEmpty(50));
  EXPECT_TRUE(queue.PushBackUnique(5, 50));
  EXPECT_TRUE(queue.PushBackUnique(6, 50));
  EXPECT_TRUE(queue.PushBackUnique(5, 50));  // already waiting: accepted, not added
  EXPECT_TRUE(queue.PushFrontUnique(7, 50));
  // The 6 is already waiting, so it keeps its place and does not move to the front: the queue
  // stays 7, 5, 6.
  EXPECT_TRUE(queue.PushFrontUnique(6, 50));
  // The result counts the values really added: 8 and 9 are new, while the second 8 and the waiting
  // 5 are skipped.
  EXPECT_EQ(queue.PushBackUniqueAll({8, 8, 5, 9}, 50), 2u);
  EXPECT_EQ(queue.Count(50), 5u);
  EXPECT_TRUE(queue.Contains(9, 50));
  EXPECT_FALSE(queue.Contains(4, 50));

  std::vector<uint32_t> taken;
  uint32_t value = 0;
  while (queue.PopFront(value)) taken.push_back(value);
  EXPECT_EQ(taken, (std::vector<uint32_t>{7, 5, 6, 8, 9}));
  EXPECT_TRUE(queue.IsEmpty(50));

  // A value taken out may be queued again.
  EXPECT_TRUE(queue.PushBackUnique(5, 50));
  EXPECT_EQ(queue.Count(50), 1u);
  EXPECT_TRUE(queue.Clear());
  EXPECT_TRUE(queue.IsEmpty(50));
  EXPECT_FALSE(queue.Contains(5, 50));
}

TEST(ValueQueue, ReportsAMissedLockAndChangesNothing) {
  ValueQueue queue;
  ASSERT_TRUE(queue.PushBackUnique(1, 50));
  auto& lock = QueueLockProbe::Of(queue);
  ASSERT_TRUE(lock.Wait(0));
  EXPECT_FALSE(queue.PushBackUnique(2, 5));
  EXPECT_FALSE(queue.PushFrontUnique(2, 5));
  EXPECT_EQ(queue.PushBackUniqueAll({2, 3}, 5), 0u);
  uint32_t value = 0;
  // PopFront and Clear are given no wait time here, yet they too give up and return false while
  // the lock is held.
  EXPECT_FALSE(queue.PopFront(value));
  EXPECT_FALSE(queue.Contains(1, 5));
  EXPECT_FALSE(queue.IsEmpty(5));  // unknown is not "empty"
  // A missed lock also yields 0, so a count of 0 alone does not prove that the queue is empty.
  EXPECT_EQ(queue.Count(5), 0u);
  EXPECT_FALSE(queue.Clear());
  lock.Post();

  EXPECT_EQ(queue.Count(50), 1u);
  ASSERT_TRUE(queue.PopFront(value));
  EXPECT_EQ(value, 1u);
  // Not empty, not locked: still not "empty".
  ASSERT_TRUE(lock.Wait(0));
  // The queue is drained by now, but IsEmpty cannot confirm that without the lock; the same call
  // succeeds after Post.
  EXPECT_FALSE(queue.IsEmpty(5));
  lock.Post();
  EXPECT_TRUE(queue.IsEmpty(5));
}

TEST(CommandQueue, KeepsTheCommandWithTheCallerWhenTheLockIsMissed) {
  Journal journal;
  {
    CommandQueue queue;
    CommandPtr queued = Tagged(journal, 1);
    // The pointer is passed by reference and emptied only on success, so after a failure the
    // caller still owns the command and can retry.
    ASSERT_TRUE(queue.PushBack(queued, 50));
    EXPECT_EQ(queued, nullptr);

    auto& lock = QueueLockProbe::Of(queue);
    ASSERT_TRUE(lock.Wait(0));
    CommandPtr command = Tagged(journal, 2);
    EXPECT_FALSE(queue.PushBack(command, 5));
    EXPECT_FALSE(queue.PushFront(command, 5));
    CommandPtr sameType = Tagged(journal, 3);
    EXPECT_FALSE(queue.ReplaceSameType(sameType));
    ASSERT_NE(command, nullptr);
    ASSERT_NE(sameType, nullptr);
    EXPECT_EQ(queue.PopFront(5), nullptr);
    EXPECT_FALSE(queue.ExecuteNext(nullptr, 5));
    EXPECT_FALSE(queue.IsEmpty(5));
    EXPECT_EQ(queue.Count(5), 0u);
    EXPECT_FALSE(queue.Clear(5));
    lock.Post();

    EXPECT_TRUE(journal.destroyed.empty());
    EXPECT_EQ(queue.Count(50), 1u);
    EXPECT_TRUE(queue.PushFront(command, 50));
    EXPECT_EQ(command, nullptr);
    CommandPtr none;
    EXPECT_FALSE(queue.PushBack(none, 50));  // no command, nothing queued
    EXPECT_EQ(queue.Count(50), 2u);
    EXPECT_TRUE(queue.ExecuteNext(nullptr, 50));
    // Command 2 was pushed to the front, ahead of the waiting 1, so it is the one that runs.
    EXPECT_EQ(journal.executed, (std::vector<int>{2}));
  }
  // The caller's command 3 and the queued command 1 are both deleted, never run.
  std::sort(journal.destroyed.begin(), journal.destroyed.end());
  // Sorted first because locals go in reverse order of declaration: sameType deletes 3 before the
  // queue deletes 1.
  EXPECT_EQ(journal.destroyed, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(journal.executed, (std::vector<int>{2}));
}

TEST(CommandQueue, ReplaceSameTypeTakesTheOldPlaceAndDeletesTheOldUnrun) {
  Journal journal;
  CommandQueue queue;
  CommandPtr a = Tagged(journal, 1), b = Other(journal, 2), c = Other(journal, 3);
  ASSERT_TRUE(queue.PushBack(a, 50));
  ASSERT_TRUE(queue.PushBack(b, 50));
  ASSERT_TRUE(queue.PushBack(c, 50));
  // Empties the list so that the check below sees only what the replacement deletes.
  journal.destroyed.clear();

  CommandPtr replacement = Other(journal, 4);
  EXPECT_TRUE(queue.ReplaceSameType(replacement));
  EXPECT_EQ(replacement, nullptr);
  EXPECT_EQ(journal.destroyed, (std::vector<int>{2}));  // the first of its class only
  EXPECT_EQ(queue.Count(50), 3u);

  // PopFront gives an empty pointer once nothing is left, which ends the loop; each popped command
  // is deleted at the end of its turn.
  std::vector<int> order;
  while (CommandPtr command = queue.PopFront(50)) order.push_back(TagOf(command));
  EXPECT_EQ(order, (std::vector<int>{1, 4, 3}));
  EXPECT_TRUE(journal.executed.empty());

  CommandPtr lonely = Other(journal, 5);
  // The queue is empty here, so there is nothing to replace: the call returns false and the caller
  // keeps the command.
  EXPECT_FALSE(queue.ReplaceSameType(lonely));
  EXPECT_NE(lonely, nullptr);
}

TEST(CommandQueue, ClearAndDestructorDeleteQueuedCommandsUnrun) {
  Journal journal;
  {
    CommandQueue queue;
    for (int tag = 1; tag <= 3; ++tag) {
      CommandPtr command = Tagged(journal, tag);
      ASSERT_TRUE(queue.PushBack(command, 50));
    }
    EXPECT_TRUE(queue.Clear(50));
    EXPECT_EQ(journal.destroyed, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(queue.IsEmpty(50));
    // This second batch stays queued on purpose, so that leaving the scope tests the queue's
    // destructor.
    for (int tag = 4; tag <= 5; ++tag) {
      CommandPtr command = Tagged(journal, tag);
      ASSERT_TRUE(queue.PushBack(command, 50));
    }
  }
  EXPECT_EQ(journal.destroyed, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(journal.executed.empty());
}

// Looks at the queue while it runs: the lock is free then.
class PeekingCommand : public qvx::ThreadCommandProcessor {
 public:
  PeekingCommand(CommandQueue* queue, uint32_t* seen) : queue_(queue), seen_(seen) {}
  // Count(0) does not wait, so a lock held during Execute would give 0 here.
  void Execute(qvx::DeviceComThread*) override { *seen_ = queue_->Count(0); }

 private:
  CommandQueue* queue_;
  uint32_t* seen_;
};

TEST(CommandQueue, ExecuteNextRunsTheCommandOutsideTheLock) {
  Journal journal;
  CommandQueue queue;
  // A start value that no outcome produces: 99 left over would mean that the command never ran.
  uint32_t seen = 99;
  CommandPtr peeking = std::make_unique<PeekingCommand>(&queue, &seen);
  CommandPtr second = Tagged(journal, 2);
  ASSERT_TRUE(queue.PushBack(peeking, 50));
  ASSERT_TRUE(queue.PushBack(second, 50));
  EXPECT_TRUE(queue.ExecuteNext(nullptr, 50));
  // The running command has already left the queue, so the count is 1 and not 2.
  EXPECT_EQ(seen, 1u);  // Count(0) got the lock and saw the second command
}

TEST(ThreadCommandProcessor, IdsAreUniqueAndNeverZeroAcrossThreads) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 2000;
  std::vector<std::vector<uint32_t>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop changes it. Each thread appends only to its
    // own inner vector, and the outer one has its full size beforehand, so no lock is needed.
    threads.emplace_back([&ids, t] {
      Journal journal;
      // Each temporary command dies at the end of the statement, so the ids must stay unique even
      // after their objects are gone.
      for (int i = 0; i < kPerThread; ++i) ids[t].push_back(TaggedCommand(&journal, i).GetId());
    });
  }
  for (auto& t : threads) t.join();
  std::set<uint32_t> all;
  for (const auto& list : ids) all.insert(list.begin(), list.end());
  // The set merges equal ids, so a single repeat would leave fewer than 8 * 2000 = 16000.
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kPerThread));
  EXPECT_EQ(all.count(0), 0u);
}

}  // namespace
