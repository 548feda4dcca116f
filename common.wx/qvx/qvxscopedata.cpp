/*
 * Turns a raw sample record into curves for the screen: a point per sample and channel, and per
 * pixel column a summary of the points in it. Changes of scale, position, time base or plot size
 * only mark the time axis or a channel as stale. Update then takes in new samples, trims the
 * record in roll mode, scales automatically if asked and recomputes what is stale or new. Points,
 * columns and the search by pixel therefore reflect the last Update, while the searches by time
 * read the record itself. Sample indices are absolute: they keep their value when older samples
 * are dropped.
 */
#include "qvx/qvxscopedata.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "qv/typedvalue.h"
#include "qvx/qvxcsvstring.h"
#include "qvx/qvxscopenumbers.h"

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
  // Written as a negated range test so that NaN, which fails every comparison, enters this branch
  // too. Values beyond the range, infinite ones included, are pinned to the limit of their sign,
  // which keeps the cast below defined.
  if (!(v > -kCoordinateLimit && v < kCoordinateLimit)) {
    if (std::isnan(v)) return kNoCoordinate;
    return v > 0 ? static_cast<int32_t>(kCoordinateLimit) : static_cast<int32_t>(-kCoordinateLimit);
  }
  // The cast truncates towards zero, so negative fractions need one less: -2.3 becomes -1.8 after
  // the shift, truncates to -1 and is corrected to -2.
  const int32_t t = static_cast<int32_t>(v);
  return t > v ? t - 1 : t;
}

// Gives GetChannelInfo something to refer to when the channel number is out of range.
const ScopeChannelInfo& DefaultInfo() {
  static const ScopeChannelInfo info;
  return info;
}

}  // namespace

ScopeChannelInfo::ScopeChannelInfo(const wxString& name, const wxString& unit, int precision, const wxColour& colour,
                                   double scaling, double offset)
    : name_(name), unit_(unit), precision_(precision), colour_(colour), scaling_(scaling), offset_(offset) {}

// The record is used at once to size the channels, so `raw` must not be null.
ScopeData::ScopeData(qv::ScopeRawData* raw) : raw_(raw) { Setup(); }

void ScopeData::Setup() {
  channels_.clear();
  channels_.resize(raw_->GetNoOfChannels());
  // Room for the largest record is reserved up front; Update indexes these points without growing
  // them.
  for (Channel& c : channels_) c.points.assign(raw_->GetMaxNoOfSamples(), ScopePoint{0, 0});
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
  // Both calls need the channels in place: the first marks each one stale, the second lists those
  // in use.
  ResetPlot();
  RebuildUsed();
}

// Forgets the computed points but not the samples or settings. The next Update starts again from
// the first sample in the record.
void ScopeData::ResetPlot() {
  noOfPoints_ = 0;
  firstPointIndex_ = 0;
  lastPointIndex_ = 0;
  generation_ = raw_->GetRecordGeneration();
  timeDirty_ = true;
  for (Channel& c : channels_) {
    c.dirty = true;
    // Maximum below minimum means that no value has been seen yet; AutoScale tests for this.
    c.maximum = -std::numeric_limits<double>::infinity();
    c.minimum = std::numeric_limits<double>::infinity();
    c.columns = ScopeColumns();
  }
}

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
  // Takes over the generation of the cleared record, so that the next Update finds no mismatch and
  // does not reset again.
  generation_ = raw_->GetRecordGeneration();
}

void ScopeData::SetChannelID(uint32_t channel, uint32_t id) {
  if (channel >= channels_.size()) return;
  raw_->SetChannelID(channel, id);
  // A channel that was unused has no valid points; being stale makes Update compute them from the
  // first sample on.
  channels_[channel].dirty = true;
  RebuildUsed();
  Changed();
}

void ScopeData::SetInvalidID(uint32_t id) {
  raw_->SetInvalidID(id);
  RebuildUsed();
  Changed();
}

