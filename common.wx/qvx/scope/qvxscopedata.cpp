/*
 * Turns the sample record behind raw_ into what a plot draws: for each used channel one entry per
 * pixel column, plus the nearest points outside the plot. Update drives this: it takes new
 * samples, trims them in roll mode, follows the record's index range, adds the new rows to the
 * extremes and the envelope, and maps them to pixels. Changes of scale, position, time axis or
 * size only mark channels or the time map as dirty, and the next Update does the work. Samples are
 * addressed by absolute indices, which do not shift when old rows are dropped from the front.
 */
#include "qvx/scope/qvxscopedata.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qv/numbers/typedvalue.h"
#include "qvx/files/qvxcsvstring.h"
#include "qvx/scope/qvxscopenumbers.h"

namespace qvx {

namespace {

constexpr double kTicksPerSecond = 1e7;  // time stamps count 100 ns
// 100-ns units between 1601-01-01 and 1970-01-01 (UTC).
constexpr int64_t kUnixEpochStamp = 116444736000000000LL;
// Pixel coordinates stay well inside int32 (and inside what a DC draws).
constexpr double kCoordinateLimit = 1 << 28;

// floor(v + 0.5) limited to the coordinate range; kNoCoordinate for NaN and
// infinities. Written without floor(), which is a library call unless the
// target has SSE4.1, since it runs for every sample and channel.
inline int32_t ToCoordinate(double v) {
  v += 0.5;
  // The negated test also catches NaN, which fails both comparisons. An infinity ends at the limit
  // of its sign.
  if (!(v > -kCoordinateLimit && v < kCoordinateLimit)) {
    if (std::isnan(v)) return kNoCoordinate;
    return v > 0 ? static_cast<int32_t>(kCoordinateLimit) : static_cast<int32_t>(-kCoordinateLimit);
  }
  // The cast cuts towards zero, so a negative fraction needs one less: -2.3 becomes -1.8 after the
  // addition, is cut to -1 and corrected to -2.
  const int32_t t = static_cast<int32_t>(v);
  return t > v ? t - 1 : t;
}

// A static object, so that GetChannelInfo can return a reference for a channel number out of range
// too.
const ScopeChannelInfo& DefaultInfo() {
  static const ScopeChannelInfo info;
  return info;
}

}  // namespace

ScopeChannelInfo::ScopeChannelInfo(const wxString& name, const wxString& unit, int precision, const wxColour& colour,
                                   double scaling, double offset)
    : name_(name), unit_(unit), precision_(precision), colour_(colour), scaling_(scaling), offset_(offset) {}

ScopeData::ScopeData(qv::ScopeRawData* raw) : raw_(raw) { Setup(); }

// Clearing before the resize gives every channel its default values again. ResetPlot walks
// channels_ and RebuildUsed asks for its size, so both come after the resize.
void ScopeData::Setup() {
  channels_.clear();
  channels_.resize(raw_->GetNoOfChannels());
  points_.clear();
  rollMode_ = false;
  autoScale_ = false;
  timePerDiv_ = 0.1;
  plotWidth_ = 0;
  plotHeight_ = 0;
  divisionsX_ = 10;
  divisionsY_ = 10;
  timeOffset_ = 0.0;
  duration_ = 1.0;
  durationTolerance_ = 0.05;
  sampleInterval_ = 0.02;
  state_ = eScopeWaitForMotor;
  comment_.clear();
  changeCount_ = 0;
  ResetPlot();
  RebuildUsed();
}

// Forgets the rows taken so far but keeps scales, positions and visibility. The extremes start
// reversed, so a maximum below the minimum means that no value was seen, which AutoScale tests.
void ScopeData::ResetPlot() {
  noOfPoints_ = 0;
  firstPointIndex_ = 0;
  lastPointIndex_ = 0;
  generation_ = raw_->GetRecordGeneration();
  timeDirty_ = true;
  summarized_ = false;
  ordered_ = true;
  pointsValid_ = false;
  for (Channel& c : channels_) {
    c.dirty = true;
    c.maximum = -std::numeric_limits<double>::infinity();
    c.minimum = std::numeric_limits<double>::infinity();
    c.columns = ScopeColumns();
    c.pendingBreak = false;
  }
}

// Lists the used channels in ascending order. It must run after every change of a channel's ID or
// of the invalid ID, since both can change which channels count as used.
void ScopeData::RebuildUsed() {
  used_.clear();
  for (uint32_t c = 0; c < channels_.size(); ++c) {
    if (raw_->IsChannelUsed(c)) used_.push_back(c);
  }
}

void ScopeData::Clear() {
  Changed();
  ResetPlot();
  raw_->Clear();
  // Read again after the record was cleared; with a stale number the next TakeSamples would take
  // the record for a new one and reset the plot once more.
  generation_ = raw_->GetRecordGeneration();
}

void ScopeData::SetChannelID(uint32_t channel, uint32_t id) {
  if (channel >= channels_.size()) return;
  raw_->SetChannelID(channel, id);
  channels_[channel].dirty = true;
  RebuildUsed();
  Changed();
}

void ScopeData::SetInvalidID(uint32_t id) {
  raw_->SetInvalidID(id);
  RebuildUsed();
  Changed();
}

// Time 0 is the oldest sample still held, so the time of a given sample changes when rows are
// dropped. A stamp 25,000,000 ticks after the oldest one gives 2.5 s.
double ScopeData::StampToSeconds(int64_t stamp) const {
  return static_cast<double>(stamp - raw_->GetFirstTimeStamp()) / kTicksPerSecond;
}

// A stamp of -1 counts as no sample and gives 0, which is also the time of the oldest sample.
double ScopeData::GetSampleTime(uint32_t absIndex) const {
  const int64_t stamp = raw_->GetTime(absIndex);
  return stamp != -1 ? StampToSeconds(stamp) : 0.0;
}

double ScopeData::GetLastSampleTime() const {
  return raw_->GetNoOfSamples() != 0 ? GetSampleTime(raw_->GetLastIndex()) : 0.0;
}

wxDateTime ScopeData::GetStartTime() const {
  if (raw_->GetNoOfSamples() == 0) return wxDateTime();
  const int64_t stamp = raw_->GetFirstTimeStamp();
  // 10000 units of 100 ns make one millisecond, the unit in which wxDateTime counts from 1970.
  const wxLongLong ms((stamp - kUnixEpochStamp) / 10000);
  return wxDateTime(ms);
}

double ScopeData::GetValue(uint32_t channel, uint32_t absIndex) const {
  if (!raw_->IsChannelUsed(channel) || raw_->GetTime(absIndex) == -1) return 0.0;
  return raw_->GetValue(channel, absIndex, 0.0);
}

const ScopeChannelInfo& ScopeData::GetChannelInfo(uint32_t channel) const {
  return channel < channels_.size() ? channels_[channel].info : DefaultInfo();
}

void ScopeData::SetChannelInfo(uint32_t channel, const ScopeChannelInfo& info) {
  if (channel >= channels_.size()) return;
  channels_[channel].info = info;
  Changed();
}

bool ScopeData::IsChannelVisible(uint32_t channel) const {
  return channel < channels_.size() && channels_[channel].visible;
}

void ScopeData::SetChannelVisible(uint32_t channel, bool visible) {
  if (channel >= channels_.size() || channels_[channel].visible == visible) return;
  channels_[channel].visible = visible;
  Changed();
}

double ScopeData::GetScale(uint32_t channel) const { return channel < channels_.size() ? channels_[channel].scale : 0.0; }

void ScopeData::SetScale(uint32_t channel, double scale) {
  if (channel < channels_.size() && channels_[channel].scale != scale) {
    channels_[channel].scale = scale;
    channels_[channel].dirty = true;
  }
  Changed();
}

double ScopeData::GetPosition(uint32_t channel) const {
  return channel < channels_.size() ? channels_[channel].position : 0.0;
}

void ScopeData::SetPosition(uint32_t channel, double position) {
  if (channel >= channels_.size()) return;
  Changed();
  if (channels_[channel].position != position) {
    channels_[channel].position = position;
    channels_[channel].dirty = true;
  }
}

// The scale is in units per division and the position in divisions upwards; 5 is half the ten
// divisions that Setup sets. With scale 2 and position 1 the top is (5 - 1) * 2 = 8 and the bottom
// (-5 - 1) * 2 = -12.
double ScopeData::GetTopValue(uint32_t channel) const {
  return channel < channels_.size() ? (5 - channels_[channel].position) * channels_[channel].scale : 0.0;
}

double ScopeData::GetBottomValue(uint32_t channel) const {
  return channel < channels_.size() ? (-5 - channels_[channel].position) * channels_[channel].scale : 0.0;
}

// Gives the next step of the 1-2-5 series above the scale: 3 gives 5, 0.07 gives 0.1 and 10 gives
// 20. Zero, negative values and NaN give 1, and infinity is returned as it is. For a finite scale
// the result must be larger, because AutoScale loops until the values fit.
double ScopeData::NextScaleUp(double scale) {
  if (!(scale > 0)) return 1.0;
  if (!std::isfinite(scale)) return scale;
  static const double kMantissas[] = {0.5, 1.0, 2.0, 5.0, 10.0};
  const double p = std::pow(10.0, std::floor(std::log10(scale)));
  // Compared with the scale itself, not with scale / p: a quotient rounded
  // just below a mantissa would give the same scale back and never grow.
  for (double m : kMantissas) {
    if (p * m > scale) return p * m;
  }
  // Reached when no candidate exceeds the scale, as for the smallest denormal number, where pow
  // gives 0; doubling still makes it grow.
  const double next = 10 * p;
  return next > scale ? next : 2 * scale;
}

void ScopeData::ScaleUp(uint32_t channel) {
  if (channel >= channels_.size()) return;
  channels_[channel].scale = NextScaleUp(channels_[channel].scale);
  channels_[channel].dirty = true;
  Changed();
}

void ScopeData::SetTimePerDiv(double seconds) {
  if (seconds == timePerDiv_) return;
  timePerDiv_ = seconds;
  Changed();
  timeDirty_ = true;
}

void ScopeData::SetTimeOffset(double divisions) {
  if (divisions == timeOffset_) return;
  timeOffset_ = divisions;
  Changed();
  timeDirty_ = true;
}

// The offset counts divisions from the left edge to time 0. With 0.1 s per division, ten divisions
// and offset 2 the plot runs from -0.2 s to 0.8 s.
double ScopeData::GetLeftTime() const { return -(timeOffset_ * timePerDiv_); }

double ScopeData::GetRightTime() const { return (divisionsX_ - timeOffset_) * timePerDiv_; }

// The left edge of the last division: for a plot from -0.2 s to 0.8 s with ten divisions this is
// 0.7 s.
double ScopeData::GetLastDivisionTime() const {
  const double left = GetLeftTime();
  return left + (GetRightTime() - left) * (divisionsX_ - 1) / divisionsX_;
}

// The width enters the time map, which all channels share, while the height enters only the value
// maps; so a new height leaves the time map as it is.
void ScopeData::SetPlotSize(const wxSize& size) {
  if (size.x != plotWidth_) {
    plotWidth_ = size.x;
    timeDirty_ = true;
  }
  if (size.y != plotHeight_) {
    plotHeight_ = size.y;
    for (Channel& c : channels_) c.dirty = true;
  }
}

// The points are built on the first call after an Update, for all channels at once, with the maps
// of that Update. The pointer holds until they are built again, and there are noOfPoints_ entries
// behind it.
const ScopePoint* ScopeData::GetPoints(uint32_t channel) const {
  if (channel >= channels_.size()) return nullptr;
  if (!pointsValid_) {
    points_.assign(channels_.size(), std::vector<ScopePoint>());
    if (noOfPoints_ != 0 && HoldsPointRows()) {
      const ScopeRows rows = Rows();
      for (uint32_t c : used_) {
        const Channel& ch = channels_[c];
        const uint32_t k = raw_->GetColumn(c);
        std::vector<ScopePoint>& p = points_[c];
        p.reserve(noOfPoints_);
        for (uint32_t i = firstPointIndex_; i <= lastPointIndex_; ++i) {
          p.push_back(ScopePoint{timeMap_.X(rows.Stamp(i)), ch.map.Y(rows.Value(i, k))});
        }
      }
    }
    // Channels not in use, and all channels when the record no longer holds the rows, are filled
    // with zero points, so that a caller can still read noOfPoints_ entries.
    for (std::vector<ScopePoint>& p : points_) p.resize(noOfPoints_, ScopePoint{0, 0});
    pointsValid_ = true;
  }
  return points_[channel].data();
}

// The record can change between two updates, for example when SetState takes and trims samples.
// The rows of the last Update may be read only while the generation is the same and the index
// range still covers them.
bool ScopeData::HoldsPointRows() const {
  return raw_->GetRecordGeneration() == generation_ && raw_->GetNoOfSamples() != 0 &&
         raw_->GetFirstIndex() <= firstPointIndex_ && raw_->GetLastIndex() >= lastPointIndex_;
}

const ScopeColumns* ScopeData::GetColumns(uint32_t channel) const {
  return channel < channels_.size() && raw_->IsChannelUsed(channel) ? &channels_[channel].columns : nullptr;
}

// With a width of 1001, ten divisions of 0.1 s and offset 0, a time of 0.25 s gives x = 250. The
// factor is the one MapTime builds for stamps.
int32_t ScopeData::TimeToX(double t) const {
  if (timePerDiv_ == 0) return kNoCoordinate;
  const double w1 = plotWidth_ - 1;
  return ToCoordinate(t * kTicksPerSecond * (w1 / (divisionsX_ * timePerDiv_) / kTicksPerSecond) +
                      w1 * timeOffset_ / divisionsX_);
}

// The factor is negative for a positive scale, as y grows downwards. With height 101, ten
// divisions, scale 2 and position 0, the value 4 gives 4 * -5 + 50 = 30. The channel is not
// checked here and must be below channels_.size().
int32_t ScopeData::ValueToY(uint32_t channel, double v) const {
  const Channel& c = channels_[channel];
  if (c.scale == 0) return kNoCoordinate;
  const double h = plotHeight_;
  return ToCoordinate(v * ((1 - h) / (divisionsY_ * c.scale)) + ((h - 1) * 0.5 - (h - 1) * c.position / divisionsY_));
}

// The pixel of time 0 and value 0. It is limited before the cast, since a double outside the range
// of int must not be converted, and it is cut, not rounded as in ToCoordinate.
wxPoint ScopeData::GetChannelOrigin(uint32_t channel) const {
  if (channel >= channels_.size()) return wxPoint(0, 0);
  const Channel& c = channels_[channel];
  const double w1 = plotWidth_ - 1;
  const double h1 = plotHeight_ - 1;
  const double x = w1 * timeOffset_ / divisionsX_;
  const double y = h1 * 0.5 - h1 * c.position / divisionsY_;
  return wxPoint(static_cast<int>(std::clamp(x, -kCoordinateLimit, kCoordinateLimit)),
                 static_cast<int>(std::clamp(y, -kCoordinateLimit, kCoordinateLimit)));
}

// The first stamp is subtracted as an integer, before the conversion to double: present-day stamps
// lie above 2^53, where a double no longer holds each tick.
int32_t ScopeData::TimeMap::X(int64_t stamp) const {
  return none ? kNoCoordinate : ToCoordinate(static_cast<double>(stamp - firstStamp) * factor + shift);
}

// True when x never falls while the stamps rise, which the searches in FirstRowAt need. A plot one
// pixel wide has factor 0 and does not qualify.
bool ScopeData::TimeMap::Ordered() const { return !none && factor > 0 && std::isfinite(factor) && std::isfinite(shift); }

int32_t ScopeData::ValueMap::Y(double value) const { return none ? kNoCoordinate : ToCoordinate(value * factor + shift); }

// With such a map the smallest and largest value of a column also give its outermost y, so that
// SummarizeColumns needs to map only these two instead of every row.
bool ScopeData::ValueMap::Monotone() const {
  // A zero or infinite factor makes 0 x inf NaN for a value of 0 or infinity.
  return !none && factor != 0 && std::isfinite(factor) && std::isfinite(shift);
}

ScopeData::TimeMap ScopeData::MapTime() const {
  // x = t (w - 1) / (dx T) + (w - 1) O / dx with t in seconds, the
  // divisions folded into one factor per 100-ns tick.
  TimeMap map;
  map.none = timePerDiv_ == 0;
  map.firstStamp = raw_->GetFirstTimeStamp();
  const double w1 = plotWidth_ - 1;
  map.factor = map.none ? 0 : w1 / (divisionsX_ * timePerDiv_) / kTicksPerSecond;
  map.shift = w1 * timeOffset_ / divisionsX_;
  return map;
}

ScopeData::ValueMap ScopeData::MapValues(const Channel& ch) const {
  ValueMap map;
  const double h = plotHeight_;
  map.none = ch.scale == 0;
  map.factor = map.none ? 0 : (1 - h) / (divisionsY_ * ch.scale);
  map.shift = (h - 1) * 0.5 - (h - 1) * ch.position / divisionsY_;
  return map;
}

ScopeRows ScopeData::Rows() const {
  // The record is linear: row i - dropped lies at that position, rows of
  // (channels + 1) cells one after the other.
  ScopeRows rows;
  const qv::ScopeRowBuffer& record = raw_->GetRecord();
  rows.stride = RowCells();
  rows.dropped = record.GetDroppedCount();
  if (raw_->GetNoOfSamples() == 0) return rows;
  const uint32_t position = raw_->GetFirstIndex() - rows.dropped;
  // The pointer is moved back to the row at position 0, so that rows can be addressed by their
  // absolute index less the dropped count.
  rows.cells = record.GetRow(position) - static_cast<size_t>(position) * rows.stride;
  return rows;
}

// The order matters: AutoScale needs the extremes from AddRows and marks the channels it changes
// as dirty, which MapColumns then works off. lastPointIndex_ is set last, because FollowRecord
// uses it to tell new rows from old ones.
uint32_t ScopeData::Update() {
  if (!TakeSamples()) return changeCount_;
  const uint32_t from = FollowRecord();
  AddRows(from);
  if (autoScale_) {
    for (uint32_t c : used_) AutoScale(c);
  }
  MapColumns(from);
  lastPointIndex_ = raw_->GetLastIndex();
  noOfPoints_ = lastPointIndex_ - firstPointIndex_ + 1;
  pointsValid_ = false;
  return changeCount_;
}

// False means that there is nothing to map. The record is tested for samples before and after
// trimming, as trimming may empty it. While running, the record is trimmed against the clock,
// otherwise against its newest sample.
bool ScopeData::TakeSamples() {
  raw_->TakeNewSamples(rollMode_);
  if (raw_->GetRecordGeneration() != generation_) ResetPlot();
  if (raw_->GetNoOfSamples() == 0) {
    if (noOfPoints_ != 0) ResetPlot();
    return false;
  }
  if (rollMode_) {
    if (state_ == eScopeRunning) {
      TrimToDurationRunning();
    } else {
      TrimToDuration();
    }
    if (raw_->GetNoOfSamples() == 0) {
      ResetPlot();
      return false;
    }
  }
  return true;
}

// Brings the plot's index range in line with the record and returns the first row not yet taken
// in, or last + 1 when there is none. If the plot held rows 100 to 199 and the record now holds
// 120 to 249, 20 rows are dropped, 80 stay and 200 is returned.
uint32_t ScopeData::FollowRecord() {
  const uint32_t first = raw_->GetFirstIndex();
  const uint32_t last = raw_->GetLastIndex();
  // A record that ends before the plot's last row is not a continuation of it, so the plot starts
  // again.
  if (noOfPoints_ != 0 && last < lastPointIndex_) ResetPlot();
  uint32_t from = lastPointIndex_ + 1;
  if (noOfPoints_ != 0 && first > firstPointIndex_) {
    // Rows dropped from the front: time 0 moves to the new oldest row.
    const uint32_t drop = first - firstPointIndex_;
    if (drop >= noOfPoints_) {
      ResetPlot();
    } else {
      noOfPoints_ -= drop;
      firstPointIndex_ = first;
      timeDirty_ = true;
      envelope_.DropBefore(first);
    }
  }
  if (noOfPoints_ == 0) {
    firstPointIndex_ = first;
    from = first;
    envelope_.Reset(raw_->GetNoOfChannels(), first);
  }
  return std::min(from, last + 1);
}

// The extremes cover all values since the last ResetPlot, including those of rows dropped
// meanwhile, so AutoScale does not shrink a range. NaN marks a gap and is left out.
void ScopeData::AddRows(uint32_t from) {
  const uint32_t first = raw_->GetFirstIndex();
  const uint32_t last = raw_->GetLastIndex();
  const ScopeRows rows = Rows();
  // Each stamp is compared with the one before it, so the oldest row is skipped. Once ordered_ is
  // false it stays so until ResetPlot.
  for (uint32_t i = std::max(from, first + 1); i <= last && ordered_; ++i) {
    if (rows.Stamp(i) < rows.Stamp(i - 1)) ordered_ = false;
  }
  for (uint32_t c : used_) {
    Channel& ch = channels_[c];
    const uint32_t k = raw_->GetColumn(c);
    for (uint32_t i = from; i <= last; ++i) {
      const double v = rows.Value(i, k);
      if (std::isnan(v)) continue;
      ch.maximum = std::max(ch.maximum, v);
      ch.minimum = std::min(ch.minimum, v);
    }
  }
  envelope_.Append(rows, last + 1);
}

// Sorts the used channels by two questions: whether all columns must be made anew or only the new
// rows added, and whether rows are folded one by one or summarized through the envelope. A channel
// is folded when the time or value map does not allow summaries.
void ScopeData::MapColumns(uint32_t from) {
  const uint32_t last = raw_->GetLastIndex();
  // New stamps that run backwards end the summaries: everything is folded
  // anew. (A folded record that grows stays folded until the next mapping.)
  if (summarized_ && !ordered_) timeDirty_ = true;
  const bool timeChanged = timeDirty_;
  if (!timeChanged && from > last &&
      std::none_of(used_.begin(), used_.end(), [this](uint32_t c) { return channels_[c].dirty; })) {
    return;  // nothing new, nothing changed
  }
  if (timeChanged) {
    timeMap_ = MapTime();
    // Decided only together with a new time map, since a change of method needs all columns made
    // anew.
    summarized_ = CanSummarize(timeMap_);
  }
  timeDirty_ = false;
  std::vector<Channel*> rebuilt;
  std::vector<Channel*> extended;
  std::vector<Channel*> refolded;
  std::vector<Channel*> folded;
  for (uint32_t c : used_) {
    Channel& ch = channels_[c];
    const bool rebuild = timeChanged || ch.dirty;
    ch.dirty = false;
    // PrepareColumns empties the columns here, so these channels must then go through the whole
    // record, not just the rows from `from` on.
    if (rebuild) {
      ch.map = MapValues(ch);
      ch.folded = !summarized_ || !ch.map.Monotone();
      PrepareColumns(ch);
    }
    if (ch.folded) {
      (rebuild ? refolded : folded).push_back(&ch);
    } else {
      (rebuild ? rebuilt : extended).push_back(&ch);
    }
  }
  FoldRows(refolded, raw_->GetFirstIndex());
  FoldRows(folded, from);
  const int32_t lastColumn = plotWidth_ - 1;
  SummarizeColumns(rebuilt, 0, lastColumn, true, true);
  if (!extended.empty() && from <= last) {
    // The new rows change the columns they fall into, the point left of the
    // plot while no row lies inside it yet, and the first one right of it.
    const ScopeRows rows = Rows();
    const int32_t x0 = timeMap_.X(rows.Stamp(from));
    const int32_t x1 = timeMap_.X(rows.Stamp(last));
    SummarizeColumns(extended, std::max(x0, 0), std::min(x1, lastColumn), x0 < 0, x1 > lastColumn);
  }
}

// For a plot 800 pixels wide the record needs more than 1600 rows.
bool ScopeData::CanSummarize(const TimeMap& map) const {
  // A record of about two rows per column or fewer folds faster than it
  // summarizes; both give the same columns.
  const uint64_t columns = static_cast<uint64_t>(std::max(plotWidth_, 0));
  return ordered_ && map.Ordered() && raw_->GetNoOfSamples() > 2 * columns;
}

// Returns the first row in [from, end] whose x is not below the given one, or end when there is
// none; the stamps must be in order. With hint 10 and result 17 the probes are rows 10, 11, 13 and
// 17, and halving then searches 14 to 17.
uint32_t ScopeData::FirstRowAt(const ScopeRows& rows, int32_t x, uint32_t from, uint32_t hint) const {
  // Galloping from the hint, then halving: columns asked for one after the
  // other find their first row next to the guess of the column before's width.
  const uint32_t end = raw_->GetLastIndex() + 1;
  auto before = [&](uint32_t i) { return timeMap_.X(rows.Stamp(i)) < x; };
  const uint32_t p = std::min(std::max(hint, from), end);
  uint32_t a = p;  // every row below a lies before x (or a == from)
  uint32_t b = p;  // row b does not (or b == end)
  uint32_t step = 1;
  if (p < end && before(p)) {
    a = p + 1;
    b = end;
    while (a < end) {
      // The sum is made in 64 bits, so that it cannot wrap before it is limited to the last row.
      const uint32_t probe = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{a} + step - 1, end - 1));
      if (!before(probe)) {
        b = probe;
        break;
      }
      a = probe + 1;
      step *= 2;
    }
  } else {
    while (a > from) {
      const uint32_t probe = a - std::min(step, a - from);
      if (before(probe)) {
        a = probe + 1;
        break;
      }
      a = b = probe;
      step *= 2;
    }
  }
  while (a < b) {
    const uint32_t m = a + (b - a) / 2;
    if (before(m)) {
      a = m + 1;
    } else {
      b = m;
    }
  }
  return a;
}

