#include "link/linetiming.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kMs = 10000;  // 100-ns ticks

// Wire times at the line's speed: ten bits a character.
TEST(LineTiming, AReadTakesTheWireTimeOfItsFramesAtTheLinesSpeed) {
  struct Case {
    int baud;
    uint32_t id;
    uint64_t ticks;
  };
  const Case cases[] = {
      {38400, 0x60049, 34 * 2604},   // a float of group 6: request 15 bytes, answer 19
      {38400, 0x70075, 34 * 2604},   // a word of group 7
      {38400, 0x140003, 31 * 2604},  // a byte of group 20
      {9600, 0x10002, 34 * 10416},   // the one drive value of group 1
      {38400, 0x10005, 0},           // the program's own signals read nothing
      {0, 0x60049, 0},               // a link without wire limit: only what the drive adds
      {38400, 0x20011, LineTiming::kUnknown},  // a parameter record: not known before it is read
  };
  for (const Case& c : cases) {
    LineTiming timing;
    timing.SetBaudRate(c.baud);
    EXPECT_EQ(timing.ReadTicks(c.id), c.ticks) << std::hex << c.id << std::dec << " at " << c.baud;
  }
  LineTiming timing;
  timing.SetBaudRate(38400);
  // A sample of the state word and four channels: 15 + 35 bytes, 13 ms.
  EXPECT_EQ(timing.WireTicks(LineTiming::TableRequestBytes(5)), 50u * 2604);
}

// Four channels at 20 ms on 38400 baud leave a 7 ms gap, one 4-byte value
// needs 8.9 ms: it waits. With 0.5 ms to spare after the guard it goes.
TEST(LineTiming, AReadStartsOnlyWhenItEndsBeforeTheNextSampleIsDue) {
  LineTiming timing;
  timing.SetBaudRate(38400);
  const uint64_t now = 1000 * kMs;
  const uint64_t read = 34 * 2604;
  EXPECT_FALSE(timing.ReadFits(0x60049, now, now + 7 * kMs));
  EXPECT_TRUE(timing.ReadFits(0x60049, now, now + read + LineTiming::kGuardTicks));
  EXPECT_FALSE(timing.ReadFits(0x60049, now, now + read + LineTiming::kGuardTicks - 1));
  EXPECT_FALSE(timing.ReadFits(0x60049, now, now - kMs)) << "the sample is due already";
  EXPECT_TRUE(timing.ReadFits(0x10005, now, now + LineTiming::kGuardTicks)) << "no exchange at all";
  EXPECT_FALSE(timing.ReadFits(0x20011, now, now + 1000 * kMs)) << "no basis yet";
  timing.ReadTook(0x20011, 25 * kMs);
  EXPECT_TRUE(timing.ReadFits(0x20011, now, now + 26 * kMs)) << "as long as it took last time";
}

// What the drive adds to the wire time counts from the exchanges made: one
// slow answer widens every estimate at once and shrinks back a sixteenth an
// exchange; a record read is estimated from its own last reads alike.
TEST(LineTiming, ASlowAnswerNarrowsTheGapsForAWhile) {
  LineTiming timing;
  timing.SetBaudRate(38400);
  const size_t sample = LineTiming::TableRequestBytes(5);
  timing.ExchangeTook(sample, timing.WireTicks(sample) + 1 * kMs);
  EXPECT_EQ(timing.GetAddedTicks(), 1 * kMs);
  timing.ExchangeTook(sample, timing.WireTicks(sample) + 16 * kMs);
  EXPECT_EQ(timing.ReadTicks(0x60049), 34u * 2604 + 16 * kMs);
  timing.ExchangeTook(sample, timing.WireTicks(sample));
  EXPECT_EQ(timing.GetAddedTicks(), 15 * kMs);
  for (int i = 0; i < 80; ++i) timing.ExchangeTook(sample, timing.WireTicks(sample) + kMs / 10);
  EXPECT_EQ(timing.GetAddedTicks(), kMs / 10) << "back to what the drive adds now";
  timing.ExchangeTook(sample, timing.WireTicks(sample) / 2);
  EXPECT_LT(timing.GetAddedTicks(), kMs / 10) << "an answer faster than the wire adds nothing";

  timing.ReadTook(0x20011, 40 * kMs);
  timing.ReadTook(0x20011, 20 * kMs);
  EXPECT_EQ(timing.ReadTicks(0x20011), 40 * kMs - 40 * kMs / 16);
}

}  // namespace
