#pragma once
// The evaluation and display model of one oscilloscope over its sample store
// (qv::ScopeRawData): channel descriptions and display settings, the time
// axis on a 10 x 10 division grid, the pixel mapping of the held samples,
// automatic scaling, the recording settings and the acquisition state, the
// CSV export, and a change counter that tells views when to redraw. GUI
// thread only; the store's acquisition ring is reached only through
// qv::ScopeRawData::TakeNewSamples.
//
// For drawing, the model keeps per channel and pixel column the range of y
// the column's samples cover (ScopeColumns). It computes them from min/max
// summaries of the record (ScopeEnvelope), kept while rows arrive, so that a
// new time axis or scale costs a few summaries per pixel column however many
// rows are held, and new rows cost only the columns they fall into. Only a
// record whose time stamps run backwards, or a mapping without a usable
// scale, is folded sample by sample.

#include <wx/colour.h>
#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "qv/numbers/scoperawdata.h"
#include "qvx/scope/qvxscopeenvelope.h"

namespace qvx {

// Description of one channel's signal and trace.
class ScopeChannelInfo {
 public:
  ScopeChannelInfo() = default;
  ScopeChannelInfo(const wxString& name, const wxString& unit, int precision, const wxColour& colour,
                   double scaling, double offset);

  const wxString& GetName() const { return name_; }
  const wxString& GetUnit() const { return unit_; }
  int GetPrecision() const { return precision_; }
  // The scale per division as shown: the scale's text, a blank, the unit.
  const wxString& GetPerDiv() const { return perDiv_; }
  void SetPerDiv(const wxString& text) { perDiv_ = text; }
  const wxColour& GetColour() const { return colour_; }
  void SetColour(const wxColour& colour) { colour_ = colour; }
  double GetScaling() const { return scaling_; }
  void SetScaling(double scaling) { scaling_ = scaling; }
  double GetOffset() const { return offset_; }
  void SetOffset(double offset) { offset_ = offset; }

 private:
  wxString name_;
  wxString unit_;
  int precision_ = 0;
  wxString perDiv_;
  wxColour colour_ = *wxBLACK;
  double scaling_ = 1.0;
  double offset_ = 0.0;
};

// One plot point in pixels relative to the plot area's top-left corner. A
// sample without a meaningful coordinate (a NaN value, no time scale) has
// the y (or x) kNoCoordinate.
struct ScopePoint {
  int32_t x;
  int32_t y;
};
constexpr int32_t kNoCoordinate = INT32_MIN;

// The y range the samples of one pixel column cover, with the first and last
// sample's y for the line segments between columns. Empty while min > max.
struct ScopeColumn {
  int32_t first;
  int32_t last;
  int32_t min;
  int32_t max;
  bool breakBefore;  // a sample without coordinate lies between this column and the one before
};

// A channel's columns for the plot width, and the nearest points outside it
// (for the segments that enter and leave the plot).
struct ScopeColumns {
  std::vector<ScopeColumn> columns;
  bool hasLeft = false;
  ScopePoint left{0, 0};  // the newest point left of column 0
  bool hasRight = false;
  ScopePoint right{0, 0};  // the oldest point right of the last column
};

class ScopeData {
 public:
  // Numbered like the drive's own oscilloscope state word.
  enum ScopeState {
    eScopeOff = 0,
    eScopeWaitForMotor = 1,  // idle
    eScopeWaitForTrigger = 2,  // start requested
    eScopeRunning = 3,
    eScopePaused = 4,  // data complete
    eScopeDataAvailable = 5,
  };

  // The store is not owned; it must outlive the model.
  explicit ScopeData(qv::ScopeRawData* raw);
  ScopeData(const ScopeData&) = delete;
  ScopeData& operator=(const ScopeData&) = delete;
  virtual ~ScopeData() = default;

