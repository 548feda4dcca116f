/*
 * Records up to four parameters as curves over time and can write the mean of each curve's visible
 * part to another parameter. A timer requests the values and then kSyncId; the event for kSyncId
 * leads through OnSync to Sample, which takes the sample at once or, at slow rates, through a
 * one-shot timer. TakeSample adds the points, moves the visible span and the window of the means,
 * and redraws. The state shared by these steps is paused_, startMs_, where a negative value asks
 * for a new time axis, and windowStart_. XYGraphWithMeanValue adds the dashed mean lines to the
 * plain graph.
 */
#include "controls/graphs/controlitemtimegraph.h"

#include <algorithm>
#include <cmath>

#include <wx/dc.h>

#include "controls/controltexts.h"
#include "controls/values/valueitemparts.h"
#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "qv/numbers/numbertext.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemTimeGraph, GraphItemBase);

namespace {

namespace pkey = qvx::pkey;

// Sampling slower than this waits before it reads the values.
constexpr int kSlowTimerMs = 1000;
constexpr int kSlowSampleDelayMs = 200;

// Casting NaN or a huge double to int is undefined behaviour, so such input becomes 0 or is held
// within a thousand million. That bound also leaves room to add plot coordinates without overflow.
int TruncateToInt(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::max(-1e9, std::min(1e9, value)));
}

}  // namespace

// ---- XYGraphWithMeanValue ----

XYGraphWithMeanValue::XYGraphWithMeanValue(wxWindow* parent, const wxString& label, const wxPoint& pos,
                                           const wxSize& size, long style, const wxString& name)
    : qvx::XYGraphControl(parent, label, pos, size, style, name) {}

void XYGraphWithMeanValue::EnableMean(int curve) {
  if (curve >= 0 && curve < kCurveCount) showMean_[curve] = true;
}

bool XYGraphWithMeanValue::IsMeanEnabled(int curve) const {
  return curve >= 0 && curve < kCurveCount && showMean_[curve];
}

// The bounds are stored unchecked against the curve's length; GetMean compares them with the
// points held at the time it runs.
void XYGraphWithMeanValue::SetMeanRange(int curve, uint32_t first, uint32_t last) {
  if (curve < 0 || curve >= kCurveCount) return;
  meanFirst_[curve] = first;
  meanLast_[curve] = last;
}

// A curve that does not exist gives NaN, while an empty one or a window starting past its end
// gives the default. The count is tested before count - 1 is formed, which would wrap around for
// 0.
double XYGraphWithMeanValue::GetMean(int curve, double defaultValue) const {
  const qvx::XYGraphCurve* c = GetCurve(curve);
  if (!c) return std::nan("");
  const uint32_t count = c->pairs.Count();
  if (count == 0 || meanFirst_[curve] >= count) return defaultValue;
  return c->pairs.GetMeanY(meanFirst_[curve], std::min(meanLast_[curve], count - 1), defaultValue);
}

// Reads curve 0 whatever curve is asked for, because TakeSample gives the curves the same x for
// each sample.
double XYGraphWithMeanValue::GetX(int, uint32_t index, double defaultValue) const {
  const qvx::XYGraphCurve* c = GetCurve(0);
  return c ? c->pairs.GetX(index, defaultValue) : defaultValue;
}

wxRect XYGraphWithMeanValue::Draw(wxDC& dc, const wxSize& size) {
  // The base class draws first: it supplies the plot rectangle needed below, and the mean lines
  // then lie on top of the curves.
  const wxRect plot = qvx::XYGraphControl::Draw(dc, size);
  for (int curve = 0; curve < kCurveCount; ++curve) {
    const qvx::XYGraphCurve* c = GetCurve(curve);
    if (!showMean_[curve] || !c) continue;
    // NaN as the default lets a curve without points be skipped by the same test as a missing one.
    const double mean = GetMean(curve, std::nan(""));
    const double dx = c->xMax - c->xMin;
    const double dy = c->yMax - c->yMin;
    // An empty range draws no line rather than dividing by zero.
    if (std::isnan(mean) || !(dx != 0) || !(dy != 0)) continue;
    const int xe = plot.GetLeft() + TruncateToInt((c->pairs.GetMaxX(0.0) - c->xMin) * plot.GetWidth() / dx);
    // Screen y grows downwards, so the scaled mean is taken off the bottom row. With a top of 0, a
    // height of 200, a range of 0 to 100 and a mean of 25, the line is at 199 - 50 = 149.
    const int y = plot.GetTop() + plot.GetHeight() - 1 - TruncateToInt((mean - c->yMin) * plot.GetHeight() / dy);
    dc.SetPen(wxPen(c->colour, c->width, wxPENSTYLE_SHORT_DASH));
    dc.DrawLine(plot.GetLeft(), y, xe, y);
  }
  // Takes the last pen out of the device context, so that later drawing does not inherit the
  // dashes.
  dc.SetPen(wxNullPen);
  return plot;
}