// Fills columns x0 to x1 of the given channels, and on request the nearest points left and right
// of the plot. Rows lo to hi - 1 fall into one column, and hi is the start of the next. mins_ and
// maxs_ are indexed by the record's column, not by channel number.
void ScopeData::SummarizeColumns(const std::vector<Channel*>& group, int32_t x0, int32_t x1, bool left, bool right) {
  if (group.empty()) return;
  const ScopeRows rows = Rows();
  const uint32_t first = raw_->GetFirstIndex();
  const uint32_t end = raw_->GetLastIndex() + 1;
  std::vector<uint32_t> columnOf;
  columnOf.reserve(group.size());
  // The pointers point into channels_, so their distance from its start is the channel number.
  for (Channel* ch : group) columnOf.push_back(raw_->GetColumn(static_cast<uint32_t>(ch - channels_.data())));
  auto point = [&](const Channel& ch, uint32_t k, uint32_t i) {
    return ScopePoint{timeMap_.X(rows.Stamp(i)), ch.map.Y(rows.Value(i, k))};
  };

  if (left) {
    const uint32_t inside = FirstRowAt(rows, 0, first, first);
    for (size_t g = 0; g < group.size(); ++g) {
      ScopeColumns& cols = group[g]->columns;
      uint32_t i = 0;
      // Takes the last sample before x = 0 that has a value; cols.left is set only when there is
      // one.
      cols.hasLeft = inside > first && envelope_.LastValue(rows, columnOf[g], first, inside, &i);
      if (cols.hasLeft) cols.left = point(*group[g], columnOf[g], i);
    }
  }
  if (x0 <= x1) {
    mins_.resize(raw_->GetNoOfChannels());
    maxs_.resize(raw_->GetNoOfChannels());
    uint32_t lo = FirstRowAt(rows, x0, first, first);
    uint32_t width = 1;  // rows of the column before
    for (int32_t x = x0; x <= x1; ++x) {
      const uint32_t hi = FirstRowAt(rows, x + 1, lo, lo + width);
      width = std::max(hi - lo, 1u);
      if (hi > lo) envelope_.Summarize(rows, lo, hi, mins_.data(), maxs_.data());
      for (size_t g = 0; g < group.size(); ++g) {
        Channel& ch = *group[g];
        const uint32_t k = columnOf[g];
        ScopeColumn& col = ch.columns.columns[static_cast<size_t>(x)];
        // No rows, or only gaps, in this column. It gets minimum 1 above maximum 0, the mark for
        // an empty column that FoldPoint tests too.
        if (hi == lo || mins_[k] > maxs_[k]) {
          col = ScopeColumn{0, 0, 1, 0, false};
          continue;
        }
        // The larger value usually has the smaller y, but a negative scale turns this round, so
        // both are sorted below.
        const int32_t a = ch.map.Y(mins_[k]);
        const int32_t b = ch.map.Y(maxs_[k]);
        uint32_t f = lo;
        // The envelope is searched only when the outermost row itself is a gap.
        if (std::isnan(rows.Value(f, k))) envelope_.FirstValue(rows, k, lo, hi, &f);
        uint32_t l = hi - 1;
        if (std::isnan(rows.Value(l, k))) envelope_.LastValue(rows, k, lo, hi, &l);
        // A gap before the column's first sample breaks the curve there.
        col = ScopeColumn{ch.map.Y(rows.Value(f, k)), ch.map.Y(rows.Value(l, k)), std::min(a, b), std::max(a, b),
                          f > first && std::isnan(rows.Value(f - 1, k))};
      }
      lo = hi;
    }
  }
  if (right) {
    const uint32_t beyond = FirstRowAt(rows, plotWidth_, first, first);
    for (size_t g = 0; g < group.size(); ++g) {
      ScopeColumns& cols = group[g]->columns;
      if (cols.hasRight) continue;  // the oldest one stays the oldest
      uint32_t i = 0;
      cols.hasRight = beyond < end && envelope_.FirstValue(rows, columnOf[g], beyond, end, &i);
      if (cols.hasRight) cols.right = point(*group[g], columnOf[g], i);
    }
  }
}

