/*
 * Fills a sample store with rows of one time stamp and several values, moves them into the record
 * and checks what can be read back. Appending writes to a ring, and TakeNewSamples or
 * TransferSamples copies the waiting rows into a linear record, which the store's index, time and
 * value getters read. Channels have to be assigned before rows are appended, since values are
 * handed to the used channels in channel order. Row indexes are absolute: discarding raises the
 * first index and renumbers nothing, and a clear starts again at 0. Two tests append on a second
 * thread while the main one transfers.
 */
#include "qv/numbers/scoperawdata.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Two markers for a channel without an ID. A store on which SetInvalidID was never called reports
// 0.
constexpr uint32_t kPcInvalid = 0;
constexpr uint32_t kDeviceInvalid = 33;

// Appends one row per time stamp; the values are the stamp and ten times it.
void AppendRows(qv::ScopeRawData& store, uint64_t firstTime, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(firstTime + i);
    // ASSERT_TRUE returns from this helper only; the calling test is marked as failed but
    // continues.
    ASSERT_TRUE(store.AppendSampleAt({t, 10 * t}, firstTime + i));
  }
}

// The time stamps of the record's rows, oldest first.
std::vector<int64_t> RecordTimes(const qv::ScopeRawData& store) {
  std::vector<int64_t> times;
  // The loop below includes the last index, so it needs at least one held row.
  if (store.GetNoOfSamples() == 0) return times;
  for (uint32_t i = store.GetFirstIndex(); i <= store.GetLastIndex(); ++i) times.push_back(store.GetTime(i));
  return times;
}

std::vector<int64_t> Range(int64_t first, int64_t last) {
  std::vector<int64_t> r;
  for (int64_t t = first; t <= last; ++t) r.push_back(t);
  return r;
}

// A store with channels 0 and 1 in use.
void UseTwoChannels(qv::ScopeRawData& store) {
  // Channels 0 and 1 are used without a gap, so the first value of a row belongs to channel 0 and
  // the second to channel 1.
  store.SetChannelID(0, 100);
  store.SetChannelID(1, 101);
}

TEST(ScopeRawData, ANewStoreHoldsNoRowsAndNoUsedChannel) {
  struct Case {
    bool ring;
    uint32_t invalid;
  };
  for (const Case& c : {Case{true, kPcInvalid}, Case{false, kDeviceInvalid}}) {
    SCOPED_TRACE(c.ring);
    qv::ScopeRawData store(8, 4, c.ring);
    store.SetInvalidID(c.invalid);
    EXPECT_EQ(store.GetNoOfChannels(), 4u);
    EXPECT_EQ(store.GetMaxNoOfSamples(), 8u);
    EXPECT_EQ(store.GetNoOfSamples(), 0u);
    EXPECT_EQ(store.GetNoOfValidChannels(), 0u);
    EXPECT_EQ(store.GetValidChannelID(0), c.invalid);
    EXPECT_EQ(store.GetFirstTimeStamp(), -1);
    // Channels run one past the last valid 3, and the rows include 7 and 8, the two sides of the
    // capacity. With no rows held, each of them gives -1 or the caller's default.
    for (uint32_t ch = 0; ch <= 4; ++ch) {
      EXPECT_FALSE(store.IsChannelUsed(ch));
      EXPECT_EQ(store.GetChannelID(ch), c.invalid);
      for (uint32_t i : {0u, 1u, 7u, 8u}) {
        EXPECT_EQ(store.GetTime(i), -1);
        EXPECT_EQ(store.GetValue(ch, i, -5.0), -5.0);
      }
    }
    // Gain 1 and offset 0 leave values unchanged. Channel 4 does not exist, so the default passed
    // in comes back.
    EXPECT_EQ(store.GetGain(0, -1), 1.0);
    EXPECT_EQ(store.GetOffset(3, -1), 0.0);
    EXPECT_EQ(store.GetGain(4, -1), -1.0);
    // A row can be appended even with no channel in use; what it needs is a ring.
    EXPECT_EQ(store.AppendSample({1.0}), c.ring);
  }
}