// ---- ControlItemTimeGraph ----

ControlItemTimeGraph::ControlItemTimeGraph(const qvx::PropertyMap& attributes, InverterDocument* document,
                                           wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                           long style, const wxString& name)
    : GraphItemBase(attributes, document, parent, id, pos, size, style, name),
      timer_(this, kTimerId),
      delay_(this, kDelayTimerId) {
  const qvx::PropertyMap& props = GetProperties();
  for (int k = 0; k < 4; ++k) {
    // The attribute names count from 1, the arrays from 0: id1 and idmean1 belong to curve 0.
    const wxString n = wxString::Format(wxS("%d"), k + 1);
    ids_[k] = props.GetULong(wxS("id") + n, 0);
    meanIds_[k] = props.GetULong(wxS("idmean") + n, 0);
  }
  timeId_ = props.GetULong(wxS("idTime"), 0);
  controlId_ = props.GetULong(wxS("idControl"), 0);
  // Without an idControl parameter the graph stays paused until TogglePause is called.
  paused_ = true;
  // Returns before any listener or timer is set up, so the event handlers bound below can rely on
  // meanGraph_.
  if (!document) {
    SetErrorText(ControlTexts::NoDocument.GetText());
    return;
  }
  qv::CLocaleGuard cLocale;
  // A period below 10 ms (or none that is a number) is raised to 10 ms.
  period_ = props.GetDouble(wxS("samplingRate"), 0.05);
  // Written as a negated comparison because NaN fails every ordering test and would slip through
  // period_ < kMinPeriodSeconds.
  if (!(period_ >= kMinPeriodSeconds)) period_ = kMinPeriodSeconds;
  if (timeId_ != 0) {
    span_ = document->GetParameterPropertyDouble(timeId_, pkey::kValue, span_);
    Listen(kControlListenerId, timeId_);
  }
  if (controlId_ != 0) {
    // A true value of the control parameter means that recording runs, hence the negation.
    paused_ = !document->GetParameterPropertyBool(controlId_, pkey::kValue, paused_);
    Listen(kControlListenerId, controlId_);
  }
  meanGraph_ = new XYGraphWithMeanValue(this, wxString(), wxPoint(0, 0), GetClientSize(), GraphStyle(),
                                        wxS("XYGraphControl"));
  AttachGraph(meanGraph_);
  meanGraph_->SetCurveCapacity(GetCapacity());
  for (int k = 0; k < 4; ++k) {
    if (meanIds_[k] != 0) meanGraph_->EnableMean(k);
  }
  Listen(kSyncListenerId, kSyncId);

  Bind(wxEVT_COMMAND_ENTER, &ControlItemTimeGraph::OnSync, this, kSyncListenerId);
  Bind(wxEVT_COMMAND_ENTER, &ControlItemTimeGraph::OnControlChanged, this, kControlListenerId);
  Bind(wxEVT_TIMER, &ControlItemTimeGraph::OnTimer, this, kTimerId);
  Bind(wxEVT_TIMER, &ControlItemTimeGraph::OnDelay, this, kDelayTimerId);
  Bind(wxEVT_CONTEXT_MENU, &ControlItemTimeGraph::OnContextMenu, this);
  Bind(wxEVT_MENU, &ControlItemTimeGraph::OnPause, this, kPauseMenuId);
  // The period is in seconds and the timer wants milliseconds, so 0.05 starts it with 50. Without
  // the attribute no timer runs and requests come through RequestValue.
  if (props.Has(wxS("samplingRate"))) timer_.Start(TruncateToInt(period_ * 1000.0));
  MarkCreated();
}

ControlItemTimeGraph::~ControlItemTimeGraph() {
  timer_.Stop();
  delay_.Stop();
}

// While the timer runs it makes the requests itself, so calls from outside are ignored then.
void ControlItemTimeGraph::RequestValue() {
  if (!timer_.IsRunning()) RequestValues();
}

void ControlItemTimeGraph::RequestValues() {
  InverterDocument* document = GetDocument();
  if (!document || paused_) return;
  for (uint32_t id : ids_) document->RequestParameter(id);
  document->RequestParameter(kSyncId);
}

void ControlItemTimeGraph::Sample() {
  if (!GetDocument() || paused_ || !meanGraph_) return;
  // The GUI thread does not sleep: a slow sampling rate reads the values a
  // little later from a one-shot timer.
  if (timer_.IsRunning() && timer_.GetInterval() > kSlowTimerMs) {
    if (!delay_.IsRunning()) delay_.StartOnce(kSlowSampleDelayMs);
    return;
  }
  TakeSample();
}

