/*
 * Gives the graph items their common frame: placement from the attributes, styling of the graph
 * child, resizing and the pause menu. A derived constructor creates the graph with GraphStyle and
 * hands it to AttachGraph; until then graph_ is null, and Rescale and RedrawGraph leave the graph
 * alone.
 */
#include "controls/graphs/graphitembase.h"

#include <cmath>

#include "controls/controltexts.h"
#include "qvx/values/qvxpropertymap.h"
#include "widgets/windows/popupmenu.h"
#include "widgets/graphs/xygraph.h"

namespace {

namespace key = ControlItemKeys;

// Indexed by curve in AttachGraph, so it needs an entry for each of the kCurveCount curves.
const wxColour kDefaultColours[] = {wxColour(255, 0, 0), wxColour(0, 0, 255), wxColour(0, 255, 0),
                                    wxColour(0, 0, 0)};

}  // namespace

GraphItemBase::GraphItemBase(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                             wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name)
    : ControlItem(attributes, document, parent, id, qvx::GetPointFromProperties(attributes, pos, key::kX, key::kY),
                  qvx::GetSizeFromProperties(attributes, size, key::kWidth, key::kHeight), style, name) {}

uint32_t GraphItemBase::PointCount(double span, double period) {
  // The negated tests also catch NaN. A span of 30 with a period of 0.25 gives 120 points.
  if (!(span > 0) || !(period > 0)) return 0;
  const double count = std::floor(span / period);
  // Must precede the cast, which is undefined for values outside the uint32_t range; a quotient
  // that overflows to infinity ends at kMaxPoints.
  if (!std::isfinite(count) || count >= kMaxPoints) return kMaxPoints;
  return static_cast<uint32_t>(count);
}

long GraphItemBase::GraphStyle() const { return IsTransparent() ? wxTRANSPARENT_WINDOW : 0; }

void GraphItemBase::AttachGraph(qvx::XYGraphControl* graph) {
  graph_ = graph;
  const qvx::PropertyMap& props = GetProperties();
  if (GetBackgroundColour().IsOk()) graph_->SetBackgroundColour(GetBackgroundColour());
  for (int curve = 0; curve < qvx::XYGraphControl::kCurveCount; ++curve) {
    const wxString n = wxString::Format(wxS("%d"), curve + 1);
    graph_->SetCurveColour(curve, props.GetColour(wxS("color") + n, kDefaultColours[curve]));
    graph_->SetCurveWidth(curve, props.GetLong(wxS("width") + n, 1));
  }
  graph_->SetAxisColour(props.GetColour(wxS("bordercolor"), *wxBLACK));
}

void GraphItemBase::Rescale(double factor, int originX, int originY) {
  ControlItem::Rescale(factor, originX, originY);
  // An item whose constructor stopped with an error text may have no graph.
  if (!graph_) return;
  graph_->SetSize(0, 0, GetClientSize().GetWidth(), GetClientSize().GetHeight());
  RedrawGraph();
}

void GraphItemBase::RedrawGraph() {
  if (graph_) graph_->Refresh(true);
}

void GraphItemBase::ShowPauseMenu(const wxPoint& where) {
  qvx::PopupMenu menu(this);
  menu.AppendCheckItem(kPauseMenuId, ControlTexts::Pause.GetText(), ControlTexts::PauseHelp.GetText());
  // The check mark only mirrors paused_; the flag changes in the handler for kPauseMenuId.
  menu.Check(kPauseMenuId, paused_);
  menu.Popup(where);
}