  // Re-sizes every table from the store and resets every setting but the
  // stop options, trigger, threshold and prescaler.
  void Setup();
  // Takes new samples and brings the plot up to date; the change counter.
  uint32_t Update();
  // Counts a change, resets the plot and clears the store.
  void Clear();
  // The samples as CSV: per sample its time in seconds since the oldest, then
  // every used channel's value, numbers in the C locale with 17 significant
  // digits ("%.17g").
  wxString WriteCsv(const wxString& separator, const wxString& quote) const;
  // The same lines one by one, without line end, oldest first, for a writer
  // that streams them (a recording of 393216 rows as one text is large);
  // stops, returning false, when `line` returns false.
  bool ForEachCsvLine(const wxString& separator, const wxString& quote,
                      const std::function<bool(const wxString& line)>& line) const;

  qv::ScopeRawData* GetRawData() const { return raw_; }

  uint32_t GetNoOfChannels() const { return raw_->GetNoOfChannels(); }
  uint32_t GetNoOfValidChannels() const { return raw_->GetNoOfValidChannels(); }
  uint32_t GetChannelID(uint32_t channel) const { return raw_->GetChannelID(channel); }
  void SetChannelID(uint32_t channel, uint32_t id);
  void SetInvalidID(uint32_t id);
  uint32_t GetInvalidID() const { return raw_->GetInvalidID(); }
  bool IsChannelUsed(uint32_t channel) const { return raw_->IsChannelUsed(channel); }
  const std::vector<uint32_t>& GetUsedChannels() const { return used_; }

  uint32_t GetNoOfSamples() const { return raw_->GetNoOfSamples(); }
  uint32_t GetMaxNoOfSamples() const { return raw_->GetMaxNoOfSamples(); }
  uint32_t GetFirstIndex() const { return raw_->GetFirstIndex(); }
  uint32_t GetLastIndex() const { return raw_->GetLastIndex(); }
  // Seconds since the oldest held sample; 0.0 for a sample not held.
  double GetSampleTime(uint32_t absIndex) const;
  double GetLastSampleTime() const;
  // Local date and time of the oldest held sample; invalid without samples.
  wxDateTime GetStartTime() const;
  // 0.0 for a channel out of range or unused and for a sample not held.
  double GetValue(uint32_t channel, uint32_t absIndex) const;
  bool AppendSampleAt(const std::vector<double>& values, uint64_t timeStamp) {
    return raw_->AppendSampleAt(values, timeStamp);
  }

  // Out of range a shared default info.
  const ScopeChannelInfo& GetChannelInfo(uint32_t channel) const;
  void SetChannelInfo(uint32_t channel, const ScopeChannelInfo& info);
  bool IsChannelVisible(uint32_t channel) const;
  void SetChannelVisible(uint32_t channel, bool visible);
  double GetScale(uint32_t channel) const;
  void SetScale(uint32_t channel, double scale);
  double GetPosition(uint32_t channel) const;
  void SetPosition(uint32_t channel, double position);
  // The values at the top and bottom edge: (+-5 - position) x scale.
  double GetTopValue(uint32_t channel) const;
  double GetBottomValue(uint32_t channel) const;
  // The next scale of the 1-2-5 series strictly above the channel's (1.0
  // from 0 or less); counts a change.
  void ScaleUp(uint32_t channel);
  // The same series step as a plain function.
  static double NextScaleUp(double scale);

  double GetTimePerDiv() const { return timePerDiv_; }
  void SetTimePerDiv(double seconds);
  double GetTimeOffset() const { return timeOffset_; }
  void SetTimeOffset(double divisions);
  double GetLeftTime() const;
  double GetRightTime() const;
  double GetLastDivisionTime() const;
  uint32_t GetDivisionsX() const { return divisionsX_; }
  uint32_t GetDivisionsY() const { return divisionsY_; }

  void SetPlotSize(const wxSize& size);
  wxSize GetPlotSize() const { return wxSize(plotWidth_, plotHeight_); }
  uint32_t GetNoOfPoints() const { return noOfPoints_; }
  // The channel's points as the last update mapped them, computed when asked
  // (drawing does not need them); entry 0 belongs to the first point index.
  // Null out of range.
  const ScopePoint* GetPoints(uint32_t channel) const;
  uint32_t GetFirstPointIndex() const { return firstPointIndex_; }
  // The channel's pixel columns for the current plot width (null out of range
  // or for an unused channel).
  const ScopeColumns* GetColumns(uint32_t channel) const;
  wxPoint GetChannelOrigin(uint32_t channel) const;
  // Pixel and time mapping of the formulas the points use.
  int32_t TimeToX(double seconds) const;
  int32_t ValueToY(uint32_t channel, double value) const;

