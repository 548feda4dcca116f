#pragma once
// GraphItemBase: what the time graph and the two x/y graph items share. The
// item takes its place from "x", "y", "width" and "height", holds one x/y
// graph that fills it, colours its four curves from "color1".."color4",
// "width1".."width4" and "bordercolor", resizes the graph with itself, and
// offers the one-entry pause menu.

#include <cstdint>

#include "controls/items/controlitem.h"

namespace qvx {
class XYGraphControl;
}

class GraphItemBase : public ControlItem {
 public:
  static constexpr int kPauseMenuId = 6004;
  // Bounds on what a page may ask of a graph: points per curve and the
  // shortest sampling period.
  static constexpr uint32_t kMaxPoints = 100000;
  static constexpr double kMinPeriodSeconds = 0.01;

  bool AcceptsFocus() const override { return false; }
  // The base rule, then the graph follows the item's size.
  void Rescale(double factor, int originX, int originY) override;

  qvx::XYGraphControl* GetGraph() const { return graph_; }
  bool IsPaused() const { return paused_; }

  // The integer part of span / period, kept within 0..kMaxPoints (0 for
  // values that are not positive or not finite).
  static uint32_t PointCount(double span, double period);

 protected:
  GraphItemBase(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent, wxWindowID id,
                const wxPoint& pos, const wxSize& size, long style, const wxString& name);

  // Sets the graph (a child filling the item; transparent when the item
  // is), its background, and the curve and axis colours and pen widths.
  void AttachGraph(qvx::XYGraphControl* graph);
  // The style a graph child is created with.
  long GraphStyle() const;
  // A check entry "&Pause" at `where` (the mouse position for
  // wxDefaultPosition); its choice arrives as menu event kPauseMenuId.
  void ShowPauseMenu(const wxPoint& where);
  void RedrawGraph();

  bool paused_ = false;

 private:
  qvx::XYGraphControl* graph_ = nullptr;
};
