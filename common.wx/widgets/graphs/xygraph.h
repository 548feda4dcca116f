#pragma once
// qvx::XYGraphControl: up to four curves of (x, y) pairs drawn as polylines
// over a grid inside a framed area. Each curve keeps only its newest pairs in
// a bounded list, so feeding one pair per sample gives a moving trace; the
// owner feeds the points and decides when to repaint.

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include <cstdint>
#include <vector>

#include "qv/numbers/valuepairarray.h"

class wxDC;

namespace qvx {

// One curve of the graph: its pairs, pen and value ranges.
struct XYGraphCurve {
  qv::DoubleValuePairArray pairs;
  wxColour colour = *wxBLACK;
  int width = 1;
  double xMin = -1;
  double xMax = 1;
  double yMin = -1;
  double yMax = 1;
};

// Turns a curve's pairs into pixel points of a plot rectangle; larger y is
// higher on the screen. Pairs beyond the buffer's capacity are walked but
// not stored.
class PolygonEvaluator : public qv::DoubleValuePairProcessor {
 public:
  explicit PolygonEvaluator(uint32_t capacity);

  void SetCurve(const XYGraphCurve* curve);
  void SetRect(const wxRect& rect) { plotRect_ = rect; }
  bool Process(uint32_t index, uint32_t count, qv::DoubleValuePair* pair) override;

  uint32_t GetCount() const { return count_; }
  const wxPoint* GetPoints() const { return points_.data(); }
  // (0, 0) when no point is stored.
  wxPoint GetLastPoint() const;

 private:
  const XYGraphCurve* curve_ = nullptr;
  uint32_t count_ = 0;
  std::vector<wxPoint> points_;
  wxRect plotRect_;
};

class XYGraphControl : public wxWindow {
 public:
  static constexpr int kCurveCount = 4;

  XYGraphControl() = default;
  XYGraphControl(wxWindow* parent, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0,
                 const wxString& name = wxT("XYGraphControl"));

  // False, creating nothing, without a parent; wxTRANSPARENT_WINDOW in the
  // style lets the parent's background show.
  bool Create(wxWindow* parent, const wxString& label, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = 0,
              const wxString& name = wxT("XYGraphControl"));

  // None of these repaints; a curve index outside 0..3 changes nothing.
  virtual void SetMarkLastPoint(bool mark);
  virtual void ClearCurves();
  // Empties all four curves and gives each room for n pairs.
  virtual void SetCurveCapacity(uint32_t n);
  virtual void SetAxisColour(const wxColour& colour);
  virtual void SetGridColour(const wxColour& colour);
  virtual void SetGridDivisions(int divisions);
  virtual void SetRange(int curve, double xMin, double yMin, double xMax, double yMax);
  virtual void SetXRange(int curve, double xMin, double xMax);
  virtual void SetYRange(int curve, double yMin, double yMax);
  virtual void SetCurveColour(int curve, const wxColour& colour);
  virtual void SetCurveWidth(int curve, int width);
  // Appends; a full curve drops its oldest pair.
  virtual void AddPoint(int curve, double x, double y);
  // Draws the whole graph for a client area of `size` and returns the plot
  // rectangle, into which subclasses draw more.
  virtual wxRect Draw(wxDC& dc, const wxSize& size);

  // Null for an index outside 0..3.
  const XYGraphCurve* GetCurve(int curve) const;

  bool HasTransparentBackground() override { return transparent_; }
  bool AcceptsFocus() const override { return false; }

 private:
  XYGraphCurve* CurveAt(int curve);
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnSize(wxSizeEvent& event);

  XYGraphCurve curves_[kCurveCount];
  bool transparent_ = false;
  wxColour axisColour_ = *wxBLACK;
  wxColour gridColour_ = wxColour(192, 192, 192);
  int gridDivisions_ = 10;
  bool markLastPoint_ = true;

  wxDECLARE_DYNAMIC_CLASS(XYGraphControl);
  wxDECLARE_EVENT_TABLE();
};

}  // namespace qvx
