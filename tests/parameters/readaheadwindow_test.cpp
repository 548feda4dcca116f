// The reads queued ahead of a transfer step, against a model of the
// communication thread's id queue: first in, first out, and an id that
// already waits there is kept only once (a second post merges into it).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "parameters/readaheadwindow.h"

namespace {

class FifoThread {
 public:
  bool Post(uint32_t id) {
    if (std::find(waiting_.begin(), waiting_.end(), id) != waiting_.end()) {
      ++merged;
      return true;
    }
    waiting_.push_back(id);
    maxWaiting = std::max(maxWaiting, waiting_.size());
    return true;
  }
  bool IsIdle() const { return waiting_.empty(); }
  // A lost connection: the thread drops every waiting read.
  void DropAll() { waiting_.clear(); }
  // Answers the oldest waiting read: its id, and whether it failed.
  uint32_t Serve(bool* failed) {
    const uint32_t id = waiting_.front();
    waiting_.pop_front();
    int& left = failuresLeft[id];
    *failed = left > 0;
    if (left > 0) --left;
    return id;
  }

  std::map<uint32_t, int> failuresLeft;
  int merged = 0;
  size_t maxWaiting = 0;

 private:
  std::deque<uint32_t> waiting_;
};

struct Case {
  const char* name;
  std::vector<uint32_t> ids;
  size_t depth;
  std::map<uint32_t, int> failures;  // id: how many of its reads fail
  bool ignoreFailures;               // a failed entry is skipped, not asked again
  std::vector<uint32_t> expected;    // the values the step logic takes, in order
  int dropAfter = 0;                 // the thread drops its queue after this reply was handled
};

// The dialog's loop over the window: a reply is dropped when stale, else it is
// the step's; a failure is asked again (or skipped) after the queued reads.
TEST(ReadAheadWindowTest, StepsSeeEveryReplyOnceInListOrder) {
  const Case cases[] = {
      {"no failure", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4, {}, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"depth 1 is one request at a time", {1, 2, 3}, 1, {{2, 1}}, false, {1, 2, 3}},
      {"a failure mid-window", {1, 2, 3, 4, 5, 6}, 4, {{2, 1}}, false, {1, 2, 3, 4, 5, 6}},
      {"repeated failures", {1, 2, 3, 4, 5, 6}, 8, {{3, 3}, {5, 2}}, false, {1, 2, 3, 4, 5, 6}},
      {"the last entry fails", {1, 2, 3}, 8, {{3, 2}}, false, {1, 2, 3}},
      {"skipped failures", {1, 2, 3, 4, 5, 6}, 4, {{2, 9}, {5, 9}}, true, {1, 3, 4, 6}},
      {"an id twice in the list", {1, 2, 1, 3, 1}, 8, {}, false, {1, 2, 1, 3, 1}},
      {"twice, with a failure", {1, 2, 3, 2, 4}, 8, {{1, 1}, {2, 1}}, false, {1, 2, 3, 2, 4}},
      {"the queue dropped after a failure", {1, 2, 3, 4, 5, 6, 7, 8}, 4, {{3, 1}}, false, {1, 2, 3, 4, 5, 6, 7, 8}, 3},
      {"the queue dropped mid-window", {1, 2, 3, 4, 5, 6, 7, 8}, 4, {}, false, {1, 2, 3, 4, 5, 6, 7, 8}, 2},
  };
  for (const Case& c : cases) {
    FifoThread thread;
    thread.failuresLeft = c.failures;
    ReadAheadWindow window(c.depth);
    size_t next = 0;
    std::vector<uint32_t> taken;
    auto fill = [&] {
      return window.Fill(
          next, c.ids.size(), [&](size_t i) { return c.ids[i]; }, [&](size_t i) { return thread.Post(c.ids[i]); });
    };
    ASSERT_TRUE(fill()) << c.name;
    int replies = 0;
    while (next < c.ids.size() && replies++ < 1000) {
      ASSERT_FALSE(thread.IsIdle()) << c.name << ": a reply is awaited at entry " << next;
      bool failed = false;
      const uint32_t id = thread.Serve(&failed);
      if (window.TakeReply()) {
        ASSERT_TRUE(fill()) << c.name;
        continue;
      }
      ASSERT_EQ(id, c.ids[next]) << c.name << ": the step's own reply";
      if (failed) {
        window.DiscardQueued();
        if (c.ignoreFailures) ++next;
      } else {
        taken.push_back(id);
        ++next;
      }
      if (next < c.ids.size()) {
        ASSERT_TRUE(fill()) << c.name;
      }
      if (replies == c.dropAfter) {
        // What the dialog does when the connect info of the loss arrives.
        thread.DropAll();
        window.Forget();
        ASSERT_TRUE(fill()) << c.name;
      }
    }
    EXPECT_EQ(taken, c.expected) << c.name;
    EXPECT_EQ(thread.merged, 0) << c.name << ": no post merged into a waiting one";
    EXPECT_LE(thread.maxWaiting, c.depth) << c.name;
    EXPECT_FALSE(window.IsAwaiting()) << c.name;
    EXPECT_TRUE(thread.IsIdle()) << c.name;
  }
}

TEST(ReadAheadWindowTest, APostThatFailsStopsTheFillAndAnUnqueuedStepAwaitsNothing) {
  std::vector<uint32_t> posted;
  bool works = true;
  auto post = [&](size_t i) {
    if (!works || i == 2) return false;
    posted.push_back(static_cast<uint32_t>(i));
    return true;
  };
  auto id = [](size_t i) { return static_cast<uint32_t>(100 + i); };
  ReadAheadWindow window(8);
  EXPECT_TRUE(window.Fill(0, 5, id, post));
  EXPECT_EQ(posted, (std::vector<uint32_t>{0, 1}));
  EXPECT_FALSE(window.TakeReply());
  EXPECT_FALSE(window.TakeReply());
  EXPECT_FALSE(window.IsAwaiting());
  EXPECT_FALSE(window.Fill(2, 5, id, post)) << "entry 2 could not be queued";
  // The step moved past entry 2 (skipped): the fill goes on from there.
  EXPECT_TRUE(window.Fill(3, 5, id, post));
  EXPECT_EQ(posted, (std::vector<uint32_t>{0, 1, 3, 4}));
  // The step moves on without its reply: what is queued turns stale.
  works = false;
  EXPECT_TRUE(window.Fill(4, 5, id, post)) << "entry 3 is stale now, its reply is awaited";
  EXPECT_EQ(window.StaleCount(), 2u);
  EXPECT_EQ(window.QueuedCount(), 0u);
  EXPECT_TRUE(window.TakeReply());
  EXPECT_TRUE(window.TakeReply());
  EXPECT_FALSE(window.IsAwaiting());
}

}  // namespace