// Gives the same columns as SummarizeColumns but reads every row, and so needs no ordered stamps.
// The channels are taken in batches because columnOf has a fixed size.
void ScopeData::FoldRows(const std::vector<Channel*>& group, uint32_t from) {
  if (group.empty()) return;
  const ScopeRows rows = Rows();
  uint32_t columnOf[kMaxFoldedAtOnce];
  const uint32_t last = raw_->GetLastIndex();
  for (size_t start = 0; start < group.size(); start += kMaxFoldedAtOnce) {
    const size_t n = std::min(group.size() - start, kMaxFoldedAtOnce);
    for (size_t g = 0; g < n; ++g) {
      columnOf[g] = raw_->GetColumn(static_cast<uint32_t>(group[start + g] - channels_.data()));
    }
    // Each row read once for the channels together.
    for (uint32_t i = from; i <= last; ++i) {
      const int32_t x = timeMap_.X(rows.Stamp(i));
      for (size_t g = 0; g < n; ++g) {
        Channel& ch = *group[start + g];
        FoldPoint(ch, ScopePoint{x, ch.map.Y(rows.Value(i, columnOf[g]))});
      }
    }
  }
}

void ScopeData::PrepareColumns(Channel& ch) {
  ScopeColumns& cols = ch.columns;
  cols.columns.assign(static_cast<size_t>(std::max(plotWidth_, 0)), ScopeColumn{0, 0, 1, 0, false});
  cols.hasLeft = false;
  cols.hasRight = false;
  ch.pendingBreak = false;
}

