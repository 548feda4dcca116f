#pragma once
// ControlItemXYTimeGraph ("XYTimeGraph"): live pairs of drive values
// plotted against each other. Every tick of its timer asks the document to
// read the eight configured ids and appends (x1, y1) and (x2, y2) to
// curves 1 and 2, each keeping its newest "samples" points. A context menu
// pauses it.

#include <cstdint>

#include <wx/timer.h>

#include "controls/graphs/graphitembase.h"

class ControlItemXYTimeGraph : public GraphItemBase {
 public:
  static constexpr int kTimerId = 6003;
  static constexpr int kDelayTimerId = 6005;

  ControlItemXYTimeGraph(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                         wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);
  ~ControlItemXYTimeGraph() override;

  // One tick: the eight reads, then (unless paused) the points.
  void Sample();
  void TogglePause();
  bool IsTimerRunning() const { return timer_.IsRunning(); }
  int GetTimerInterval() const { return timer_.GetInterval(); }

 private:
  void AddPoints();
  void OnTimer(wxTimerEvent& event);
  void OnDelay(wxTimerEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnPause(wxCommandEvent& event);

  uint32_t ids_[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // x1, y1, x2, y2, x3, y3, x4, y4
  wxTimer timer_;
  wxTimer delay_;

  wxDECLARE_ABSTRACT_CLASS(ControlItemXYTimeGraph);
};