void ControlItemTimeGraph::OnDelay(wxTimerEvent&) {
  // The conditions are tested again because the graph may have been paused during the delay.
  if (GetDocument() && !paused_ && meanGraph_) TakeSample();
}

void ControlItemTimeGraph::TakeSample() {
  InverterDocument* document = GetDocument();
  const int64_t now = ItemNowMs();
  if (startMs_ < 0) {
    startMs_ = now;
    for (int k = 0; k < 4; ++k) meanGraph_->SetRange(k, 0, 0, 1, 1);
    windowStart_ = 0;
  }
  // Time is counted in spans, so the visible part is 1 wide. With a span of 10 s, a sample after
  // 2.5 s lies at 0.25 and one after 12 s at 1.2, which moves the axis to 0.2 to 1.2. A span of 0
  // or less puts points at 0.
  const double x = span_ > 0 ? (now - startMs_) * 0.001 / span_ : 0.0;
  for (int k = 0; k < 4; ++k) {
    const uint32_t id = ids_[k];
    if (id == 0 || !document->HasParameter(id)) continue;
    meanGraph_->AddPoint(k, x, document->GetParameterPropertyDouble(id, pkey::kValue, 0.0));
    meanGraph_->SetYRange(k, document->GetParameterPropertyDouble(id, pkey::kScaleLo, 0.0),
                          document->GetParameterPropertyDouble(id, pkey::kScaleHi, 0.0));
    if (x > 1.0) meanGraph_->SetXRange(k, x - 1.0, x);
  }
  // The window of the means starts at the first point of curve 0 inside
  // the visible span; it never passes the points curve 0 holds.
  const qvx::XYGraphCurve* first = meanGraph_->GetCurve(0);
  const uint32_t held = first ? first->pairs.Count() : 0;
  // The start goes back by at most one point per sample, and the loop then moves it forward past
  // points older than one span.
  if (windowStart_ > 0) --windowStart_;
  while (windowStart_ < held && meanGraph_->GetX(0, windowStart_, x) < x - 1.0) ++windowStart_;
  // The upper bound is larger than any index, and GetMean cuts it to the last point held.
  for (int k = 0; k < 4; ++k) meanGraph_->SetMeanRange(k, windowStart_, 0xFFFFFFFF);
  for (int k = 0; k < 4; ++k) {
    const uint32_t id = meanIds_[k];
    if (id == 0) continue;
    // Means stay on the PC: only a pseudo parameter of groups 0 and 1 goes
    // through the document's send path, never a write to the drive per
    // sample.
    const bool send = (id >> 16) <= 1;
    document->SetParameterValue(id, pkey::kValue, qv::TypedValue(meanGraph_->GetMean(k, 0.0)), send, nullptr, -1);
  }
  RedrawGraph();
}

void ControlItemTimeGraph::OnSync(wxCommandEvent&) { Sample(); }

void ControlItemTimeGraph::OnControlChanged(wxCommandEvent& event) {
  InverterDocument* document = GetDocument();
  if (!document) return;
  const uint32_t changed = static_cast<uint32_t>(event.GetInt());
  if (timeId_ != 0 && changed == timeId_) {
    span_ = document->GetParameterPropertyDouble(timeId_, pkey::kValue, span_);
    meanGraph_->SetCurveCapacity(GetCapacity());
    // A negative start makes the next sample begin again at x = 0 and reset the axis ranges.
    startMs_ = -1;
  }
  if (controlId_ != 0 && changed == controlId_) {
    paused_ = !document->GetParameterPropertyBool(controlId_, pkey::kValue, paused_);
    meanGraph_->SetMarkLastPoint(!paused_);
    // Resuming through the parameter clears the curves and starts a new time axis, whereas
    // TogglePause keeps the old start.
    if (!paused_) {
      meanGraph_->ClearCurves();
      startMs_ = -1;
    }
    RedrawGraph();
  }
  // Sample returns at once while paused, so a change to pause adds no point.
  Sample();
}

void ControlItemTimeGraph::OnTimer(wxTimerEvent&) { RequestValues(); }

void ControlItemTimeGraph::OnContextMenu(wxContextMenuEvent&) {
  // With a control parameter set, that parameter governs the pause, so the menu is not offered.
  if (controlId_ == 0) ShowPauseMenu(wxDefaultPosition);
}

void ControlItemTimeGraph::TogglePause() {
  const bool resume = paused_;
  paused_ = !paused_;
  // The time axis goes on from the old start.
  if (resume && meanGraph_) meanGraph_->ClearCurves();
}

void ControlItemTimeGraph::OnPause(wxCommandEvent&) { TogglePause(); }
