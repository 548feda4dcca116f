#include "qv/numbers/scoperawdata.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "qv/bytes/littleendian.h"
#include "qv/numbers/typedvalue.h"

namespace qv {

namespace {

// The empty value: the quiet NaN bit pattern.
constexpr int64_t kEmptyValue = 0x7FF8000000000000;
constexpr int64_t kEmptyTime = -1;

// Null instead of an exception when the memory is not there.
template <class T>
std::unique_ptr<T[]> NewArray(size_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

// The same bits seen as another type of the same width (cells, float fields).
template <class To, class From>
To BitCast(From from) {
  static_assert(sizeof(To) == sizeof(From), "widths differ");
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

// Cells of a ring are read by the consumer while the producer may write
// them, so they are accessed atomically: a consumer that reads a cell the
// producer rewrote also sees the claim made before the rewrite (release
// store, acquire load; plain moves on the machines we build for).
inline int64_t LoadCell(const int64_t* cell) { return __atomic_load_n(cell, __ATOMIC_ACQUIRE); }
inline void StoreCell(int64_t* cell, int64_t value) { __atomic_store_n(cell, value, __ATOMIC_RELEASE); }

}  // namespace

void InternalScopeSetup::ToBytes(uint8_t* out) const {
  PutLE32(out, command);
  PutLE32(out + 4, deviceWord);
  for (int i = 0; i < 4; ++i) PutLE32(out + 8 + 4 * i, static_cast<uint32_t>(signal[i]));
  PutLE32(out + 24, trigger);
  PutFloatLE(out + 28, threshold);
  PutLE32(out + 32, prescaler);
}

InternalScopeSetup InternalScopeSetup::FromBytes(const uint8_t* bytes) {
  InternalScopeSetup setup;
  setup.command = GetLE32(bytes);
  setup.deviceWord = GetLE32(bytes + 4);
  for (int i = 0; i < 4; ++i) setup.signal[i] = static_cast<int32_t>(GetLE32(bytes + 8 + 4 * i));
  setup.trigger = GetLE32(bytes + 24);
  setup.threshold = GetFloatLE(bytes + 28);
  setup.prescaler = GetLE32(bytes + 32);
  return setup;
}

// ScopeRowBuffer

void ScopeRowBuffer::Create(uint32_t rows, uint32_t channels, bool ring) {
  Free();
  ring_ = ring;
  channels_ = channels;
  if (rows == 0 || channels == 0) return;
  // Row count and width may come from a file: refuse what overflows the size
  // arithmetic instead of allocating a wrapped-around size.
  if (rows > PTRDIFF_MAX / sizeof(int64_t) / RowCells()) return;
  cells_ = NewArray<int64_t>(rows * RowCells());
  if (!cells_) return;
  capacity_ = rows;
  EmptyRows(0, capacity_);
}

void ScopeRowBuffer::Clear() {
  EmptyRows(0, capacity_);
  dropped_ = 0;
  claimed_.store(0, std::memory_order_relaxed);
  written_.store(0, std::memory_order_release);
}

void ScopeRowBuffer::Free() {
  cells_.reset();
  capacity_ = 0;
  dropped_ = 0;
  claimed_.store(0, std::memory_order_relaxed);
  written_.store(0, std::memory_order_release);
}

void ScopeRowBuffer::Resize(uint32_t rows) { Create(rows, channels_, ring_); }

void ScopeRowBuffer::EmptyRows(uint32_t position, uint32_t count) {
  for (uint32_t r = position; r < position + count; ++r) {
    int64_t* row = Cells(r);
    if (ring_) {
      StoreCell(row, kEmptyTime);
      for (size_t k = 1; k < RowCells(); ++k) StoreCell(row + k, kEmptyValue);
    } else {
      row[0] = kEmptyTime;
      std::fill(row + 1, row + RowCells(), kEmptyValue);
    }
  }
}

uint32_t ScopeRowBuffer::FirstIndexOf(uint32_t written) const {
  return written <= capacity_ ? 0 : written - capacity_;
}

uint32_t ScopeRowBuffer::GetFirstIndex() const { return FirstIndexOf(GetWrittenCount()); }

uint32_t ScopeRowBuffer::GetLastIndex() const { return GetWrittenCount() - 1; }

bool ScopeRowBuffer::IsValidIndex(uint32_t index) const {
  const uint32_t written = GetWrittenCount();
  return written != 0 && index >= FirstIndexOf(written) && index < written;
}

uint32_t ScopeRowBuffer::GetRowsHeld() const { return std::min(GetWrittenCount(), capacity_); }

uint32_t ScopeRowBuffer::GetRowsHeldSince(uint32_t position) const {
  const uint32_t written = GetWrittenCount();
  if (position >= written) return 0;
  return written - std::max(position, FirstIndexOf(written));
}

uint32_t ScopeRowBuffer::GetFreeRows() const { return ring_ ? capacity_ : capacity_ - GetWrittenCount(); }

bool ScopeRowBuffer::IsFull() const { return !ring_ && GetWrittenCount() >= capacity_; }

const int64_t* ScopeRowBuffer::GetRow(uint32_t index) const {
  return IsValidIndex(index) ? Cells(index % capacity_) : nullptr;
}

int64_t ScopeRowBuffer::GetTime(uint32_t index) const {
  const int64_t* row = GetRow(index);
  return row != nullptr ? row[0] : kEmptyTime;
}

int64_t ScopeRowBuffer::GetFirstTime() const {
  return GetWrittenCount() != 0 ? GetTime(GetFirstIndex()) : kEmptyTime;
}

int64_t ScopeRowBuffer::GetLastTime() const { return GetWrittenCount() != 0 ? GetTime(GetLastIndex()) : kEmptyTime; }

double ScopeRowBuffer::GetValue(uint32_t index, uint32_t column, double defaultValue) const {
  const int64_t* row = GetRow(index);
  if (row == nullptr || column >= channels_) return defaultValue;
  return BitCast<double>(row[1 + column]);
}

bool ScopeRowBuffer::Append(const double* values, size_t count, int64_t timeStamp) {
  // Only this (producing) thread changes the count.
  const uint32_t written = written_.load(std::memory_order_relaxed);
  if (capacity_ == 0 || (!ring_ && written >= capacity_)) return false;
  int64_t* row = Cells(written % capacity_);
  const size_t n = std::min(count, static_cast<size_t>(channels_));
  // Announces the overwrite before the first cell changes (the cell stores
  // release it).
  claimed_.store(written + 1, std::memory_order_relaxed);
  StoreCell(row, kEmptyTime);
  for (size_t k = 0; k < n; ++k) StoreCell(row + 1 + k, BitCast<int64_t>(values[k]));
  for (size_t k = 1 + n; k < RowCells(); ++k) StoreCell(row + k, kEmptyValue);
  StoreCell(row, timeStamp);
  // Publishes the row to the consuming thread.
  written_.store(written + 1, std::memory_order_release);
  return true;
}

void ScopeRowBuffer::Discard(uint32_t n) {
  if (ring_ || n == 0) return;
  const uint32_t written = GetWrittenCount();
  if (n >= written) {
    EmptyRows(0, written);
    dropped_ += written;
    written_.store(0, std::memory_order_release);
    return;
  }
  std::memmove(Cells(0), Cells(n), (written - n) * RowCells() * sizeof(int64_t));
  EmptyRows(written - n, n);
  dropped_ += n;
  written_.store(written - n, std::memory_order_release);
}

void ScopeRowBuffer::MakeRoom(uint32_t n) {
  if (ring_) return;
  const uint32_t free = GetFreeRows();
  if (n > free) Discard(n - free);
}

bool ScopeRowBuffer::GetChunk(uint32_t start, uint32_t& first, uint32_t& count) const {
  const uint32_t written = GetWrittenCount();
  if (capacity_ == 0 || start >= written) return false;
  first = std::max(start, FirstIndexOf(written));
  const uint32_t i = first % capacity_;
  const uint32_t e = written % capacity_;
  count = i < e ? e - i : capacity_ - i;
  return count != 0;
}

uint32_t ScopeRowBuffer::AppendChunk(const ScopeRowBuffer& source, uint32_t first, uint32_t count, bool* lapped) {
  if (lapped != nullptr) *lapped = false;
  if (ring_ || source.capacity_ == 0 || source.channels_ != channels_) return 0;
  const uint32_t from = first % source.capacity_;
  const uint32_t n = std::min({GetFreeRows(), count, source.capacity_ - from});
  if (n == 0) return 0;
  const uint32_t written = GetWrittenCount();
  const size_t cells = n * RowCells();
  if (!source.ring_) {
    std::memcpy(Cells(written), source.Cells(from), cells * sizeof(int64_t));
  } else {
    const int64_t* in = source.Cells(from);
    int64_t* out = Cells(written);
    for (size_t k = 0; k < cells; ++k) out[k] = LoadCell(in + k);
    // Which rows the producer had begun to overwrite by the end of the copy:
    // any whose written index lies a capacity or more below the claimed count.
    const uint32_t claimed = source.GetClaimedCount();
    if (claimed > source.capacity_ && claimed - source.capacity_ > first) {
      EmptyRows(written, n);
      if (lapped != nullptr) *lapped = true;
      return 0;
    }
  }
  written_.store(written + n, std::memory_order_release);
  return n;
}

bool ScopeRowBuffer::SetCount(uint32_t n) {
  dropped_ = 0;
  const bool fits = n <= capacity_;
  written_.store(fits ? n : 0, std::memory_order_release);
  return fits;
}

int64_t* ScopeRowBuffer::RowAt(uint32_t position) { return position < capacity_ ? Cells(position) : nullptr; }

// ScopeRawData

ScopeRawData::ScopeRawData(uint32_t maxNoOfSamples, uint32_t noOfChannels, bool withAcquisitionRing) {
  Create(maxNoOfSamples, noOfChannels, withAcquisitionRing);
}

void ScopeRawData::FreeTables() {
  table_.reset();
  used_.reset();
  converted_.reset();
  noOfUsed_ = 0;
}

void ScopeRawData::Create(uint32_t maxNoOfSamples, uint32_t noOfChannels, bool withAcquisitionRing) {
  // Freed, not just cleared: a ring left from an earlier size would hand rows
  // of another width to the record.
  ring_.Free();
  record_.Free();
  FreeTables();
  channels_ = noOfChannels;
  transferPosition_ = 0;
  ++generation_;
  if (maxNoOfSamples == 0 || noOfChannels == 0) return;

  // Each allocation only after the previous one succeeded, the largest first.
  record_.Create(maxNoOfSamples, noOfChannels, false);
  if (record_.HasRows() && withAcquisitionRing) ring_.Create(maxNoOfSamples, noOfChannels, true);
  if (record_.HasRows() && ring_.HasRows() == withAcquisitionRing) {
    table_ = NewArray<Channel>(noOfChannels);
    if (table_) used_ = NewArray<uint32_t>(noOfChannels);
    if (used_) converted_ = NewArray<double>(noOfChannels);
  }
  if (!converted_) {
    ring_.Free();
    record_.Free();
    FreeTables();
    channels_ = 0;
    return;
  }
  for (uint32_t c = 0; c < channels_; ++c) table_[c] = Channel{invalidId_, 0, 1.0, 0.0};
  RebuildColumns();
}

void ScopeRawData::Clear() {
  ring_.Clear();
  record_.Clear();
  ++generation_;
  transferPosition_ = ring_.GetWrittenCount();
  // A request the consumer has not seen is carried out by this clear.
  clearsSeen_ = static_cast<uint32_t>(clearRequest_.load(std::memory_order_acquire) >> 32);
}

void ScopeRawData::ClearAcquisition() {
  // Only the producer changes the request and the ring's written count.
  const uint64_t request = clearRequest_.load(std::memory_order_relaxed);
  const uint64_t number = (request >> 32) + 1;
  clearRequest_.store((number << 32) | ring_.GetWrittenCount(), std::memory_order_release);
}

bool ScopeRawData::AppendSampleAt(const std::vector<double>& values, uint64_t timeStamp) {
  if (!ring_.HasRows()) return false;
  const uint32_t n = static_cast<uint32_t>(std::min(values.size(), static_cast<size_t>(noOfUsed_)));
  for (uint32_t k = 0; k < n; ++k) {
    const Channel& channel = table_[used_[k]];
    converted_[k] = values[k] * channel.gain + channel.offset;
  }
  return ring_.Append(converted_.get(), n, static_cast<int64_t>(timeStamp));
}

void ScopeRawData::TransferSamples() {
  // Two steps at most: the waiting rows may wrap around the ring's end. A
  // copy the producer overtook is given up and asked for again (the chunk
  // then starts at the oldest row still intact); a producer that laps every
  // copy leaves its rows for the next transfer.
  constexpr int kMaxRetries = 4;
  int retries = 0;
  for (int step = 0; step < 2;) {
    uint32_t first = 0;
    uint32_t count = 0;
    if (!ring_.GetChunk(transferPosition_, first, count)) return;
    // A clear made before any row of this chunk was appended is seen here
    // (the chunk's written count was read with acquire after the producer
    // stored the request); the chunk is then asked for again from the mark.
    if (TakeClearRequest()) continue;
    bool lapped = false;
    const uint32_t n = record_.AppendChunk(ring_, first, count, &lapped);
    if (lapped) {
      if (++retries > kMaxRetries) return;
      continue;
    }
    transferPosition_ = first + n;
    if (n < count) return;  // the record is full
    ++step;
  }
}

bool ScopeRawData::AppendSample(const std::vector<double>& values) {
  return AppendSampleAt(values, static_cast<uint64_t>(GetTimeStamp()));
}

void ScopeRawData::SetInvalidID(uint32_t id) {
  invalidId_ = id;
  if (!HasTables()) return;
  for (uint32_t c = 0; c < channels_; ++c) table_[c].id = id;
  RebuildColumns();
}

void ScopeRawData::SetChannelID(uint32_t channel, uint32_t id) {
  Channel* entry = Find(channel);
  if (entry == nullptr) return;
  entry->id = id;
  RebuildColumns();
}

uint32_t ScopeRawData::GetChannelID(uint32_t channel) const {
  const Channel* entry = Find(channel);
  return entry != nullptr ? entry->id : invalidId_;
}

bool ScopeRawData::IsChannelUsed(uint32_t channel) const {
  const Channel* entry = Find(channel);
  return entry != nullptr && entry->id != invalidId_;
}

uint32_t ScopeRawData::GetNoOfValidChannels() const { return noOfUsed_; }

uint32_t ScopeRawData::GetValidChannelID(uint32_t n) const {
  return n < noOfUsed_ ? table_[used_[n]].id : invalidId_;
}

void ScopeRawData::RebuildColumns() {
  // Unused channels point at the last column, which stays empty while fewer
  // than all channels are in use.
  noOfUsed_ = 0;
  for (uint32_t c = 0; c < channels_; ++c) {
    if (table_[c].id != invalidId_) {
      used_[noOfUsed_] = c;
      table_[c].column = noOfUsed_++;
    } else {
      table_[c].column = channels_ - 1;
    }
  }
}

uint32_t ScopeRawData::GetFirstIndex() const { return record_.GetDroppedCount() + record_.GetFirstIndex(); }

uint32_t ScopeRawData::GetLastIndex() const { return record_.GetDroppedCount() + record_.GetLastIndex(); }

int64_t ScopeRawData::GetTime(uint32_t absIndex) const {
  const uint32_t dropped = record_.GetDroppedCount();
  return absIndex >= dropped ? record_.GetTime(absIndex - dropped) : kEmptyTime;
}

int64_t ScopeRawData::GetFirstTimeStamp() const { return record_.GetFirstTime(); }

double ScopeRawData::GetValue(uint32_t channel, uint32_t absIndex, double defaultValue) const {
  const Channel* entry = Find(channel);
  const uint32_t dropped = record_.GetDroppedCount();
  if (entry == nullptr || absIndex < dropped) return defaultValue;
  return record_.GetValue(absIndex - dropped, entry->column, defaultValue);
}

void ScopeRawData::DiscardUpTo(uint32_t absIndex) {
  const uint32_t dropped = record_.GetDroppedCount();
  if (absIndex > dropped) record_.Discard(absIndex - dropped);
}

bool ScopeRawData::TakeClearRequest() {
  // Every row in the record was moved from a chunk read before this request
  // was made, so all of them belong to the rows the clear gives up.
  const uint64_t request = clearRequest_.load(std::memory_order_acquire);
  if (static_cast<uint32_t>(request >> 32) == clearsSeen_) return false;
  clearsSeen_ = static_cast<uint32_t>(request >> 32);
  record_.Clear();
  ++generation_;
  transferPosition_ = std::max(transferPosition_, static_cast<uint32_t>(request));
  return true;
}

void ScopeRawData::TakeNewSamples(bool rolling) {
  // A clear the producer asked for comes first: nothing from before it may
  // join the rows after it.
  TakeClearRequest();
  const uint32_t waiting = ring_.GetRowsHeldSince(transferPosition_);
  if (waiting == 0) return;
  if (rolling) record_.MakeRoom(waiting);
  if (!record_.IsFull()) TransferSamples();
}

void ScopeRawData::SetGain(uint32_t channel, double value) {
  Channel* entry = Find(channel);
  if (entry != nullptr) entry->gain = value;
}

void ScopeRawData::SetOffset(uint32_t channel, double value) {
  Channel* entry = Find(channel);
  if (entry != nullptr) entry->offset = value;
}

double ScopeRawData::GetGain(uint32_t channel, double defaultValue) const {
  const Channel* entry = Find(channel);
  return entry != nullptr ? entry->gain : defaultValue;
}

double ScopeRawData::GetOffset(uint32_t channel, double defaultValue) const {
  const Channel* entry = Find(channel);
  return entry != nullptr ? entry->offset : defaultValue;
}

}  // namespace qv
