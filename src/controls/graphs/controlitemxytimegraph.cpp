/*
 * Plots live value pairs by a periodic timer that calls Sample, which requests the ids from the
 * document and then has AddPoints read the values the document holds. With fast ticks both happen
 * in one call; with slow ticks a second, one-shot timer separates them. The paused_ flag of the
 * base class stops new points but not the requests. The constructor starts the timer last, when
 * the graph and the event handlers are in place.
 */
#include "controls/graphs/controlitemxytimegraph.h"

#include <algorithm>
#include <cmath>

#include "controls/controltexts.h"
#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "qv/numbers/numbertext.h"
#include "widgets/graphs/xygraph.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemXYTimeGraph, GraphItemBase);

namespace {

namespace pkey = qvx::pkey;

// The order fixes the layout of ids_: the x id of curve c is at 2 * c and its y id at 2 * c + 1,
// which AddPoints relies on.
const wxString kIdKeys[8] = {wxS("x1id"), wxS("y1id"), wxS("x2id"), wxS("y2id"),
                             wxS("x3id"), wxS("y3id"), wxS("x4id"), wxS("y4id")};
// Ticks slower than this read the values a little after their requests.
constexpr int kSlowTimerMs = 150;
constexpr int kSlowSampleDelayMs = 100;
constexpr double kMinRateSeconds = 0.001;

}  // namespace

ControlItemXYTimeGraph::ControlItemXYTimeGraph(const qvx::PropertyMap& attributes, InverterDocument* document,
                                               wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                               const wxSize& size, long style, const wxString& name)
    : GraphItemBase(attributes, document, parent, id, pos, size, style, name),
      timer_(this, kTimerId),
      delay_(this, kDelayTimerId) {
  qv::CLocaleGuard cLocale;
  const qvx::PropertyMap& props = GetProperties();
  for (int k = 0; k < 8; ++k) ids_[k] = props.GetULong(kIdKeys[k], 0);
  if (!document) {
    SetErrorText(ControlTexts::NoDocument.GetText());
    return;
  }
  auto* graph = new qvx::XYGraphControl(this, wxString(), wxPoint(0, 0), GetClientSize(), GraphStyle(),
                                        wxS("XYGraphControl"));
  AttachGraph(graph);
  graph->SetCurveCapacity(std::min(props.GetULong(wxS("samples"), 0), kMaxPoints));
  const double xmin = props.GetDouble(wxS("xmin"), 0.0);
  const double xmax = props.GetDouble(wxS("xmax"), 1.0);
  const double ymin = props.GetDouble(wxS("ymin"), 0.0);
  const double ymax = props.GetDouble(wxS("ymax"), 1.0);
  // Only curves 0 and 1 get a range, as AddPoints fills no others.
  graph->SetRange(0, xmin, ymin, xmax, ymax);
  graph->SetRange(1, xmin, ymin, xmax, ymax);
  Bind(wxEVT_TIMER, &ControlItemXYTimeGraph::OnTimer, this, kTimerId);
  Bind(wxEVT_TIMER, &ControlItemXYTimeGraph::OnDelay, this, kDelayTimerId);
  Bind(wxEVT_CONTEXT_MENU, &ControlItemXYTimeGraph::OnContextMenu, this);
  Bind(wxEVT_MENU, &ControlItemXYTimeGraph::OnPause, this, kPauseMenuId);
  const double rate = props.GetDouble(wxS("samplingRate"), -1.0);
  // Written as a negated comparison so that NaN is refused too; a missing attribute yields -1 and
  // ends here, with no timer started.
  if (!(rate >= kMinRateSeconds) || !std::isfinite(rate)) {
    SetErrorText(ControlTexts::MissingAttribute.Format(wxS("samplingRate")));
    return;
  }
  // A page cannot make the GUI thread tick faster than every 10 ms.
  const double ms = std::max(rate, kMinPeriodSeconds) * 1000.0;
  // The upper bound keeps the conversion to int defined. A rate of 0.005 s becomes 10 ms, one of
  // 0.2 s becomes 200 ms.
  timer_.Start(static_cast<int>(std::min(ms, 2147483647.0)));
  MarkCreated();
}

ControlItemXYTimeGraph::~ControlItemXYTimeGraph() {
  timer_.Stop();
  delay_.Stop();
}

void ControlItemXYTimeGraph::Sample() {
  InverterDocument* document = GetDocument();
  if (!document) return;
  for (uint32_t id : ids_) document->RequestParameter(id);
  if (paused_) return;
  // The GUI thread does not sleep: a slow timer adds the points from a
  // one-shot timer, after the requested values had time to arrive.
  if (timer_.GetInterval() > kSlowTimerMs) {
    // A one-shot already under way is left to expire; restarting it on each call could push the
    // points back again and again.
    if (!delay_.IsRunning()) delay_.StartOnce(kSlowSampleDelayMs);
    return;
  }
  AddPoints();
}

void ControlItemXYTimeGraph::AddPoints() {
  InverterDocument* document = GetDocument();
  qvx::XYGraphControl* graph = GetGraph();
  // The pause is tested again because it may have been switched on between the tick and the end of
  // the delay.
  if (!document || !graph || paused_) return;
  const double nan = std::nan("");
  for (int curve = 0; curve < 2; ++curve) {
    const uint32_t xId = ids_[2 * curve];
    const uint32_t yId = ids_[2 * curve + 1];
    // A curve without a known x parameter is skipped entirely, while a value that cannot be read
    // as a number is passed on as NaN.
    if (xId == 0 || !document->HasParameter(xId)) continue;
    graph->AddPoint(curve, document->GetParameterProperty(xId, pkey::kValue, qv::TypedValue()).GetDouble(nan),
                    document->GetParameterProperty(yId, pkey::kValue, qv::TypedValue()).GetDouble(nan));
  }
  RedrawGraph();
}

void ControlItemXYTimeGraph::OnTimer(wxTimerEvent&) { Sample(); }

void ControlItemXYTimeGraph::OnDelay(wxTimerEvent&) { AddPoints(); }

void ControlItemXYTimeGraph::OnContextMenu(wxContextMenuEvent&) { ShowPauseMenu(wxDefaultPosition); }

void ControlItemXYTimeGraph::TogglePause() {
  // The points are cleared on resuming, not on pausing: the halted curves stay visible, and the
  // new ones do not continue across the gap.
  if (paused_ && GetGraph()) GetGraph()->ClearCurves();
  paused_ = !paused_;
}

void ControlItemXYTimeGraph::OnPause(wxCommandEvent&) { TogglePause(); }