// The subtraction is done in integers before the conversion to double, because absolute stamps
// exceed the 53 bits a double holds exactly.
double ScopeData::StampToSeconds(int64_t stamp) const {
  return static_cast<double>(stamp - raw_->GetFirstTimeStamp()) / kTicksPerSecond;
}

double ScopeData::GetSampleTime(uint32_t absIndex) const {
  const int64_t stamp = raw_->GetTime(absIndex);
  // A stamp of -1 stands for an index without a sample.
  return stamp != -1 ? StampToSeconds(stamp) : 0.0;
}

double ScopeData::GetLastSampleTime() const {
  return raw_->GetNoOfSamples() != 0 ? GetSampleTime(raw_->GetLastIndex()) : 0.0;
}

wxDateTime ScopeData::GetStartTime() const {
  if (raw_->GetNoOfSamples() == 0) return wxDateTime();
  const int64_t stamp = raw_->GetFirstTimeStamp();
  // Stamps count 100 ns, so 10000 of them make a millisecond: a stamp 10,000,000 units past the
  // Unix epoch gives 1000 ms. Finer parts are cut off.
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

// Position counts divisions upwards from the middle, with five divisions on either side: at
// position 2 and scale 0.5 the top is (5 - 2) * 0.5 = 1.5 and the bottom (-5 - 2) * 0.5 = -3.5.
double ScopeData::GetTopValue(uint32_t channel) const {
  return channel < channels_.size() ? (5 - channels_[channel].position) * channels_[channel].scale : 0.0;
}

double ScopeData::GetBottomValue(uint32_t channel) const {
  return channel < channels_.size() ? (-5 - channels_[channel].position) * channels_[channel].scale : 0.0;
}

// Gives the next step of the 1-2-5 series: 2 goes to 5, 7 to 10 and 0.02 to 0.05. Zero, negative
// and NaN scales give 1, an infinite scale is returned unchanged.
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
  // Reached when no step exceeded the scale, as for a tiny subnormal scale whose power of ten
  // rounds to zero. Doubling still makes it grow, which the loops in AutoScale rely on.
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

// The time offset is the distance of time zero from the left edge in divisions: with offset 2 and
// 0.1 s per division the plot runs from -0.2 s to 0.8 s, for ten divisions.
double ScopeData::GetLeftTime() const { return -(timeOffset_ * timePerDiv_); }

double ScopeData::GetRightTime() const { return (divisionsX_ - timeOffset_) * timePerDiv_; }

double ScopeData::GetLastDivisionTime() const {
  const double left = GetLeftTime();
  return left + (GetRightTime() - left) * (divisionsX_ - 1) / divisionsX_;
}

// Width affects only x and the pixel columns, height only y, so each marks just its own part
// stale. Neither counts as a change through Changed().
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

const ScopePoint* ScopeData::GetPoints(uint32_t channel) const {
  return channel < channels_.size() ? channels_[channel].points.data() : nullptr;
}

const ScopeColumns* ScopeData::GetColumns(uint32_t channel) const {
  return channel < channels_.size() && raw_->IsChannelUsed(channel) ? &channels_[channel].columns : nullptr;
}

// Uses the same factor and shift as Update, so cursors line up with the curve. With a width of
// 1001, ten divisions of 0.1 s and offset 2, t = 0.5 gives 500 + 200 = 700.
int32_t ScopeData::TimeToX(double t) const {
  if (timePerDiv_ == 0) return kNoCoordinate;
  const double w1 = plotWidth_ - 1;
  return ToCoordinate(t * kTicksPerSecond * (w1 / (divisionsX_ * timePerDiv_) / kTicksPerSecond) +
                      w1 * timeOffset_ / divisionsX_);
}

// The channel number must be valid; it is not checked here. Pixels count downwards, hence the
// negative factor: at height 401, scale 1 and position 0, the value 5 lies at y = 0 and -5 at y =
// 400.
int32_t ScopeData::ValueToY(uint32_t channel, double v) const {
  const Channel& c = channels_[channel];
  if (c.scale == 0) return kNoCoordinate;
  const double h = plotHeight_;
  return ToCoordinate(v * ((1 - h) / (divisionsY_ * c.scale)) + ((h - 1) * 0.5 - (h - 1) * c.position / divisionsY_));
}

// The pixel of time zero and value zero. The limits are applied before the casts, which would be
// undefined for doubles outside the range of int.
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

// Brings points and columns up to date with the record in a fixed order: take samples, trim, align
// the old points with the record, find extremes and scale, then compute. Each stage relies on the
// results of those before it.
uint32_t ScopeData::Update() {
  raw_->TakeNewSamples(rollMode_);
  // A new generation means that the old points belong to another recording.
  if (raw_->GetRecordGeneration() != generation_) ResetPlot();
  if (raw_->GetNoOfSamples() == 0) {
    if (noOfPoints_ != 0) ResetPlot();
    return changeCount_;
  }
  if (rollMode_) {
    // While running, the age of samples is measured against the clock, otherwise against the
    // newest sample.
    if (state_ == eScopeRunning) {
      TrimToDurationRunning();
    } else {
      TrimToDuration();
    }
    if (raw_->GetNoOfSamples() == 0) {
      ResetPlot();
      return changeCount_;
    }
  }

  const uint32_t first = raw_->GetFirstIndex();
  const uint32_t last = raw_->GetLastIndex();
  // An index that went backwards also means a restarted record.
  if (noOfPoints_ != 0 && last < lastPointIndex_) ResetPlot();
  uint32_t newStart = lastPointIndex_ + 1;
  if (noOfPoints_ == 0) {
    firstPointIndex_ = first;
    newStart = first;
  } else if (first > firstPointIndex_) {
    // Points are stored relative to firstPointIndex_, so samples dropped at the front shift the
    // rest: with 50 points from index 100 and a record now starting at 103, 47 points move down by
    // three entries.
    const uint32_t drop = first - firstPointIndex_;
    if (drop >= noOfPoints_) {
      ResetPlot();
      firstPointIndex_ = first;
      newStart = first;
    } else {
      for (uint32_t c : used_) {
        ScopePoint* p = channels_[c].points.data();
        std::memmove(p, p + drop, (noOfPoints_ - drop) * sizeof(ScopePoint));
      }
      noOfPoints_ -= drop;
      firstPointIndex_ = first;
      // A column keeps only a summary and cannot give up a dropped point. Marking the time axis
      // stale has x recomputed and the columns folded anew.
      timeDirty_ = true;
    }
  }
  if (newStart > last + 1) newStart = last + 1;

  // The record is linear: row i - dropped lies at that position, rows of
  // (channels + 1) cells one after the other.
  const qv::ScopeRowBuffer& record = raw_->GetRecord();
  const uint32_t dropped = record.GetDroppedCount();
  const size_t stride = RowCells();
  const int64_t* cells = record.GetRow(first - dropped) - static_cast<size_t>(first - dropped) * stride;
  auto rowOf = [&](uint32_t i) { return cells + static_cast<size_t>(i - dropped) * stride; };

  // Extremes of the new samples, then automatic scaling, which may make a
  // channel's y stale.
  for (uint32_t c : used_) {
    Channel& ch = channels_[c];
    // Cell 0 of a row is its time stamp, so the channel values begin at cell 1.
    const size_t column = 1 + raw_->GetColumn(c);
    for (uint32_t i = newStart; i <= last; ++i) {
      double v;
      // The 64-bit integer cell holds the bits of a double; memcpy reads them without breaking the
      // aliasing rules.
      std::memcpy(&v, rowOf(i) + column, sizeof v);
      if (std::isnan(v)) continue;
      // The extremes cover what has arrived since the last ResetPlot, including samples dropped in
      // the meantime.
      ch.maximum = std::max(ch.maximum, v);
      ch.minimum = std::min(ch.minimum, v);
    }
    // Must come before the work list is filled, because a changed scale or position marks the
    // channel stale and alters its factors.
    if (autoScale_) AutoScale(c);
  }

  // One pass over the rows that need anything: x where the time axis or the
  // sample is new, y per channel where the channel is stale or the sample
  // new, and the pixel columns (all of them anew when x or the channel's y
  // changed). Each row is read once, which is what a full recompute of a
  // large record costs.
  struct Work {
    Channel* ch;
    size_t column;
    // First sample whose y must be computed: the start of the record for a stale channel, else the
    // first new sample.
    uint32_t yFrom;
    double factor;
    double shift;
    bool noScale;
    // The columns were emptied, so every point has to be folded again, not just the new ones.
    bool rebuild;
  };
  Work work[kMaxUpdateChannels];
  size_t nWork = 0;
  // Kept because the flag is cleared before the channels beyond the work list are handled, and
  // they need it as well.
  const bool timeWasDirty = timeDirty_;
  const uint32_t xFrom = timeDirty_ ? first : newStart;
  uint32_t from = xFrom;
  for (uint32_t c : used_) {
    if (nWork == kMaxUpdateChannels) break;
    Channel& ch = channels_[c];
    const double h = plotHeight_;
    Work w;
    w.ch = &ch;
    w.column = 1 + raw_->GetColumn(c);
    w.yFrom = ch.dirty ? first : newStart;
    w.noScale = ch.scale == 0;
    w.factor = w.noScale ? 0 : (1 - h) / (divisionsY_ * ch.scale);
    w.shift = (h - 1) * 0.5 - (h - 1) * ch.position / divisionsY_;
    w.rebuild = timeWasDirty || ch.dirty;
    if (w.rebuild) PrepareColumns(ch);
    // The pass starts at the earliest row needed by one of the channels. With rows 0 to 999, ten
    // of them new and one channel rescaled, it starts at 0, while the others do nothing before row
    // 990.
    from = std::min(from, w.rebuild ? first : w.yFrom);
    ch.dirty = false;
    work[nWork++] = w;
  }
  const int64_t firstStamp = raw_->GetFirstTimeStamp();
  const bool noTimeScale = timePerDiv_ == 0;
  // x = t (w - 1) / (dx T) + (w - 1) O / dx with t in seconds, the
  // divisions folded into one factor per update.
  const double w1 = plotWidth_ - 1;
  const double xFactor = noTimeScale ? 0 : w1 / (divisionsX_ * timePerDiv_) / kTicksPerSecond;
  const double xShift = w1 * timeOffset_ / divisionsX_;
  for (uint32_t i = from; i <= last; ++i) {
    const int64_t* row = rowOf(i);
    const uint32_t entry = i - firstPointIndex_;
    const bool newX = i >= xFrom;
    const int32_t x = noTimeScale ? kNoCoordinate : ToCoordinate(static_cast<double>(row[0] - firstStamp) * xFactor + xShift);
    for (size_t k = 0; k < nWork; ++k) {
      Work& w = work[k];
      ScopePoint& p = w.ch->points[entry];
      if (newX || i >= w.yFrom) p.x = x;  // a stale channel (newly used) also lacks x
      if (i >= w.yFrom) {
        double v;
        std::memcpy(&v, row + w.column, sizeof v);
        p.y = w.noScale ? kNoCoordinate : ToCoordinate(v * w.factor + w.shift);
      }
      // Without a rebuild only new points are folded; folding an old one again would overwrite the
      // column's last value.
      if (w.rebuild || i >= newStart) FoldPoint(w.ch->columns, p);
    }
  }
  timeDirty_ = false;
  // Channels beyond the fused ones (more than kMaxUpdateChannels in use).
  for (size_t k = kMaxUpdateChannels; k < used_.size(); ++k) {
    // Relies on the pass above having run, since x is copied from the first used channel.
    Channel& ch = channels_[used_[k]];
    const size_t column = 1 + raw_->GetColumn(used_[k]);
    const double h = plotHeight_;
    const bool noScale = ch.scale == 0;
    const double factor = noScale ? 0 : (1 - h) / (divisionsY_ * ch.scale);
    const double shift = (h - 1) * 0.5 - (h - 1) * ch.position / divisionsY_;
    const bool rebuild = timeWasDirty || ch.dirty;
    const uint32_t yFrom = ch.dirty ? first : newStart;
    if (rebuild) PrepareColumns(ch);
    for (uint32_t i = rebuild ? first : std::min(yFrom, xFrom); i <= last; ++i) {
      ScopePoint& p = ch.points[i - firstPointIndex_];
      if (i >= xFrom) p.x = channels_[used_.front()].points[i - firstPointIndex_].x;
      if (i >= yFrom) {
        double v;
        std::memcpy(&v, rowOf(i) + column, sizeof v);
        p.y = noScale ? kNoCoordinate : ToCoordinate(v * factor + shift);
      }
      if (rebuild || i >= newStart) FoldPoint(ch.columns, p);
    }
    ch.dirty = false;
  }

  lastPointIndex_ = last;
  noOfPoints_ = last - first + 1;
  return changeCount_;
}

void ScopeData::PrepareColumns(Channel& ch) {
  ScopeColumns& cols = ch.columns;
  // A minimum of 1 above a maximum of 0 marks a column as empty; FoldPoint tests for this.
  cols.columns.assign(static_cast<size_t>(std::max(plotWidth_, 0)), ScopeColumn{0, 0, 1, 0, false});
  cols.hasLeft = false;
  cols.hasRight = false;
  cols.pendingBreak = false;
}

// Points must arrive in time order. Points at one x with y 40, 20 and 35 leave first 40, last 35,
// minimum 20 and maximum 40: enough to draw the column and join it to its neighbours.
void ScopeData::FoldPoint(ScopeColumns& cols, const ScopePoint& p) {
  if (p.x == kNoCoordinate || p.y == kNoCoordinate) {
    cols.pendingBreak = true;
    return;
  }
  if (p.x < 0) {
    // Each point left of the plot replaces the one before, so the nearest remains and the curve
    // can enter from the edge. On the right the first one is kept instead.
    cols.hasLeft = true;
    cols.left = p;
    cols.pendingBreak = false;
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
    // The break is stored with the first point of a column and tells that the curve is not joined
    // to what came before.
    col = ScopeColumn{p.y, p.y, p.y, p.y, cols.pendingBreak};
  } else {
    col.last = p.y;
    col.min = std::min(col.min, p.y);
    col.max = std::max(col.max, p.y);
  }
  cols.pendingBreak = false;
}

// Only ever enlarges the scale. If the zero line lies inside the plot, the position stays and the
// scale grows until both extremes fit; otherwise the scale grows until their span fits, and then
// the curve is moved.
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
    // Moves in half divisions: at scale 1 and position -7 the top is 12, and a maximum of 13.3
    // gives 5 - ceil(26.6) * 0.5 = -8.5, which puts the top at 13.5.
    position = 5 - std::ceil(2 * maximum / ch.scale) * 0.5;
  } else if (minimum < GetBottomValue(c)) {
    position = -5 - std::floor(2 * minimum / ch.scale) * 0.5;
  }
  SetPosition(c, position);
  ch.info.SetOffset(ch.position);
}