  // Nearest-sample searches; -1 when there is none (see the definitions).
  int64_t FindPointAtX(int x) const;
  int64_t FindSampleAtTime(double seconds) const;
  int64_t FindSampleAtStamp(uint64_t stamp) const;

  double GetSampleInterval() const { return sampleInterval_; }
  void SetSampleInterval(double seconds);
  double GetDuration() const { return duration_; }
  void SetDuration(double seconds);
  double GetDurationTolerance() const { return durationTolerance_; }
  void SetDurationTolerance(double seconds);
  bool GetRollMode() const { return rollMode_; }
  // Only while no samples are held.
  void SetRollMode(bool roll);
  bool GetAutoScale() const { return autoScale_; }
  void SetAutoScale(bool on) { autoScale_ = on; }
  bool GetStopOnError() const { return stopOnError_; }
  void SetStopOnError(bool on) { stopOnError_ = on; }
  bool GetStopOnVirtualOutput() const { return stopOnVirtualOutput_; }
  void SetStopOnVirtualOutput(bool on) { stopOnVirtualOutput_ = on; }
  wxString GetComment() const { return comment_; }
  void SetComment(const wxString& comment);
  uint32_t GetTrigger() const { return trigger_; }
  void SetTrigger(uint32_t trigger) { trigger_ = trigger; }
  double GetThreshold() const { return threshold_; }
  void SetThreshold(double threshold) { threshold_ = threshold; }
  uint32_t GetPreScaler() const { return preScaler_; }
  void SetPreScaler(uint32_t preScaler) { preScaler_ = preScaler; }

  uint32_t GetChangeCount() const { return changeCount_; }
  ScopeState GetState() const { return state_; }
  void SetState(ScopeState state);

  double GetGain(uint32_t channel, double defaultValue) const { return raw_->GetGain(channel, defaultValue); }
  double GetOffset(uint32_t channel, double defaultValue) const { return raw_->GetOffset(channel, defaultValue); }
  void SetGain(uint32_t channel, double value);
  void SetOffset(uint32_t channel, double value);
  qv::InternalScopeSetup GetInternalScopeSetup() const { return raw_->GetInternalScopeSetup(); }
  void SetInternalScopeSetup(const qv::InternalScopeSetup& setup) { raw_->SetInternalScopeSetup(setup); }
  qv::InternalScopeStatus GetInternalScopeStatus() const { return raw_->GetInternalScopeStatus(); }
  void SetInternalScopeStatus(const qv::InternalScopeStatus& status) { raw_->SetInternalScopeStatus(status); }
  qv::InternalScopeBlock GetInternalScopeBlock(qv::InternalScopeBlockOrigin* origin = nullptr) const {
    return raw_->GetInternalScopeBlock(origin);
  }

  // Roll-mode trimming after sampling and while running.
  void TrimToDuration();
  void TrimToDurationRunning();

 private:
  // x of a row's time stamp and y of a channel's value as the last recompute
  // mapped them; `none` without a time scale (or the channel's scale).
  struct TimeMap {
    bool none = true;
    int64_t firstStamp = 0;
    double factor = 0;  // pixels per 100-ns tick
    double shift = 0;
    int32_t X(int64_t stamp) const;
    // Every stamp maps into the plot in order, so rows of one pixel column
    // lie side by side (the record's stamps must not run backwards either).
    bool Ordered() const;
  };
  struct ValueMap {
    bool none = true;
    double factor = 0;
    double shift = 0;
    int32_t Y(double value) const;
    // y falls or rises with the value and is never NaN for a number, so a
    // column's y range is that of its smallest and largest value.
    bool Monotone() const;
  };
  struct Channel {
    ScopeChannelInfo info;
    bool visible = true;
    double maximum;
    double minimum;
    bool dirty = true;
    double scale = 1.0;
    double position = 0.0;
    ValueMap map;
    // The columns are folded sample by sample (TimeMap or ValueMap allow no
    // summaries); pendingBreak then says a sample without coordinate came
    // after the last one folded.
    bool folded = false;
    bool pendingBreak = false;
    ScopeColumns columns;
  };

