#include "qvx/threads/qvxeventinbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using qvx::EventInbox;

std::unique_ptr<wxEvent> Numbered(int n) { return std::make_unique<wxCommandEvent>(wxEVT_BUTTON, n); }

std::vector<int> Ids(const EventInbox::Events& events) {
  std::vector<int> ids;
  for (const auto& e : events) ids.push_back(e->GetId());
  return ids;
}

TEST(EventInbox, AsksForAWakeUpOnlyAfterTheTakerFoundItEmpty) {
  EventInbox inbox;
  EXPECT_TRUE(inbox.Push(Numbered(1)));
  EXPECT_FALSE(inbox.Push(Numbered(2)));
  EXPECT_EQ(Ids(inbox.Take()), (std::vector<int>{1, 2}));
  // Taken, but the taker comes back: no wake-up needed yet.
  EXPECT_FALSE(inbox.Push(Numbered(3)));
  EXPECT_EQ(Ids(inbox.Take()), (std::vector<int>{3}));
  EXPECT_TRUE(inbox.Take().empty());
  // Found empty: the next event wakes the taker again.
  EXPECT_TRUE(inbox.Push(Numbered(4)));
  EXPECT_EQ(Ids(inbox.Take()), (std::vector<int>{4}));
}

// A producer thread against a taker that sleeps until woken and then takes
// until it finds the inbox empty: nothing is lost or reordered, and no event
// is left waiting without a wake-up.
TEST(EventInbox, AProducerThreadNeverStrandsAnEvent) {
  constexpr int kEvents = 20000;
  EventInbox inbox;
  std::atomic<int> wakeUps{0};
  std::thread producer([&] {
    for (int n = 0; n < kEvents; ++n) {
      if (inbox.Push(Numbered(n))) wakeUps.fetch_add(1);
      if (n % 64 == 0) std::this_thread::yield();
    }
  });
  std::vector<int> seen;
  int handled = 0;
  while (static_cast<int>(seen.size()) < kEvents) {
    while (wakeUps.load() == handled) std::this_thread::yield();
    ++handled;
    for (;;) {
      EventInbox::Events batch = inbox.Take();
      if (batch.empty()) break;
      for (int id : Ids(batch)) seen.push_back(id);
    }
  }
  producer.join();
  ASSERT_EQ(seen.size(), static_cast<size_t>(kEvents));
  for (int n = 0; n < kEvents; ++n) ASSERT_EQ(seen[static_cast<size_t>(n)], n);
  EXPECT_EQ(wakeUps.load(), handled);
  EXPECT_TRUE(inbox.Take().empty());
}

}  // namespace
