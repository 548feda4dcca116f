#pragma once
// The sample store of one oscilloscope recording. Every sample is a row of a
// time stamp (100-ns units since 1601-01-01 UTC, -1 when the row is empty)
// and one double per channel in use (quiet NaN when empty). The sampling
// side (a communication thread) appends rows to the acquisition ring; the
// GUI thread moves them into the linear record, from which display, files
// and exports read. Per channel the store keeps the signal it shows (an id;
// one id marks an unused channel), a gain and an offset applied to incoming
// values, and the three records exchanged with the drive's own oscilloscope.
//
// One producer and one consumer share the ring without a lock: a row is
// written completely, time stamp last, before the ring's written count is
// raised (release); the consumer reads the count (acquire) and only rows
// below it. Before the producer starts overwriting a row it announces the
// row (the claimed count), so a consumer whose copy was overtaken can tell
// and copy again instead of keeping a torn row. The producer never touches
// the record: its clear (ClearAcquisition) is a request that the consumer
// carries out before it moves the next rows. Everything else is the GUI
// thread's, apart from the channel ids, which the sampling side reads while
// no one changes them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace qv {

// Records of the drive's own oscilloscope, in the byte layout of its data
// table (little-endian, no padding).
struct InternalScopeSetup {
  uint32_t command = 0;     // 1 configure and start recording, 0 configure only (also stops)
  uint32_t deviceWord = 0;  // sent back unchanged, as the drive last reported it
  int32_t signal[4] = {0, 0, 0, 0};  // channel ids truncated to 16 bits, sign-extended
  uint32_t trigger = 0;
  float threshold = 0;
  uint32_t prescaler = 0;

  static constexpr size_t kSize = 36;
  // To and from the 36 bytes of the table.
  void ToBytes(uint8_t* out) const;
  static InternalScopeSetup FromBytes(const uint8_t* bytes);
};

struct InternalScopeStatus {
  uint32_t state = 0;           // 0-5, see qvx::ScopeData::ScopeState
  uint32_t dataAddress = 0;     // start of the recording in the drive's memory
  uint32_t oldestPosition = 0;  // 0-1999: the oldest sample of the drive's circular recording

  static constexpr size_t kSize = 12;
};

struct InternalScopeBlock {
  float values[16] = {};

  static constexpr size_t kSize = 64;
};

// Which block of the drive's record a block read holds (array 0-4, block
// 0-124), and its number among all blocks read into the store (from 1): a
// reader tells the answer to its own request from an earlier one by both.
struct InternalScopeBlockOrigin {
  uint8_t buffer = 0;
  uint8_t block = 0;
  uint32_t serial = 0;
};

// Rows of (channels + 1) 8-byte cells in one allocation: cell 0 the time
// stamp, then one value per column. A ring overwrites its oldest rows; a
// linear buffer stops taking rows when full. Rows are addressed by their
// written index: the row written i-th lies at i modulo capacity; in a
// linear buffer the absolute index adds the rows dropped from its front.
class ScopeRowBuffer {
 public:
  ScopeRowBuffer() = default;
  ScopeRowBuffer(const ScopeRowBuffer&) = delete;
  ScopeRowBuffer& operator=(const ScopeRowBuffer&) = delete;

  // Allocates `rows` empty rows of `channels` values. Nothing is allocated
  // for a zero count or when the rows do not fit into memory (sizes come
  // from files); HasRows tells.
  void Create(uint32_t rows, uint32_t channels, bool ring);
  // Every row empty, written and dropped counts 0.
  void Clear();
  void Free();
  // New capacity, same channels and kind; the rows are emptied.
  void Resize(uint32_t rows);

  bool HasRows() const { return capacity_ != 0; }
  uint32_t GetCapacity() const { return capacity_; }
  uint32_t GetChannels() const { return channels_; }
  bool IsRing() const { return ring_; }
  uint32_t GetDroppedCount() const { return dropped_; }
  // Rows appended since the last clear (a ring goes on counting past its capacity).
  uint32_t GetWrittenCount() const { return written_.load(std::memory_order_acquire); }
  // Rows whose writing has begun: the written count, or one more while a row
  // is being written.
  uint32_t GetClaimedCount() const { return claimed_.load(std::memory_order_relaxed); }

  // Written indexes of the oldest and newest row held; meaningful only while
  // rows are held.
  uint32_t GetFirstIndex() const;
  uint32_t GetLastIndex() const;
  bool IsValidIndex(uint32_t index) const;
  uint32_t GetRowsHeld() const;
  // Rows held whose written index is `position` or later.
  uint32_t GetRowsHeldSince(uint32_t position) const;
  uint32_t GetFreeRows() const;
  bool IsFull() const;

