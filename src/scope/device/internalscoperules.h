#pragma once
// The rules behind the device-side oscilloscope's controls, apart from any
// window: the time-scale table and its steps, the limits of the time position and how zooming keeps the view,
// the prescaler and threshold steps, the trigger table, and the read-back
// of a recording from the drive's blocks into the model.

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

#include "qv/numbers/scoperawdata.h"
#include "qvx/scope/qvxscopedata.h"
#include "scope/scalesteps.h"

namespace scope {

struct TimeScaleRow {
  double seconds;  // per division
  double shown;
  const wchar_t* prefix;  // followed by the "div" text: "ms/div"
};
constexpr int kTimeScaleRows = 27;
const TimeScaleRow& GetTimeScaleRow(int row);
// The time-scale field's value in seconds per division by its unit (a prefix
// of the table followed by `div`; any other unit counts as seconds).
double TimePerDivOf(double value, const wxString& unit, const wxString& div);
// The row a spin step up / down goes to from a time per division.
int TimeScaleRowUp(double timePerDiv);
int TimeScaleRowDown(double timePerDiv);
// The row that shows a whole record of `duration` seconds.
int FitTimeScaleRow(double duration);

// The time position (divisions, never above 0) limited so that the end of
// the record, less the tolerance, stays in the last division; H divisions,
// time per division t.
double LimitTimePosition(double position, double divisions, double duration, double tolerance, double timePerDiv);
// The position after a zoom from the view [start, end] (seconds) to the
// time per division T: the end kept at the right edge when the view showed
// it, the start at the left when it began there, else the centre.
double KeepTimeWindow(double start, double end, double timePerDiv, double divisions, double duration);

// Prescaler (0, 1, 2, 4 ... 4096) and threshold (0.2 ... 10000) steps.
uint32_t PrescalerUp(uint32_t value);
uint32_t PrescalerDown(uint32_t value);
double ThresholdUp(double value);
double ThresholdDown(double value);

struct TriggerEntry {
  const wchar_t* name;
  bool threshold;  // a trigger on a value: threshold enabled and preset to 0.2
  const wchar_t* unit;
};
constexpr int kTriggerCount = 7;
const TriggerEntry& GetTrigger(int value);

// Reading a recording back from the drive: 125 blocks of 16 values for the
// time base and for every channel with a signal, one discarded block for a
// channel without, then the rows rebuilt in the drive's circular order.
class InternalScopeReadBack {
 public:
  static constexpr int kBlocks = 125;
  static constexpr int kRows = 2000;

  // Starts anew for the channels that have a signal; the stamp is the
  // read-back's start time (100-ns units since 1601).
  void Start(const std::array<bool, 4>& hasSignal, int64_t startStamp);
  // Stores an arrived block at the current position and advances; true when
  // the recording is complete. A block past the buffers' end is dropped.
  bool Store(const qv::InternalScopeBlock& block);
  // The block to ask for next (buffer, block).
  int GetBuffer() const { return buffer_; }
  int GetBlock() const { return block_; }
  // Blocks a whole read-back asks for: 125 x (1 + channels with a signal).
  int GetRange() const;
  bool IsComplete() const { return complete_; }

  // Appends the rows to the model from the oldest position on (an oldest
  // position outside the recording starts at 0), sets the model's state to
  // data complete, its duration (single precision, as the drive counts) and
  // its sample interval (duration / 1999 rounded to 10 ns).
  void Rebuild(qvx::ScopeData& model, uint32_t oldestPosition) const;

  const float* GetBuffer(int index) const { return buffers_[index].data(); }

 private:
  void Advance();

  std::array<bool, 4> hasSignal_{};
  int64_t startStamp_ = 0;
  int buffer_ = 0;
  int block_ = 0;
  bool complete_ = false;
  std::array<std::array<float, kRows>, 5> buffers_{};
};

}  // namespace scope
