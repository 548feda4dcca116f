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
  // The link is lost at this reply: it fails, and the thread drops its queue
  // before the dialog handles the reply; the notice of the loss reaches the
  // dialog after the step's read was posted again.
  int lostAt = 0;
  bool answeredBeforeNotice = false;  // the thread took that read before the notice came
};

// The dialog's loop over the window: a reply is dropped when stale or a
// second answer, else it is the step's; a failure is asked again (or skipped) after the queued reads.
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
      {"a lost link, the read again still waiting", {1, 2, 3, 4, 5, 6, 7, 8}, 8, {}, false,
       {1, 2, 3, 4, 5, 6, 7, 8}, 0, 3, false},
      {"a lost link, the read again answered twice", {1, 2, 3, 4, 5, 6, 7, 8}, 8, {}, false,
       {1, 2, 3, 4, 5, 6, 7, 8}, 0, 3, true},
      {"a lost link at the last entry, answered twice", {1, 2, 3}, 8, {}, false, {1, 2, 3}, 0, 3, true},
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
    int surplus = 0;
    std::deque<uint32_t> answered;  // served by the thread, reply not handled yet
    // The next reply to reach the dialog: one already answered, else the
    // thread serves its oldest read.
    auto nextReply = [&](bool* failed) {
      *failed = false;
      if (answered.empty()) return thread.Serve(failed);
      const uint32_t id = answered.front();
      answered.pop_front();
      return id;
    };
    while (next < c.ids.size() && replies++ < 1000) {
      ASSERT_FALSE(answered.empty() && thread.IsIdle()) << c.name << ": a reply is awaited at entry " << next;
      bool failed = false;
      const uint32_t id = nextReply(&failed);
      const bool lost = replies == c.lostAt;
      if (lost) {
        failed = true;
        thread.DropAll();
      }
      const ReadAheadWindow::Taken kind = window.TakeReply(id);
      if (kind == ReadAheadWindow::Taken::kStale) {
        ASSERT_TRUE(fill()) << c.name;
        continue;
      }
      if (kind == ReadAheadWindow::Taken::kSurplus) {
        ++surplus;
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
      if (lost) {
        if (c.answeredBeforeNotice) {
          bool again = false;
          answered.push_back(thread.Serve(&again));
        }
        window.Forget();
        ASSERT_TRUE(fill()) << c.name;
      }
      if (replies == c.dropAfter) {
        // What the dialog does when the connect info of the loss arrives.
        thread.DropAll();
        window.Forget();
        ASSERT_TRUE(fill()) << c.name;
      }
    }
    // A second answer may come after the last step: it changes nothing.
    while (!answered.empty() || !thread.IsIdle()) {
      bool failed = false;
      const uint32_t id = nextReply(&failed);
      EXPECT_EQ(window.TakeReply(id), ReadAheadWindow::Taken::kSurplus) << c.name << ": a reply after the end";
      ++surplus;
    }
    EXPECT_EQ(taken, c.expected) << c.name;
    // Only the read posted again around the loss may merge, when the thread
    // still held it; when it had taken it, its second answer is dropped.
    const bool merges = c.lostAt != 0 && !c.answeredBeforeNotice;
    EXPECT_EQ(thread.merged, merges ? 1 : 0) << c.name << ": posts merged into a waiting one";
    EXPECT_EQ(surplus, c.answeredBeforeNotice ? 1 : 0) << c.name << ": second answers dropped";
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
  EXPECT_EQ(window.TakeReply(100), ReadAheadWindow::Taken::kStep);
  EXPECT_EQ(window.TakeReply(101), ReadAheadWindow::Taken::kStep);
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
  EXPECT_EQ(window.TakeReply(103), ReadAheadWindow::Taken::kStale);
  EXPECT_EQ(window.TakeReply(104), ReadAheadWindow::Taken::kStale);
  EXPECT_FALSE(window.IsAwaiting());
}

}  // namespace
