#pragma once
// The drive's own oscilloscope as the emulated drive runs it
// (docs/internal-scope.md): the 36-byte set-up written to its table, the
// recording of the time base and up to four of its 33 signals into five
// circular arrays of 2000 floats, the trigger on a rising signal with a
// quarter of the record before it, the 48-byte state answer and the arrays
// read back through page 64. The recording follows the wall clock: the drive
// takes one sample every prescaler control cycles (at least one), and the
// samples due are computed when the next request arrives.

#include <array>
#include <cstdint>
#include <string>

namespace driveemu {

class InternalScopeRecorder {
 public:
  static constexpr uint32_t kRows = 2000;
  static constexpr uint32_t kArrays = 5;
  static constexpr uint32_t kSetupSize = 36;
  static constexpr uint32_t kStateSize = 48;
  static constexpr uint32_t kDataAddress = 0x00100000;
  static constexpr uint32_t kDataSize = kArrays * kRows * 4;
  static constexpr uint32_t kPreTrigger = 500;  // samples kept before the trigger
  static constexpr uint32_t kSignals = 33;

  enum State : uint32_t { kOff = 0, kWaitForMotor = 1, kWaitForTrigger = 2, kRunning = 3, kPaused = 4, kDataAvailable = 5 };

  // The control cycle in microseconds (1000 on the drive; tests make it
  // shorter so that a long prescaler ends soon).
  explicit InternalScopeRecorder(uint32_t cycleMicroseconds = 1000) : cycleUs_(cycleMicroseconds) {}
  void SetCycleMicroseconds(uint32_t us) { cycleUs_ = us == 0 ? 1 : us; }
  // Where a finished recording is written as text (empty: nowhere).
  void SetDumpPath(std::string path) { dumpPath_ = std::move(path); }

  // A set-up write at `nowNs` (monotonic): command 1 arms a new recording,
  // command 0 stops one that runs (its samples stay) or only configures.
  // False when the size is not 36 bytes.
  bool Write(const uint8_t* bytes, size_t size, int64_t nowNs);
  // The state answer: state, data address, oldest position, then the set-up.
  void ReadState(uint8_t* out, int64_t nowNs);
  // Bytes of the arrays (array a, row r at kDataAddress + (a x 2000 + r) x 4);
  // false outside them.
  bool ReadData(uint32_t address, uint8_t* out, size_t size, int64_t nowNs);

  State GetState() const { return state_; }
  uint32_t GetOldestPosition() const { return oldest_; }
  float GetValue(uint32_t array, uint32_t row) const { return arrays_[array][row]; }

  // Signal `index` (0-32) of the emulated motor at `seconds` after arming;
  // the set frequency is trigger 4's source.
  static double Signal(uint32_t index, double seconds);
  static double SetFrequency(double seconds);

 private:
  // Takes every sample due by `nowNs`.
  void Advance(int64_t nowNs);
  void TakeSample(uint64_t k);
  // The value trigger `trigger` watches (false for triggers on no value).
  bool TriggerValue(double seconds, double* value) const;
  void Finish(State state);
  void Dump() const;
  uint64_t SamplePeriodNs() const;

  uint32_t cycleUs_;
  std::string dumpPath_;
  std::array<uint8_t, kSetupSize> setup_{};
  std::array<std::array<float, kRows>, kArrays> arrays_{};
  State state_ = kOff;
  uint32_t oldest_ = 0;
  int64_t armedNs_ = 0;
  uint64_t taken_ = 0;         // samples taken since arming
  uint64_t triggerIndex_ = 0;  // sample at which the trigger fired
  uint64_t held_ = 0;          // samples taken one after the other (no gap)
  bool haveLast_ = false;
  double lastTriggerValue_ = 0.0;
  // Of the recording that runs: signal per channel (kSignals: none).
  std::array<uint32_t, 4> signals_{};
  uint32_t trigger_ = 0;
  float threshold_ = 0.0f;
  uint32_t prescaler_ = 0;
};

}  // namespace driveemu
