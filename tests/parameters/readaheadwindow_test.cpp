// The reads queued ahead of a transfer step, against a model of the
// communication thread: its id queue is first in, first out, an id that
// already waits there is kept only once (a second post merges into it), it
// serves a few reads ahead of the dialog's handling of their replies, and a
// lost link empties its queue while the dialog still posts reads that have
// not seen the notice of the loss.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "parameters/transfers/readaheadwindow.h"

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
  bool ignoreFailures = false;       // a failed entry is skipped, not asked again
  std::vector<uint32_t> expected;    // the values the steps take, in order
  size_t lead = 1;                   // replies the thread serves ahead of the dialog
  std::vector<int> lostAt = {};      // served reads at which the link is lost
};

// What reaches the dialog: a reply, or the notice of a lost link.
struct Message {
  bool lost;
  uint32_t id;
  bool failed;
};

// The dialog's loop over the window: a reply is kept as its entry's answer,
// the steps take the answers in list order; a failure is asked again (or
// skipped); a loss notice asks again for every read awaited.
TEST(ReadAheadWindowTest, StepsSeeEveryReplyOnceInListOrder) {
  const Case cases[] = {
      {"no failure", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4, {}, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"depth 1 is one request at a time", {1, 2, 3}, 1, {{2, 1}}, false, {1, 2, 3}},
      {"a failure mid-window", {1, 2, 3, 4, 5, 6}, 4, {{2, 1}}, false, {1, 2, 3, 4, 5, 6}},
      {"repeated failures", {1, 2, 3, 4, 5, 6}, 8, {{3, 3}, {5, 2}}, false, {1, 2, 3, 4, 5, 6}},
      {"failures of entries ahead of the step", {1, 2, 3, 4, 5, 6}, 8, {{2, 2}, {3, 1}, {4, 1}}, false,
       {1, 2, 3, 4, 5, 6}, 4},
      {"the last entry fails", {1, 2, 3}, 8, {{3, 2}}, false, {1, 2, 3}},
      {"skipped failures", {1, 2, 3, 4, 5, 6}, 4, {{2, 9}, {5, 9}}, true, {1, 3, 4, 6}},
      {"an id twice in the list", {1, 2, 1, 3, 1}, 8, {}, false, {1, 2, 1, 3, 1}},
      {"twice, with a failure", {1, 2, 3, 2, 4}, 8, {{1, 1}, {2, 1}}, false, {1, 2, 3, 2, 4}, 3},
      {"a lost link", {1, 2, 3, 4, 5, 6, 7, 8}, 4, {}, false, {1, 2, 3, 4, 5, 6, 7, 8}, 1, {3}},
      {"a lost link while replies are on their way", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4, {}, false,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3, {4}},
      // The read of everything over TCP: the whole list queued, a failure
      // early, the link lost later while the dialog is behind the thread.
      {"a failure, then a lost link with the whole list queued", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 64,
       {{3, 1}}, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 5, {8}},
      {"two lost links and failures", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 6, {{2, 1}, {7, 2}}, false,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 4, {3, 9}},
      {"a lost link at the last entry", {1, 2, 3}, 8, {}, false, {1, 2, 3}, 2, {3}},
  };
  for (const Case& c : cases) {
    FifoThread thread;
    thread.failuresLeft = c.failures;
    ReadAheadWindow window(c.depth);
    size_t next = 0;
    std::vector<uint32_t> taken;
    std::map<size_t, bool> answers;  // entry: whether its answer is a failure
    auto fill = [&] {
      return window.Fill(
          next, c.ids.size(), [&](size_t i) { return c.ids[i]; }, [&](size_t i) { return thread.Post(c.ids[i]); });
    };
    ASSERT_TRUE(fill()) << c.name;
    std::deque<Message> onTheWay;
    int served = 0;
    // The thread serves until `lead` messages are on their way.
    auto serve = [&] {
      while (onTheWay.size() < c.lead && !thread.IsIdle()) {
        bool failed = false;
        const uint32_t id = thread.Serve(&failed);
        const bool lost = std::find(c.lostAt.begin(), c.lostAt.end(), ++served) != c.lostAt.end();
        onTheWay.push_back({false, id, failed || lost});
        if (lost) {
          thread.DropAll();
          onTheWay.push_back({true, 0, false});
        }
      }
    };
    int surplus = 0;
    for (int handled = 0; next < c.ids.size() && handled < 1000; ++handled) {
      serve();
      ASSERT_FALSE(onTheWay.empty()) << c.name << ": a reply is awaited at entry " << next
                                     << " and nothing is asked for";
      const Message m = onTheWay.front();
      onTheWay.pop_front();
      if (m.lost) {
        window.Forget();
        ASSERT_TRUE(fill()) << c.name;
        continue;
      }
      const std::optional<size_t> entry = window.TakeReply(m.id, next);
      if (!entry) ++surplus;
      if (entry != next) {
        // Not the step's: it may free an id the step's entry waits for.
        ASSERT_TRUE(fill()) << c.name;
        if (!entry) continue;
      }
      ASSERT_EQ(c.ids[*entry], m.id) << c.name;
      answers[*entry] = m.failed;
      while (next < c.ids.size() && answers.count(next) != 0) {
        const bool failed = answers[next];
        answers.erase(next);
        ASSERT_TRUE(window.IsAnswered(next)) << c.name;
        window.Consume(next);
        if (!failed) taken.push_back(c.ids[next]);
        if (!failed || c.ignoreFailures) ++next;
        if (next < c.ids.size()) {
          ASSERT_TRUE(fill()) << c.name;
        }
      }
    }
    // Second answers may come after the last step: they change nothing.
    while (!onTheWay.empty() || !thread.IsIdle()) {
      serve();
      const Message m = onTheWay.front();
      onTheWay.pop_front();
      if (m.lost) continue;
      EXPECT_FALSE(window.TakeReply(m.id, next)) << c.name << ": a reply after the end";
      ++surplus;
    }
    EXPECT_EQ(taken, c.expected) << c.name;
    if (c.lostAt.empty()) {
      EXPECT_EQ(thread.merged, 0) << c.name << ": without a loss no post merges";
      EXPECT_EQ(surplus, 0) << c.name << ": without a loss no answer is a second one";
    }
    EXPECT_LE(thread.maxWaiting, c.depth) << c.name;
    EXPECT_FALSE(window.IsAwaiting()) << c.name;
    EXPECT_EQ(window.AnsweredCount(), 0u) << c.name;
  }
}