  void Changed() { ++changeCount_; }
  size_t RowCells() const { return static_cast<size_t>(raw_->GetNoOfChannels()) + 1; }
  ScopeRows Rows() const;
  void ResetPlot();
  void RebuildUsed();
  void AutoScale(uint32_t channel);
  void PrepareColumns(Channel& channel);

  // The steps of Update, in order.
  // Moves new rows into the record and trims it in roll mode; false when
  // it then holds no rows (the plot is reset).
  bool TakeSamples();
  // Follows the record's first and last index (cleared, rows dropped from
  // the front); the first row not yet seen.
  uint32_t FollowRecord();
  // Rows [from, last] into the summaries, the channels' extremes and the
  // check of the stamps' order.
  void AddRows(uint32_t from);
  // The columns of every used channel: anew where the mapping changed, else
  // those the rows from `from` on fall into.
  void MapColumns(uint32_t from);
  // The columns may come from the summaries with this mapping.
  bool CanSummarize(const TimeMap& map) const;
  // Columns x0..x1 (none when x0 > x1) and optionally the points left and
  // right of the plot, of channels whose columns come from the summaries.
  void SummarizeColumns(const std::vector<Channel*>& group, int32_t x0, int32_t x1, bool left, bool right);
  // The first row of [from, last] whose x is at least `x`, looked for first
  // near the row `hint`; last + 1 for none.
  uint32_t FirstRowAt(const ScopeRows& rows, int32_t x, uint32_t from, uint32_t hint) const;
  // Rows [from, last] folded one by one into the channels' columns.
  void FoldRows(const std::vector<Channel*>& group, uint32_t from);
  static constexpr size_t kMaxFoldedAtOnce = 8;
  static void FoldPoint(Channel& channel, const ScopePoint& point);
  TimeMap MapTime() const;
  ValueMap MapValues(const Channel& channel) const;
  // The record still holds the rows the points were computed for.
  bool HoldsPointRows() const;

  int64_t FindStamp(int64_t target) const;
  double StampToSeconds(int64_t stamp) const;

  qv::ScopeRawData* raw_;
  std::vector<Channel> channels_;
  bool stopOnError_ = false;
  bool stopOnVirtualOutput_ = false;
  bool rollMode_ = false;
  bool autoScale_ = false;
  bool timeDirty_ = true;
  double timePerDiv_ = 0.1;
  uint32_t noOfPoints_ = 0;
  uint32_t firstPointIndex_ = 0;
  uint32_t lastPointIndex_ = 0;
  uint32_t generation_ = 0;
  TimeMap timeMap_;
  // The columns of the last recompute came from the summaries.
  bool summarized_ = false;
  // No held row's stamp lies before the row's before it.
  bool ordered_ = true;
  ScopeEnvelope envelope_;
  std::vector<double> mins_, maxs_;  // one summary's result per value column
  mutable std::vector<std::vector<ScopePoint>> points_;
  mutable bool pointsValid_ = false;
  int32_t plotWidth_ = 0;
  int32_t plotHeight_ = 0;
  uint32_t divisionsX_ = 10;
  uint32_t divisionsY_ = 10;
  double timeOffset_ = 0.0;
  std::vector<uint32_t> used_;
  double duration_ = 1.0;
  double durationTolerance_ = 0.05;
  double sampleInterval_ = 0.02;
  ScopeState state_ = eScopeWaitForMotor;
  wxString comment_;
  uint32_t changeCount_ = 0;
  uint32_t trigger_ = 0;
  double threshold_ = 0.0;
  uint32_t preScaler_ = 1;
};

}  // namespace qvx