// Adds one point; the points must come in record order. Left of the plot the latest point wins,
// right of it the first one stays. Values with y 5, 9 and 3 in one column give first 5, last 3,
// minimum 3 and maximum 9.
void ScopeData::FoldPoint(Channel& ch, const ScopePoint& p) {
  ScopeColumns& cols = ch.columns;
  if (p.x == kNoCoordinate || p.y == kNoCoordinate) {
    // The gap is remembered until the next sample with a value. It breaks the curve only if that
    // sample opens a column; within a column already begun it leaves no trace.
    ch.pendingBreak = true;
    return;
  }
  if (p.x < 0) {
    cols.hasLeft = true;
    cols.left = p;
    ch.pendingBreak = false;
    return;
  }
  if (p.x >= static_cast<int32_t>(cols.columns.size())) {
    if (!cols.hasRight) {
      cols.hasRight = true;
      cols.right = p;
    }
    return;
  }
  ScopeColumn& col = cols.columns[static_cast<size_t>(p.x)];
  if (col.min > col.max) {
    col = ScopeColumn{p.y, p.y, p.y, p.y, ch.pendingBreak};
  } else {
    col.last = p.y;
    col.min = std::min(col.min, p.y);
    col.max = std::max(col.max, p.y);
  }
  ch.pendingBreak = false;
}