  // The cells of a held row (null when not held).
  const int64_t* GetRow(uint32_t index) const;
  // Time stamp of a held row, -1 when not held; first and last row's.
  int64_t GetTime(uint32_t index) const;
  int64_t GetFirstTime() const;
  int64_t GetLastTime() const;
  // A held row's value in a column; the default when the row is not held or
  // the column is beyond the channels. An empty cell gives NaN.
  double GetValue(uint32_t index, uint32_t column, double defaultValue) const;

  // Appends one row: the first min(count, channels) values into columns 0
  // onward and NaN into the columns after them (an overwritten ring row keeps
  // nothing of the older sample), then the time stamp, then the written count
  // is raised. False without rows or when a linear buffer is full.
  bool Append(const double* values, size_t count, int64_t timeStamp);

  // Linear buffers only: removes the n oldest rows (the dropped count grows);
  // makes room for n rows by discarding the oldest ones that are too many.
  void Discard(uint32_t n);
  void MakeRoom(uint32_t n);

  // The contiguous run of rows from written index `start` (moved up to the
  // first index held when older rows were overwritten) up to the written
  // count or the end of the storage, whichever comes first. False when empty.
  bool GetChunk(uint32_t start, uint32_t& first, uint32_t& count) const;
  // Copies `count` whole rows of `source` from its written index `first` to
  // this linear buffer's end, as many as fit; the number copied (0 when the
  // two buffers' rows differ in width). When the source is a ring that its
  // producer overwrote under the copy, nothing is kept, *lapped is set and
  // 0 is returned: the caller asks for the chunk again.
  uint32_t AppendChunk(const ScopeRowBuffer& source, uint32_t first, uint32_t count, bool* lapped = nullptr);

  // The file reader's declaration that n rows are held: true and written
  // count n when n <= capacity, else written count 0 and false; the dropped
  // count becomes 0 either way.
  bool SetCount(uint32_t n);
  // The cells of the row at a storage position (for filling rows in place);
  // null beyond the capacity.
  int64_t* RowAt(uint32_t position);

 private:
  size_t RowCells() const { return static_cast<size_t>(channels_) + 1; }
  int64_t* Cells(uint32_t position) { return cells_.get() + position * RowCells(); }
  const int64_t* Cells(uint32_t position) const { return cells_.get() + position * RowCells(); }
  // Oldest row still held, for a written count read once.
  uint32_t FirstIndexOf(uint32_t written) const;
  void EmptyRows(uint32_t position, uint32_t count);

  std::unique_ptr<int64_t[]> cells_;
  uint32_t capacity_ = 0;
  uint32_t channels_ = 0;
  uint32_t dropped_ = 0;
  std::atomic<uint32_t> written_{0};
  std::atomic<uint32_t> claimed_{0};
  bool ring_ = false;
};

class ScopeRawData {
 public:
  ScopeRawData(uint32_t maxNoOfSamples, uint32_t noOfChannels, bool withAcquisitionRing);
  virtual ~ScopeRawData() = default;
  ScopeRawData(const ScopeRawData&) = delete;
  ScopeRawData& operator=(const ScopeRawData&) = delete;

  // Frees both buffers and the channel tables and allocates them anew (the
  // ring only with the flag); with a zero count there are neither rows nor
  // channel tables. Sizes that do not fit into memory leave the store as
  // with zero channels: no rows, no tables, GetNoOfChannels 0.
  void Create(uint32_t maxNoOfSamples, uint32_t noOfChannels, bool withAcquisitionRing);
  // Empties both buffers; channel ids, gains and offsets stay. The owner's
  // (GUI thread's) clear, while no sampling runs.
  void Clear();
  // The sampling side's clear at the start of sampling: the rows appended so
  // far are given up at once, and the consumer empties the record at its next
  // TakeNewSamples, before it moves any later row. Touches neither buffer's
  // rows, so it may run while the consumer transfers or reads.
  void ClearAcquisition();

  uint32_t GetNoOfChannels() const { return channels_; }
  uint32_t GetMaxNoOfSamples() const { return record_.GetCapacity(); }
  uint32_t GetNoOfSamples() const { return record_.GetRowsHeld(); }
  // Rises whenever the record is emptied or re-created, so that a reader who
  // keeps rows by absolute index knows when they start again at 0.
  uint32_t GetRecordGeneration() const { return generation_; }

  // Appends one row to the acquisition ring: values[k] belongs to the k-th
  // used channel c and is stored as values[k] x gain[c] + offset[c]; values
  // beyond the used channels are ignored. False without a ring. Allocates
  // nothing.
  virtual bool AppendSampleAt(const std::vector<double>& values, uint64_t timeStamp);
  // Moves the rows waiting in the ring into the record, as far as it has room,
  // in at most two contiguous copies; rows overwritten in the ring before
  // they were moved are skipped.
  virtual void TransferSamples();
  // AppendSampleAt with the current time stamp (qv::GetTimeStamp).
  virtual bool AppendSample(const std::vector<double>& values);