// A read posted again around a lost link can be answered twice: the second
// answer is dropped, as is one for an entry the step has passed.
TEST(ReadAheadWindowTest, ASecondAnswerAndOneForAPassedEntryAreDropped) {
  std::vector<size_t> posted;
  auto post = [&](size_t i) {
    posted.push_back(i);
    return true;
  };
  auto id = [](size_t i) { return static_cast<uint32_t>(100 + i); };
  ReadAheadWindow window(4);
  ASSERT_TRUE(window.Fill(0, 6, id, post));
  EXPECT_EQ(posted, (std::vector<size_t>{0, 1, 2, 3}));
  // The thread took entry 1's read when the link went; the notice comes.
  window.Forget();
  EXPECT_FALSE(window.IsAwaiting());
  ASSERT_TRUE(window.Fill(0, 6, id, post));
  EXPECT_EQ(posted, (std::vector<size_t>{0, 1, 2, 3, 0, 1, 2, 3}));
  EXPECT_EQ(window.TakeReply(101, 0), std::optional<size_t>(1)) << "the read taken before the loss";
  EXPECT_EQ(window.TakeReply(101, 0), std::nullopt) << "its read posted again, answered too";
  EXPECT_EQ(window.TakeReply(100, 0), std::optional<size_t>(0));
  window.Consume(0);
  window.Consume(1);
  // The step moves past entry 2 while its read is on its way (skipped).
  ASSERT_TRUE(window.Fill(3, 6, id, post));
  EXPECT_EQ(window.TakeReply(102, 3), std::nullopt);
  EXPECT_EQ(window.TakeReply(103, 3), std::optional<size_t>(3));
  EXPECT_EQ(posted.size(), 10u) << "entries 4 and 5 came into the window";
}

TEST(ReadAheadWindowTest, APostThatFailsStopsTheFillAndIsTriedAgainAtTheNext) {
  std::vector<uint32_t> posted;
  bool works = true;
  auto post = [&](size_t i) {
    if (!works) return false;
    posted.push_back(static_cast<uint32_t>(i));
    return true;
  };
  auto id = [](size_t i) { return static_cast<uint32_t>(100 + i); };
  ReadAheadWindow window(8);
  works = false;
  EXPECT_FALSE(window.Fill(0, 5, id, post)) << "entry 0 could not be queued: nothing is awaited";
  works = true;
  EXPECT_TRUE(window.Fill(0, 5, id, post));
  EXPECT_EQ(posted, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(window.AwaitedCount(), 5u);
  // A failed step asks for its entry again once its answer is taken.
  EXPECT_EQ(window.TakeReply(100, 0), std::optional<size_t>(0));
  window.Consume(0);
  works = false;
  EXPECT_FALSE(window.Fill(0, 5, id, post));
  works = true;
  EXPECT_TRUE(window.Fill(0, 5, id, post));
  EXPECT_EQ(posted, (std::vector<uint32_t>{0, 1, 2, 3, 4, 0}));
}

}  // namespace