// If zero lies inside the plot, only the scale grows and the zero line stays. Otherwise the scale
// grows until the span fits, and the position then moves in half divisions. With scale 1, position
// 5 and values from 3 to 7.2, the position becomes 5 - 15 * 0.5 = -2.5, so the plot shows -2.5 to
// 7.5.
void ScopeData::AutoScale(uint32_t c) {
  Channel& ch = channels_[c];
  if (ch.maximum < ch.minimum) return;  // no value seen
  const double maximum = ch.maximum;
  const double minimum = ch.minimum;
  // Every step grows the scale (NextScaleUp), and an infinite scale makes
  // the edges infinite or NaN, which ends each loop.
  if (GetTopValue(c) > 0 && GetBottomValue(c) < 0) {
    while (maximum > GetTopValue(c) || minimum < GetBottomValue(c)) ScaleUp(c);
    return;
  }
  while (maximum - minimum > GetTopValue(c) - GetBottomValue(c)) ScaleUp(c);
  double position = ch.position;
  if (maximum > GetTopValue(c)) {
    position = 5 - std::ceil(2 * maximum / ch.scale) * 0.5;
  } else if (minimum < GetBottomValue(c)) {
    position = -5 - std::floor(2 * minimum / ch.scale) * 0.5;
  }
  SetPosition(c, position);
  ch.info.SetOffset(ch.position);
}