  // Channels. A channel is used when its id is not the invalid id.
  void SetInvalidID(uint32_t id);
  uint32_t GetInvalidID() const { return invalidId_; }
  void SetChannelID(uint32_t channel, uint32_t id);
  uint32_t GetChannelID(uint32_t channel) const;
  bool IsChannelUsed(uint32_t channel) const;
  // The column in which the channel's values lie (the last one for an unused
  // channel); 0 out of range.
  uint32_t GetColumn(uint32_t channel) const {
    const Channel* entry = Find(channel);
    return entry != nullptr ? entry->column : 0;
  }
  uint32_t GetNoOfValidChannels() const;
  // The id of the n-th used channel, the invalid id when there is none.
  uint32_t GetValidChannelID(uint32_t n) const;

  // Rows of the record by absolute index (rows dropped from its front
  // included). First and last index are meaningful only while
  // GetNoOfSamples is not 0.
  uint32_t GetFirstIndex() const;
  uint32_t GetLastIndex() const;
  int64_t GetTime(uint32_t absIndex) const;
  int64_t GetFirstTimeStamp() const;
  double GetValue(uint32_t channel, uint32_t absIndex, double defaultValue) const;
  // Removes every row with a smaller absolute index.
  void DiscardUpTo(uint32_t absIndex);
  // Moves waiting rows into the record; rolling first makes room by
  // discarding the record's oldest rows.
  void TakeNewSamples(bool rolling);

  void SetGain(uint32_t channel, double value);
  void SetOffset(uint32_t channel, double value);
  double GetGain(uint32_t channel, double defaultValue) const;
  double GetOffset(uint32_t channel, double defaultValue) const;

  // The device-side records: the communication thread stores them while
  // the GUI thread reads them (the set-up also the other way round), so each
  // is copied whole under a lock.
  void SetInternalScopeSetup(const InternalScopeSetup& setup) {
    std::lock_guard<std::mutex> lock(recordsMutex_);
    setup_ = setup;
  }
  InternalScopeSetup GetInternalScopeSetup() const {
    std::lock_guard<std::mutex> lock(recordsMutex_);
    return setup_;
  }
  void SetInternalScopeStatus(const InternalScopeStatus& status) {
    std::lock_guard<std::mutex> lock(recordsMutex_);
    status_ = status;
  }
  InternalScopeStatus GetInternalScopeStatus() const {
    std::lock_guard<std::mutex> lock(recordsMutex_);
    return status_;
  }
  void SetInternalScopeBlock(const InternalScopeBlock& block, uint8_t buffer = 0, uint8_t index = 0) {
    std::lock_guard<std::mutex> lock(recordsMutex_);
    block_ = block;
    blockOrigin_.buffer = buffer;
    blockOrigin_.block = index;
    ++blockOrigin_.serial;
  }
  // The last block read and, where asked for, where it came from (taken
  // together, so the two always belong to one read).
  InternalScopeBlock GetInternalScopeBlock(InternalScopeBlockOrigin* origin = nullptr) const {
    std::lock_guard<std::mutex> lock(recordsMutex_);
    if (origin != nullptr) *origin = blockOrigin_;
    return block_;
  }

  // The two buffers (file reader and tests).
  ScopeRowBuffer& GetRing() { return ring_; }
  ScopeRowBuffer& GetRecord() { return record_; }
  const ScopeRowBuffer& GetRecord() const { return record_; }

 private:
  struct Channel {
    uint32_t id;
    uint32_t column;  // where the channel's value lies in a row
    double gain;
    double offset;
  };

  void FreeTables();
  void RebuildColumns();
  // Carries out a clear the producer asked for since the last one seen:
  // empties the record and moves the transfer position to the clear's mark.
  bool TakeClearRequest();
  bool HasTables() const { return table_ != nullptr; }
  // The channel's entry, null out of range or without tables.
  const Channel* Find(uint32_t channel) const { return HasTables() && channel < channels_ ? &table_[channel] : nullptr; }
  Channel* Find(uint32_t channel) { return HasTables() && channel < channels_ ? &table_[channel] : nullptr; }

  ScopeRowBuffer ring_;
  ScopeRowBuffer record_;
  uint32_t transferPosition_ = 0;
  // The producer's last clear request: its number (high half) and the ring's
  // written count when it was made (low half); the consumer's last one seen.
  std::atomic<uint64_t> clearRequest_{0};
  uint32_t clearsSeen_ = 0;
  uint32_t generation_ = 0;
  mutable std::mutex recordsMutex_;
  InternalScopeStatus status_;
  InternalScopeSetup setup_;
  InternalScopeBlock block_;
  InternalScopeBlockOrigin blockOrigin_;
  uint32_t channels_ = 0;
  uint32_t invalidId_ = 0;
  std::unique_ptr<Channel[]> table_;
  // The channels in use in channel order: used_[k] is the k-th used channel.
  std::unique_ptr<uint32_t[]> used_;
  uint32_t noOfUsed_ = 0;
  // The sampling side's converted values of one sample.
  std::unique_ptr<double[]> converted_;
};

}  // namespace qv