// Needs ascending stamps. Returns the nearest sample, or -1 outside the record; the wide return
// type holds every index beside -1.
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
  // On a tie the later sample wins: between stamps 100 and 200, 149 finds the first and 150 the
  // second.
  if (a > lo && target - raw_->GetTime(a - 1) < raw_->GetTime(a) - target) return a - 1;
  return a;
}

int64_t ScopeData::FindSampleAtTime(double seconds) const {
  if (raw_->GetNoOfSamples() == 0 || !std::isfinite(seconds)) return -1;
  const double stamp = static_cast<double>(raw_->GetFirstTimeStamp()) + seconds * kTicksPerSecond;
  // Keeps llround within the range of int64, beyond which its result is unspecified.
  if (stamp < -9e18 || stamp > 9e18) return -1;
  return FindStamp(static_cast<int64_t>(std::llround(stamp)));
}

int64_t ScopeData::FindSampleAtStamp(uint64_t stamp) const {
  // Larger values would turn negative in the signed comparison.
  if (stamp > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return -1;
  return FindStamp(static_cast<int64_t>(stamp));
}

int64_t ScopeData::FindPointAtX(int x) const {
  if (used_.empty()) return 0;
  if (noOfPoints_ == 0) return -1;
  // The used channels share their x values, so the first one serves for all.
  const ScopePoint* p = channels_[used_.front()].points.data();
  if (x < GetChannelOrigin(used_.front()).x || x > p[noOfPoints_ - 1].x) return -1;
  uint32_t a = 0;
  uint32_t b = noOfPoints_ - 1;
  while (a < b) {
    const uint32_t m = a + (b - a) / 2;
    if (p[m].x < x) {
      a = m + 1;
    } else {
      b = m;
    }
  }
  if (a > 0 && static_cast<int64_t>(x) - p[a - 1].x < static_cast<int64_t>(p[a].x) - x) --a;
  // Turns the position in the point array back into an absolute sample index.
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

void ScopeData::SetRollMode(bool roll) {
  // The mode is fixed once samples exist; a later call has no effect.
  if (raw_->GetNoOfSamples() != 0) return;
  rollMode_ = roll;
  Changed();
}

void ScopeData::SetComment(const wxString& comment) {
  comment_ = comment;
  Changed();
}

void ScopeData::SetState(ScopeState state) {
  if (state == eScopePaused && state_ != eScopePaused) {
    // Outstanding samples are taken in first, so that the duration covers them. With a tolerance
    // of 0.05, a last sample at 3.02 s gives 3 s and one at 3.2 s gives 4 s.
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

void ScopeData::TrimToDuration() {
  if (raw_->GetNoOfSamples() == 0) return;
  const double newest = GetLastSampleTime();
  // The tolerance lets the record grow a little past the duration before anything is cut.
  if (duration_ + durationTolerance_ > newest) return;
  int64_t s = FindSampleAtTime(newest - duration_);
  if (s < 0) return;
  // The nearest sample may be slightly too old: with duration 10, tolerance 0.5 and the newest at
  // 12, a hit at 1.4 would leave 10.6 s, so the next one is taken.
  if (newest - GetSampleTime(static_cast<uint32_t>(s)) > duration_ + durationTolerance_) ++s;
  raw_->DiscardUpTo(static_cast<uint32_t>(s));
}

// Works like TrimToDuration but measures from the present time, so the record keeps ageing between
// samples.
void ScopeData::TrimToDurationRunning() {
  if (raw_->GetNoOfSamples() == 0) return;
  const int64_t now = qv::GetTimeStamp();
  const double limit = (duration_ + durationTolerance_) * kTicksPerSecond;
  if (limit > static_cast<double>(now - raw_->GetFirstTimeStamp())) return;
  const int64_t target = now - static_cast<int64_t>(duration_ * kTicksPerSecond);
  int64_t s = FindStamp(target);
  // Nothing is discarded when the target lies outside the record.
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

// Passes on one line per sample, without a line end: the time, then the used channels in ascending
// order. Returns false as soon as the callback does, and true for an empty record, without calling
// it. Handing out single lines spares the caller the whole text in memory.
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