// Returns the index of the sample nearest to the target, or -1 when it lies outside the record;
// the halving needs ascending stamps. With stamps 100 and 200 the target 140 finds the first,
// while 150 is a tie and finds the later one.
int64_t ScopeData::FindStamp(int64_t target) const {
  if (raw_->GetNoOfSamples() == 0) return -1;
  uint32_t lo = raw_->GetFirstIndex();
  uint32_t hi = raw_->GetLastIndex();
  if (target < raw_->GetTime(lo) || target > raw_->GetTime(hi)) return -1;
  // First sample whose stamp is not below the target.
  uint32_t a = lo;
  uint32_t b = hi;
  while (a < b) {
    const uint32_t m = a + (b - a) / 2;
    if (raw_->GetTime(m) < target) {
      a = m + 1;
    } else {
      b = m;
    }
  }
  if (a > lo && target - raw_->GetTime(a - 1) < raw_->GetTime(a) - target) return a - 1;
  return a;
}

int64_t ScopeData::FindSampleAtTime(double seconds) const {
  if (raw_->GetNoOfSamples() == 0 || !std::isfinite(seconds)) return -1;
  const double stamp = static_cast<double>(raw_->GetFirstTimeStamp()) + seconds * kTicksPerSecond;
  // Keeps the value within the range of int64, beyond which llround has no defined result.
  if (stamp < -9e18 || stamp > 9e18) return -1;
  return FindStamp(static_cast<int64_t>(std::llround(stamp)));
}

