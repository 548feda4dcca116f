#pragma once
// ControlItemTimeGraph ("TimeGraph"): a strip chart of up to four parameter
// values over a sliding window of fixed length. One sample reads the four
// values as one batch ended by the synchronisation id 0x10013, so the
// curves always show values of the same batch. For each curve the mean
// over the window can be drawn as a dashed line and stored in a further
// parameter. Sampling runs on the item's own timer ("samplingRate") or on
// the refresh of the panel holding it; a context menu or a document
// parameter ("idControl") pauses it.

#include <cstdint>

#include <wx/timer.h>

#include "controls/graphs/graphitembase.h"
#include "widgets/graphs/xygraph.h"

// The x/y graph with a dashed mean line per curve over a window of its
// points.
class XYGraphWithMeanValue : public qvx::XYGraphControl {
 public:
  XYGraphWithMeanValue(wxWindow* parent, const wxString& label, const wxPoint& pos, const wxSize& size, long style,
                       const wxString& name);

  void EnableMean(int curve);
  bool IsMeanEnabled(int curve) const;
  void SetMeanRange(int curve, uint32_t first, uint32_t last);
  // Mean of the y values from first to min(last, count - 1); the default for
  // an empty range; NaN for a curve outside 0..3.
  double GetMean(int curve, double defaultValue) const;
  // x of the point at the index of curve 0 (the time reference); the
  // default when there is none.
  double GetX(int curve, uint32_t index, double defaultValue) const;
  wxRect Draw(wxDC& dc, const wxSize& size) override;

 private:
  bool showMean_[kCurveCount] = {false, false, false, false};
  uint32_t meanFirst_[kCurveCount] = {0, 0, 0, 0};
  uint32_t meanLast_[kCurveCount] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
};

class ControlItemTimeGraph : public GraphItemBase {
 public:
  static constexpr int kSyncListenerId = 6001;
  static constexpr int kControlListenerId = 6002;
  static constexpr int kTimerId = 6003;
  static constexpr int kDelayTimerId = 6005;
  static constexpr uint32_t kSyncId = 0x10013;

  ControlItemTimeGraph(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                       wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);
  ~ControlItemTimeGraph() override;

  // Nothing while the own timer runs; else RequestValues.
  void RequestValue() override;
  // The four reads and the synchronisation read, unless paused.
  void RequestValues();
  // One sample of the values the document holds (after the pause for
  // periods above 1 s).
  void Sample();
  void TogglePause();

  XYGraphWithMeanValue* GetMeanGraph() const { return meanGraph_; }
  double GetPeriod() const { return period_; }
  double GetSpan() const { return span_; }
  uint32_t GetCapacity() const { return PointCount(span_, period_); }
  bool IsTimerRunning() const { return timer_.IsRunning(); }
  int GetTimerInterval() const { return timer_.GetInterval(); }
  uint32_t GetWindowStart() const { return windowStart_; }

 private:
  void TakeSample();
  void OnSync(wxCommandEvent& event);
  void OnControlChanged(wxCommandEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnDelay(wxTimerEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnPause(wxCommandEvent& event);

  XYGraphWithMeanValue* meanGraph_ = nullptr;
  uint32_t ids_[4] = {0, 0, 0, 0};
  uint32_t timeId_ = 0;
  uint32_t controlId_ = 0;
  uint32_t meanIds_[4] = {0, 0, 0, 0};
  double period_ = -1.0;
  double span_ = 30.0;
  int64_t startMs_ = -1;  // invalid until the first sample after a (re)start
  uint32_t windowStart_ = 0;
  wxTimer timer_;
  wxTimer delay_;

  wxDECLARE_ABSTRACT_CLASS(ControlItemTimeGraph);
};