TEST(ScopeRawData, AStoreWithoutRowsOrChannelsTakesNothing) {
  struct Case {
    uint32_t samples, channels;
  };
  for (const Case& c : {Case{0, 4}, Case{8, 0}, Case{0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.samples << " x " << c.channels);
    // If either size is 0 the store has neither rows nor channels. The case of 0 rows and 4
    // channels therefore ignores SetChannelID and SetGain too, and GetGain returns the default.
    qv::ScopeRawData store(c.samples, c.channels, true);
    store.SetInvalidID(kDeviceInvalid);
    store.SetChannelID(0, 5);
    store.SetGain(0, 2.0);
    EXPECT_EQ(store.GetMaxNoOfSamples(), 0u);
    EXPECT_EQ(store.GetNoOfValidChannels(), 0u);
    EXPECT_FALSE(store.IsChannelUsed(0));
    EXPECT_EQ(store.GetChannelID(0), kDeviceInvalid);
    EXPECT_EQ(store.GetGain(0, -1), -1.0);
    EXPECT_FALSE(store.AppendSample({1.0}));
    EXPECT_FALSE(store.AppendSampleAt({1.0}, 7));
    store.TakeNewSamples(true);
    EXPECT_EQ(store.GetNoOfSamples(), 0u);
    EXPECT_EQ(store.GetValue(0, 0, -5.0), -5.0);
  }
}

TEST(ScopeRawData, SizesBeyondMemoryGiveAnEmptyStore) {
  qv::ScopeRawData store(8, 4, true);
  // Both sizes at their maximum ask for about 1.8e19 values. The failed Create does not fall back
  // to the former 8 by 4 store but leaves sizes of 0.
  store.Create(UINT32_MAX, UINT32_MAX, true);
  EXPECT_EQ(store.GetNoOfChannels(), 0u);
  EXPECT_EQ(store.GetMaxNoOfSamples(), 0u);
  EXPECT_FALSE(store.AppendSampleAt({1.0}, 1));
  EXPECT_FALSE(store.GetRecord().SetCount(1));
}

TEST(ScopeRawData, UsedChannelsFillTheColumnsInChannelOrder) {
  qv::ScopeRawData store(8, 4, true);
  store.SetChannelID(0, 100);
  store.SetChannelID(2, 300);
  EXPECT_EQ(store.GetNoOfValidChannels(), 2u);
  EXPECT_EQ(store.GetValidChannelID(0), 100u);
  EXPECT_EQ(store.GetValidChannelID(1), 300u);
  EXPECT_EQ(store.GetValidChannelID(2), kPcInvalid);
  EXPECT_TRUE(store.IsChannelUsed(2));
  EXPECT_FALSE(store.IsChannelUsed(3));

  // The second value goes to channel 2, the second one in use, and not to channel 1.
  ASSERT_TRUE(store.AppendSampleAt({1.5, 2.5}, 1000));
  // A value beyond the used channels has no channel and is not stored.
  ASSERT_TRUE(store.AppendSampleAt({3.5, 4.5, 9.0}, 1001));
  store.TakeNewSamples(false);
  ASSERT_EQ(RecordTimes(store), (std::vector<int64_t>{1000, 1001}));

  const qv::ScopeRowBuffer& record = store.GetRecord();
  EXPECT_EQ(record.GetValue(0, 0, -5), 1.5);
  EXPECT_EQ(record.GetValue(0, 1, -5), 2.5);
  // The record has a column for each of the four channels. Columns without a value are NaN, which
  // marks an existing cell with no data, while a position outside the buffer gives the default.
  EXPECT_TRUE(std::isnan(record.GetValue(1, 3, -5)));
  EXPECT_EQ(record.GetValue(0, 4, -5), -5.0);  // beyond the columns
  struct Case {
    uint32_t channel;
    double value0, value1;
  };
  for (const Case& c : {Case{0, 1.5, 3.5}, Case{2, 2.5, 4.5}}) {
    // The store takes the channel first and then the row; the row buffer above takes the row first
    // and then the column.
    EXPECT_EQ(store.GetValue(c.channel, 0, -5), c.value0);
    EXPECT_EQ(store.GetValue(c.channel, 1, -5), c.value1);
  }
  for (uint32_t unused : {1u, 3u}) {
    // Channels 1 and 3 exist but are unused, so they read as NaN and not as the default of -5.
    EXPECT_TRUE(std::isnan(store.GetValue(unused, 0, -5)));
    EXPECT_TRUE(std::isnan(store.GetValue(unused, 1, -5)));
  }
  EXPECT_EQ(store.GetValue(4, 0, -5), -5.0);
  EXPECT_EQ(store.GetValue(0, 2, -5), -5.0);
}

TEST(ScopeRawData, AnOverwrittenRingRowKeepsNothingOfTheOlderSample) {
  qv::ScopeRawData store(2, 4, true);
  UseTwoChannels(store);
  ASSERT_TRUE(store.AppendSampleAt({1, 2}, 1));
  ASSERT_TRUE(store.AppendSampleAt({3, 4}, 2));
  // The third row has absolute index 2 and 2 mod 2 = 0. It brings one value only, so the second
  // column has to be reset or it would still show the 2 of the first row.
  ASSERT_TRUE(store.AppendSampleAt({5}, 3));  // lands on the row of stamp 1
  store.TakeNewSamples(false);
  ASSERT_EQ(RecordTimes(store), (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(store.GetValue(0, 1, -5), 5.0);
  EXPECT_TRUE(std::isnan(store.GetValue(1, 1, -5)));
}

TEST(ScopeRawData, TransferSkipsOverwrittenRowsAndCopiesAcrossTheWrap) {
  qv::ScopeRawData store(4, 4, true);
  UseTwoChannels(store);
  // Six rows go into a ring of four. Absolute indexes 0 and 1 are overwritten, 2 to 5 remain, and
  // index i lies in row i mod 4.
  AppendRows(store, 10, 6);
  const qv::ScopeRowBuffer& ring = store.GetRing();
  EXPECT_EQ(ring.GetFirstIndex(), 2u);
  EXPECT_EQ(ring.GetLastIndex(), 5u);
  EXPECT_EQ(ring.GetRowsHeld(), 4u);
  // A ring reports its whole capacity as free even with four rows held, because an append replaces
  // the oldest row and is never refused for lack of room.
  EXPECT_EQ(ring.GetFreeRows(), 4u);
  EXPECT_FALSE(ring.IsFull());
  EXPECT_EQ(ring.GetTime(1), -1);
  EXPECT_EQ(ring.GetTime(2), 12);

  struct Chunk {
    uint32_t start, first, count;
  };
  // A chunk is a run without a wrap: indexes 2 and 3 lie in rows 2 and 3, indexes 4 and 5 in rows
  // 0 and 1. A start of 0 is already overwritten and moves up to 2; a start of 3 leaves one row
  // before the wrap.
  for (const Chunk& c : {Chunk{0, 2, 2}, Chunk{4, 4, 2}, Chunk{3, 3, 1}, Chunk{5, 5, 1}}) {
    uint32_t first = 0, count = 0;
    ASSERT_TRUE(ring.GetChunk(c.start, first, count));
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(count, c.count);
  }
  uint32_t first = 0, count = 0;
  // Index 6 has not been written yet, so there is nothing to hand out.
  EXPECT_FALSE(ring.GetChunk(6, first, count));

  store.TransferSamples();
  EXPECT_EQ(RecordTimes(store), Range(12, 15));
  // Record index 3 holds stamp 15, and channel 1 carries ten times the stamp.
  EXPECT_EQ(store.GetValue(1, 3, -5), 150.0);
  store.TransferSamples();  // nothing new
  EXPECT_EQ(store.GetNoOfSamples(), 4u);
}

TEST(ScopeRawData, ATransferIntoOneFreeRowContinuesFromThereNextTime) {
  qv::ScopeRawData store(4, 4, true);
  UseTwoChannels(store);
  AppendRows(store, 0, 4);
  store.TakeNewSamples(false);
  // Removes stamp 0 and so frees exactly one row of the record.
  store.DiscardUpTo(1);
  ASSERT_EQ(store.GetRecord().GetFreeRows(), 1u);
  AppendRows(store, 4, 3);  // one contiguous run of three rows in the ring
  // Of the waiting stamps 4, 5 and 6 only 4 fits. The read position may advance by that one row
  // only, or 5 and 6 would be lost.
  store.TakeNewSamples(false);
  EXPECT_EQ(RecordTimes(store), Range(1, 4));
  EXPECT_TRUE(store.GetRecord().IsFull());

  // Dropping stamps 1 and 2 frees two rows, and 5 and 6, still in the ring, follow.
  store.DiscardUpTo(3);
  store.TakeNewSamples(false);
  EXPECT_EQ(RecordTimes(store), Range(3, 6));
  EXPECT_EQ(store.GetFirstIndex(), 3u);
}

TEST(ScopeRawData, RollingTransferDiscardsTheOldestRowsAndKeepsAbsoluteIndexes) {
  qv::ScopeRawData store(100, 4, true);
  UseTwoChannels(store);
  AppendRows(store, 0, 100);
  store.TakeNewSamples(false);
  AppendRows(store, 100, 10);
  store.TakeNewSamples(false);  // full and not rolling: the rows wait
  EXPECT_EQ(RecordTimes(store), Range(0, 99));

  // Ten rows are waiting and none is free, so the ten oldest are discarded. Stamps start at 0
  // here, so stamp and absolute index agree: 10 to 109 are held, and index 50 still gives 10 * 50
  // = 500.
  store.TakeNewSamples(true);
  EXPECT_EQ(store.GetNoOfSamples(), 100u);
  EXPECT_EQ(store.GetFirstIndex(), 10u);
  EXPECT_EQ(store.GetLastIndex(), 109u);
  EXPECT_EQ(RecordTimes(store), Range(10, 109));
  EXPECT_EQ(store.GetTime(9), -1);
  EXPECT_EQ(store.GetValue(1, 50, -5), 500.0);
  EXPECT_EQ(store.GetFirstTimeStamp(), 10);
  EXPECT_EQ(store.GetRecord().GetDroppedCount(), 10u);
}

TEST(ScopeRawData, DiscardUpToRemovesTheRowsBelowTheIndex) {
  struct Case {
    uint32_t index;
    std::vector<int64_t> times;
    uint32_t dropped;
  };
  const Case cases[] = {
      {0, Range(2, 4), 2},  // below the first index
      {2, Range(2, 4), 2},  // the first index itself
      {4, {4}, 4},
      {5, {}, 5},   // just beyond the last
      {50, {}, 5},  // far beyond: only the held rows count as dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    qv::ScopeRawData store(8, 4, true);
    UseTwoChannels(store);
    AppendRows(store, 0, 5);
    store.TakeNewSamples(false);
    // Each case starts with two rows dropped and indexes 2 to 4 held.
    store.DiscardUpTo(2);
    ASSERT_EQ(store.GetFirstIndex(), 2u);

    store.DiscardUpTo(c.index);
    EXPECT_EQ(RecordTimes(store), c.times);
    EXPECT_EQ(store.GetRecord().GetDroppedCount(), c.dropped);
    // Rows moved in later continue the absolute indexes.
    AppendRows(store, 5, 1);
    store.TakeNewSamples(false);
    // c.times leaves out the new row, so dropped plus held is the index that row must get: 2 + 3,
    // 4 + 1 or 5 + 0, which is 5 in each case. Discarding up to 50 must therefore not push the
    // next index to 50.
    EXPECT_EQ(store.GetLastIndex(), c.dropped + static_cast<uint32_t>(c.times.size()));
    EXPECT_EQ(store.GetTime(store.GetLastIndex()), 5);
  }
}

TEST(ScopeRawData, GainAndOffsetFollowTheChannelWhateverItsColumn) {
  qv::ScopeRawData store(8, 4, true);
  store.SetInvalidID(kDeviceInvalid);
  store.SetChannelID(1, 7);
  store.SetChannelID(3, 9);  // its value lies in column 1
  store.SetGain(3, 2.0);
  store.SetOffset(3, 1.0);
  store.SetGain(1, 10.0);
  store.SetGain(4, 99.0);  // out of range: ignored
  EXPECT_EQ(store.GetGain(3, -1), 2.0);
  EXPECT_EQ(store.GetOffset(3, -1), 1.0);
  EXPECT_EQ(store.GetOffset(4, -1), -1.0);

  // Each value is scaled as value * gain + offset with its own channel's settings: 3 * 10 + 0 = 30
  // for channel 1 and 3 * 2 + 1 = 7 for channel 3. Looking the gain up by column number would mix
  // them up.
  ASSERT_TRUE(store.AppendSampleAt({3.0, 3.0}, 1));
  store.TakeNewSamples(false);
  EXPECT_EQ(store.GetValue(1, 0, -5), 30.0);
  EXPECT_EQ(store.GetValue(3, 0, -5), 7.0);
  // Read straight from the record, the value is 7 as well, so a reader must not apply gain and
  // offset again.
  EXPECT_EQ(store.GetRecord().GetValue(0, 1, -5), 7.0);
}

TEST(ScopeRawData, ClearEmptiesTheRowsAndKeepsTheChannels) {
  qv::ScopeRawData store(4, 4, true);
  UseTwoChannels(store);
  store.SetGain(1, 3.0);
  AppendRows(store, 0, 6);
  store.TakeNewSamples(false);
  // Empties the ring and the record together; the next row gets index 0 again.
  store.Clear();
  EXPECT_EQ(store.GetNoOfSamples(), 0u);
  EXPECT_EQ(store.GetRing().GetWrittenCount(), 0u);
  EXPECT_EQ(store.GetNoOfValidChannels(), 2u);
  EXPECT_EQ(store.GetGain(1, -1), 3.0);

  AppendRows(store, 20, 2);
  store.TakeNewSamples(false);
  EXPECT_EQ(store.GetFirstIndex(), 0u);
  EXPECT_EQ(RecordTimes(store), Range(20, 21));
  // The raw value is 10 * 20 = 200, and the gain of 3 that outlived Clear makes it 600.
  EXPECT_EQ(store.GetValue(1, 0, -5), 600.0);
}

TEST(ScopeRawData, CreatingWithoutRingDropsTheOldRing) {
  qv::ScopeRawData store(8, 4, true);
  UseTwoChannels(store);
  AppendRows(store, 0, 3);
  // Create starts over: the channel assignments go with the rows, so they have to be set again
  // before the store can be used.
  store.Create(16, 2, false);
  EXPECT_FALSE(store.GetRing().HasRows());
  EXPECT_EQ(store.GetNoOfChannels(), 2u);
  EXPECT_EQ(store.GetMaxNoOfSamples(), 16u);
  EXPECT_EQ(store.GetNoOfValidChannels(), 0u);
  EXPECT_FALSE(store.AppendSampleAt({1, 2}, 1));
  // Taking without a ring is allowed and moves nothing.
  store.TakeNewSamples(true);
  EXPECT_EQ(store.GetNoOfSamples(), 0u);
}

TEST(ScopeRowBuffer, SetCountDeclaresRowsOnlyWithinTheCapacity) {
  struct Case {
    uint32_t n;
    bool ok;
    uint32_t held;
  };
  for (const Case& c : {Case{0, true, 0}, Case{3, true, 3}, Case{4, true, 4}, Case{5, false, 0}}) {
    SCOPED_TRACE(c.n);
    qv::ScopeRawData store(4, 2, false);
    qv::ScopeRowBuffer& record = store.GetRecord();
    // Leaves one dropped row behind, so the check below can show that SetCount resets the dropped
    // count, even when it refuses.
    record.SetCount(4);
    record.Discard(1);
    ASSERT_EQ(record.GetDroppedCount(), 1u);
    // Index 0 has just been discarded, yet RowAt(0) answers: it counts rows of storage. The first
    // 64-bit word of a row is its time stamp.
    int64_t* row = record.RowAt(0);
    ASSERT_NE(row, nullptr);
    row[0] = 77;
    EXPECT_EQ(record.RowAt(4), nullptr);

    // A count above the capacity of 4 is refused and leaves the buffer empty instead of keeping
    // the rows held before. An accepted count makes the rows visible as they lie in memory, so the
    // 77 shows up as the first stamp.
    EXPECT_EQ(record.SetCount(c.n), c.ok);
    EXPECT_EQ(record.GetDroppedCount(), 0u);
    EXPECT_EQ(store.GetNoOfSamples(), c.held);
    EXPECT_EQ(store.GetFirstTimeStamp(), c.held != 0 ? 77 : -1);
  }
}

TEST(ScopeRowBuffer, ALinearBufferStopsWhenFullAndDiscardsFromTheFront) {
  qv::ScopeRowBuffer buffer;
  buffer.Create(3, 2, false);
  const double values[] = {1.0, 2.0};
  for (int64_t t = 0; t < 3; ++t) ASSERT_TRUE(buffer.Append(values, 2, t));
  EXPECT_TRUE(buffer.IsFull());
  EXPECT_EQ(buffer.GetFreeRows(), 0u);
  // A linear buffer refuses a row when full, where a ring would overwrite its oldest.
  EXPECT_FALSE(buffer.Append(values, 2, 3));

  // Asks for two free rows. None is free, so stamps 0 and 1 go and stamp 2 stays at index 2; a
  // second call finds the two free rows and discards nothing.
  buffer.MakeRoom(2);
  EXPECT_EQ(buffer.GetRowsHeld(), 1u);
  EXPECT_EQ(buffer.GetDroppedCount(), 2u);
  EXPECT_EQ(buffer.GetFirstTime(), 2);
  EXPECT_EQ(buffer.GetLastTime(), 2);
  EXPECT_EQ(buffer.GetTime(1), -1);  // no longer held
  buffer.MakeRoom(2);                // room enough already
  EXPECT_EQ(buffer.GetRowsHeld(), 1u);

  // Resizing gives up the rows but keeps the column count and the linear mode.
  buffer.Resize(5);
  EXPECT_EQ(buffer.GetCapacity(), 5u);
  EXPECT_EQ(buffer.GetChannels(), 2u);
  EXPECT_FALSE(buffer.IsRing());
  EXPECT_EQ(buffer.GetRowsHeld(), 0u);
  EXPECT_FALSE(buffer.IsValidIndex(0));
  EXPECT_EQ(buffer.GetFirstTime(), -1);
}

TEST(InternalScopeSetup, TheRecordIsThirtySixLittleEndianBytes) {
  qv::InternalScopeSetup setup;
  setup.command = 1;
  setup.deviceWord = 0x11223344;
  setup.signal[0] = 5;
  setup.signal[1] = -1;
  setup.signal[2] = 33;
  setup.signal[3] = 0x7FFF;
  setup.trigger = 2;
  setup.threshold = 1.5f;  // 0x3FC00000
  setup.prescaler = 0xA0B0C0D0;
  const std::vector<uint8_t> expected = {
      0x01, 0x00, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11, 0x05, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x21, 0x00,
      0x00, 0x00, 0xFF, 0x7F, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x3F, 0xD0, 0xC0, 0xB0, 0xA0,
  };
  // Nine values of four bytes each: command, device word, four signals, trigger, threshold and
  // prescaler.
  ASSERT_EQ(expected.size(), qv::InternalScopeSetup::kSize);
  std::vector<uint8_t> bytes(qv::InternalScopeSetup::kSize + 1, 0xEE);
  setup.ToBytes(bytes.data());
  EXPECT_EQ(bytes.back(), 0xEE);  // nothing written beyond the record
  // The extra guard byte has to go before the comparison, since vectors of different length are
  // never equal.
  bytes.pop_back();
  EXPECT_EQ(bytes, expected);

  // Reads the expected bytes and not the ones just written, so a mistake made alike in both
  // directions cannot cancel out.
  const qv::InternalScopeSetup back = qv::InternalScopeSetup::FromBytes(expected.data());
  EXPECT_EQ(back.command, setup.command);
  EXPECT_EQ(back.deviceWord, setup.deviceWord);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back.signal[i], setup.signal[i]);
  EXPECT_EQ(back.trigger, setup.trigger);
  EXPECT_EQ(back.threshold, setup.threshold);
  EXPECT_EQ(back.prescaler, setup.prescaler);
}

TEST(ScopeRawData, DeviceRecordsAreKeptAsGiven) {
  qv::ScopeRawData store(2000, 4, false);
  qv::InternalScopeStatus status;
  status.state = 4;
  status.dataAddress = 0x20001000;
  status.oldestPosition = 1999;
  qv::InternalScopeBlock block;
  block.values[15] = 2.5f;
  qv::InternalScopeSetup setup;
  setup.prescaler = 3;
  store.SetInternalScopeStatus(status);
  store.SetInternalScopeBlock(block);
  store.SetInternalScopeSetup(setup);
  // Clear concerns the sample rows; the three device records keep their values.
  store.Clear();
  EXPECT_EQ(store.GetInternalScopeStatus().dataAddress, 0x20001000u);
  EXPECT_EQ(store.GetInternalScopeStatus().oldestPosition, 1999u);
  EXPECT_EQ(store.GetInternalScopeBlock().values[15], 2.5f);
  EXPECT_EQ(store.GetInternalScopeSetup().prescaler, 3u);
}

// One thread appends while this one transfers. The producer overwrites a ring
// row only after the consumer has moved it, so every row must arrive, in
// order; run under the thread sanitizer, the hand-over through the written
// count must show no race.
TEST(ScopeRawData, RowsAppendedWhileTransferringArriveCompleteAndInOrder) {
  constexpr uint32_t kRing = 64;
  constexpr uint32_t kRows = 20000;
  qv::ScopeRawData store(kRows, 4, true);
  UseTwoChannels(store);
  // Only the ring shrinks to 64 rows; the record keeps room for all 20000, so nothing has to be
  // discarded. This must happen before the producer starts.
  store.GetRing().Resize(kRing);
  std::atomic<uint32_t> moved{0};
  std::atomic<bool> failed{false};

  std::thread producer([&] {
    // Row i reuses the place of row i - 64, so it waits until that one has been moved: rows 0 to
    // 63 go in at once, and row 64 needs a moved count of at least 1. Adding kRing on the right
    // avoids an unsigned i - 64 below zero.
    for (uint32_t i = 0; i < kRows; ++i) {
      while (i >= moved.load(std::memory_order_acquire) + kRing) std::this_thread::yield();
      const double v = static_cast<double>(i);
      if (!store.AppendSampleAt({v, -v}, 1000 + i)) {
        failed = true;
        return;
      }
    }
  });
  // A failed append ends the producer, and without the second condition this loop would wait
  // forever for the missing rows.
  while (store.GetNoOfSamples() < kRows && !failed) {
    store.TakeNewSamples(false);
    // The release store pairs with the producer's acquire load, so a row's copy is complete before
    // the producer may overwrite it. The sample count equals the rows moved only because nothing
    // is discarded here.
    moved.store(store.GetNoOfSamples(), std::memory_order_release);
    std::this_thread::yield();
  }
  // Joining comes before the assertions: a failed ASSERT returns from the test, and destroying a
  // thread that is still joinable ends the program.
  producer.join();

  ASSERT_EQ(store.GetNoOfSamples(), kRows);
  for (uint32_t i = 0; i < kRows; ++i) {
    ASSERT_EQ(store.GetTime(i), 1000 + static_cast<int64_t>(i)) << i;
    ASSERT_EQ(store.GetValue(0, i, -1), static_cast<double>(i)) << i;
    ASSERT_EQ(store.GetValue(1, i, -1), -static_cast<double>(i)) << i;
  }
}

}  // namespace

namespace {

// A producer that never waits laps a ring of 64 rows again and again while
// this thread moves rows in roll mode; halfway it clears, as the start of
// sampling does on the communication thread. Every row that reaches the
// record must be whole (its values belong to its stamp), the rows in time
// order, and once a row from after the clear is in the record none from
// before it. Under the thread sanitizer no access may race.
TEST(ScopeRawData, ALappedCopyIsRedoneAndAClearOnTheProducerSideComesFirst) {
  constexpr uint32_t kRing = 64;
  constexpr uint32_t kRows = 200000;
  // Stamps before the clear end at 99999, far below this offset, so a stamp alone tells which side
  // of the clear its row comes from.
  constexpr int64_t kAfterClear = 10000000;
  qv::ScopeRawData store(kRing, 4, true);
  UseTwoChannels(store);
  std::atomic<bool> done{false};

  std::thread producer([&] {
    for (uint32_t i = 0; i < kRows; ++i) {
      // Runs on the producer thread while the other may be in the middle of copying, so the two
      // clears of the store cannot be exchanged here.
      if (i == kRows / 2) store.ClearAcquisition();
      const int64_t stamp = (i < kRows / 2 ? 0 : kAfterClear) + i;
      // Both values derive from the stamp, so a row mixed from two laps of the ring shows up as a
      // mismatch. A double holds these whole numbers exactly.
      const double v = static_cast<double>(stamp);
      store.AppendSampleAt({v, -v}, static_cast<uint64_t>(stamp));
    }
    done = true;
  });
  bool sawAfterClear = false;
  uint32_t generation = store.GetRecordGeneration();
  int64_t last = -1;
  bool ok = true;
  for (bool finished = false; ok && !finished;) {
    // Read before the take on purpose: if it is true, the producer has already appended its last
    // row and this take sees it. Read afterwards, rows appended in between could be missed.
    finished = done.load();
    store.TakeNewSamples(true);
    // A new generation means the record was emptied and begun anew, so the newest stamp of the
    // former one is no longer a lower bound.
    if (store.GetRecordGeneration() != generation) {
      generation = store.GetRecordGeneration();
      last = -1;
    }
    if (store.GetNoOfSamples() == 0) continue;
    for (uint32_t i = store.GetFirstIndex(); ok && i <= store.GetLastIndex(); ++i) {
      const int64_t t = store.GetTime(i);
      const double v0 = store.GetValue(0, i, -1);
      const double v1 = store.GetValue(1, i, -1);
      // The stamp and both values have to come from the same append.
      if (v0 != static_cast<double>(t) || v1 != -v0) ok = false;
      if (t >= kAfterClear) sawAfterClear = true;
      if (sawAfterClear && t < kAfterClear) ok = false;
    }
    // Compares the newest row with that of the previous take; it may stay the same when nothing
    // arrived but must not go back.
    const int64_t newest = store.GetTime(store.GetLastIndex());
    if (newest < last) ok = false;
    last = newest;
  }
  producer.join();
  EXPECT_TRUE(ok);
  EXPECT_TRUE(sawAfterClear);
  // The last append has i = 199999, so its stamp is 10199999.
  EXPECT_EQ(store.GetTime(store.GetLastIndex()), kAfterClear + kRows - 1);
}

TEST(ScopeRawData, ARequestedClearEmptiesTheRecordAtTheNextTake) {
  qv::ScopeRawData store(10, 2, true);
  UseTwoChannels(store);
  AppendRows(store, 1, 3);
  store.TakeNewSamples(false);
  const uint32_t generation = store.GetRecordGeneration();
  AppendRows(store, 4, 2);  // waiting, then given up by the clear
  // Gives up the waiting stamps 4 and 5 but leaves the record alone until the next take, which
  // empties it before copying 100 and 101.
  store.ClearAcquisition();
  EXPECT_EQ(store.GetNoOfSamples(), 3u);  // the record is the consumer's
  AppendRows(store, 100, 2);
  store.TakeNewSamples(false);
  EXPECT_EQ(RecordTimes(store), (std::vector<int64_t>{100, 101}));
  // Index 0 now names another row than before, and the changed generation is how a reader can
  // notice.
  EXPECT_NE(store.GetRecordGeneration(), generation);
  EXPECT_EQ(store.GetFirstIndex(), 0u);
}

}  // namespace