int64_t ScopeData::FindSampleAtStamp(uint64_t stamp) const {
  // A larger stamp would become negative in the cast.
  if (stamp > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return -1;
  return FindStamp(static_cast<int64_t>(stamp));
}

// Returns the absolute index of the point nearest to x, the later one on a tie. Left of time 0 or
// right of the last point it is -1, and without a used channel 0.
int64_t ScopeData::FindPointAtX(int x) const {
  if (used_.empty()) return 0;
  if (noOfPoints_ == 0 || !HoldsPointRows()) return -1;
  // The points' x, as the last update mapped the rows, searched in place.
  const ScopeRows rows = Rows();
  auto xAt = [&](uint32_t entry) { return timeMap_.X(rows.Stamp(firstPointIndex_ + entry)); };
  if (x < GetChannelOrigin(used_.front()).x || x > xAt(noOfPoints_ - 1)) return -1;
  uint32_t a = 0;
  uint32_t b = noOfPoints_ - 1;
  while (a < b) {
    const uint32_t m = a + (b - a) / 2;
    if (xAt(m) < x) {
      a = m + 1;
    } else {
      b = m;
    }
  }
  if (a > 0 && static_cast<int64_t>(x) - xAt(a - 1) < static_cast<int64_t>(xAt(a)) - x) --a;
  return static_cast<int64_t>(firstPointIndex_) + a;
}

void ScopeData::SetSampleInterval(double seconds) {
  sampleInterval_ = seconds;
  Changed();
}

void ScopeData::SetDuration(double seconds) {
  duration_ = seconds;
  Changed();
}

void ScopeData::SetDurationTolerance(double seconds) {
  durationTolerance_ = seconds;
  Changed();
}

// Takes effect only while the record is empty, so one record is never taken in two modes.
void ScopeData::SetRollMode(bool roll) {
  if (raw_->GetNoOfSamples() != 0) return;
  rollMode_ = roll;
  Changed();
}

void ScopeData::SetComment(const wxString& comment) {
  comment_ = comment;
  Changed();
}

// On entering the pause, waiting samples are taken and trimmed first, so that the duration covers
// them. It becomes whole seconds: with tolerance 0.05 a last sample at 12.03 s gives 12 and one at
// 12.3 s gives 13.
void ScopeData::SetState(ScopeState state) {
  if (state == eScopePaused && state_ != eScopePaused) {
    raw_->TakeNewSamples(rollMode_);
    if (rollMode_) TrimToDuration();
    duration_ = std::ceil(GetLastSampleTime() - durationTolerance_);
  }
  state_ = state;
  Changed();
}

void ScopeData::SetGain(uint32_t channel, double value) {
  raw_->SetGain(channel, value);
  Changed();
}

void ScopeData::SetOffset(uint32_t channel, double value) {
  raw_->SetOffset(channel, value);
  Changed();
}

// As time 0 is the oldest sample, the newest one's time is the record's length. Nothing is dropped
// until this exceeds the duration by the tolerance.
void ScopeData::TrimToDuration() {
  if (raw_->GetNoOfSamples() == 0) return;
  const double newest = GetLastSampleTime();
  if (duration_ + durationTolerance_ > newest) return;
  int64_t s = FindSampleAtTime(newest - duration_);
  if (s < 0) return;
  // The nearest sample may lie too far back. With duration 10, tolerance 0.05 and newest time 12,
  // a sample at 1.9 s is 10.1 s old, so the next one is taken.
  if (newest - GetSampleTime(static_cast<uint32_t>(s)) > duration_ + durationTolerance_) ++s;
  raw_->DiscardUpTo(static_cast<uint32_t>(s));
}

// Measures age against the clock instead of the newest sample, so the window also moves on while
// no samples arrive.
void ScopeData::TrimToDurationRunning() {
  if (raw_->GetNoOfSamples() == 0) return;
  const int64_t now = qv::GetTimeStamp();
  const double limit = (duration_ + durationTolerance_) * kTicksPerSecond;
  if (limit > static_cast<double>(now - raw_->GetFirstTimeStamp())) return;
  const int64_t target = now - static_cast<int64_t>(duration_ * kTicksPerSecond);
  int64_t s = FindStamp(target);
  if (s < 0) return;
  if (static_cast<double>(now - raw_->GetTime(static_cast<uint32_t>(s))) > limit) ++s;
  raw_->DiscardUpTo(static_cast<uint32_t>(s));
}

wxString ScopeData::WriteCsv(const wxString& separator, const wxString& quote) const {
  wxString text;
  ForEachCsvLine(separator, quote, [&text](const wxString& line) {
    text += line;
    text += wxS('\n');
    return true;
  });
  return text;
}

// Each line holds the time in seconds and then the used channels in ascending order. It stops with
// false as soon as `line` refuses one; a record without samples gives no line and true.
bool ScopeData::ForEachCsvLine(const wxString& separator, const wxString& quote,
                               const std::function<bool(const wxString& line)>& line) const {
  if (raw_->GetNoOfSamples() == 0) return true;
  for (uint32_t i = raw_->GetFirstIndex(); i <= raw_->GetLastIndex(); ++i) {
    CsvTableSequential table(separator, wxEmptyString, quote);
    table.AddValue(FormatScopeDouble(GetSampleTime(i)));
    for (uint32_t c : used_) table.AddValue(FormatScopeDouble(raw_->GetValue(c, i, 0.0)));
    if (!line(table.GetText())) return false;
  }
  return true;
}

}  // namespace qvx
