#pragma once
// The picture of an oscilloscope recording (either side), drawn into any DC:
// a 10 x 10 division grid, one curve per shown channel in its colour, the
// values at the top and bottom edge, ground symbols at the zero lines, the
// channel labels, the times at both edges, the recording's time stamp and
// comment, and a bar that shows which part of the recording is in view.
// The diagram windows of both oscilloscopes paint through it, and copy, drag
// and export the same picture; tests check its pixels in a memory DC.
//
// Curves are drawn from the model's pixel columns (the y range each column's
// samples cover, kept by the model while rows arrive), so the cost of a
// redraw follows the plot width, not the number of samples. A rendered
// picture keeps the pixels of everything but the curves (the frame: grid,
// texts, symbols, range bar) and draws them anew only when what they show
// changes; a repaint copies them and sets the curves on top.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "qvx/values/qvxformat.h"
#include "qvx/scope/qvxscopedata.h"

namespace scopetext {
struct Shared;
}

namespace scope {

class ScopeDiagram {
 public:
  // Colour table indexes.
  enum ColourIndex {
    kGrid = 0,
    kTextBackground = 1,
    kText = 2,
    kRangeFrame = 3,
    kRangeFill = 4,
    kBackground = 5,
    kBorder = 6,
    kColourCount = 7
  };

  // The texts of the oscilloscope's domain (the tool tip's "Time").
  explicit ScopeDiagram(const scopetext::Shared& texts);

  // Replaces entry index (others change nothing); entry 0 for another index.
  void SetColour(int index, const wxColour& colour);
  const wxColour& GetColour(int index) const;

  // Draws the whole picture for `model` (null: background only) into the
  // client rectangle; updates the model for the plot size and returns the
  // change count its update gave (0 without a model or when too small).
  // Without `curves` everything but the curves.
  uint32_t Draw(wxDC& dc, const wxRect& client, qvx::ScopeData* model, bool curves = true);
  // The picture in a bitmap of `size` (made anew when its size differs): the
  // frame's pixels, drawn through a DC only when it changed, then the curves
  // set into the pixels directly, spans per pixel column and the joins
  // between them; a DC's line drawing would stroke thousands of overlapping
  // segments. The same pixels as Draw without curves, then the curves.
  uint32_t Render(wxBitmap& bitmap, const wxSize& size, qvx::ScopeData* model);

  // The tool tip for a point in client coordinates, as the last Draw laid
  // the picture out: the time and every used channel's value of the sample
  // under it, the time alone inside the plot, else empty (no tool tip).
  wxString ValuesTextAt(const wxPoint& point, const qvx::ScopeData& model) const;

  // Layout of the last Draw (pixels).
  const wxRect& GetPlotArea() const { return plot_; }
  const wxRect& GetRangeBar() const { return rangeBar_; }
  const wxRect& GetLabelCell(int i) const { return labelCells_[i]; }
  const wxRect& GetValueStrip() const { return valueStrip_; }
  const wxRect& GetGroundStrip() const { return groundStrip_; }
  const wxRect& GetCommentLine() const { return commentLine_; }
  const wxRect& GetTimeLine() const { return timeLine_; }
  unsigned GetRecordsInUse() const { return recordsInUse_; }
  const wxString& GetLabel(int i) const { return records_[i].label; }
  const wxString& GetTopText(int i) const { return records_[i].top; }
  const wxString& GetBottomText(int i) const { return records_[i].bottom; }
  int GetTimeDecimals() const { return timeFormat_.shortDecimals; }
  // The texts of the time-axis line and the time-stamp line of the last Draw.
  const wxString& GetLeftTimeText() const { return leftTime_; }
  const wxString& GetRightTimeText() const { return rightTime_; }
  const wxString& GetStampText() const { return stampText_; }

  static constexpr int kMaxRecords = 4;
  static constexpr int kMinClient = 200;

 private:
  struct Record {
    int channel = -1;
    wxColour colour = wxColour(0, 0, 0);
    wxString top;
    wxString bottom;
    wxString label;
    bool shown = false;
    int ground = 0;  // y of the channel's zero in the plot

    bool SameTexts(const Record& other) const {
      return top == other.top && bottom == other.bottom && label == other.label;
    }
    bool operator==(const Record& other) const {
      return channel == other.channel && colour == other.colour && shown == other.shown && ground == other.ground &&
             SameTexts(other);
    }
  };
  // Everything the frame shows; it is drawn anew when this changes.
  struct Frame {
    wxSize size;
    bool drawn = false;  // a model and room for more than the background
    wxColour colours[kColourCount];
    unsigned recordsInUse = 0;
    Record records[kMaxRecords];
    double left = 0, right = 0, duration = 0;  // the range bar
    wxString leftTime, rightTime, stamp;

    bool SameLayout(const Frame& other) const;
    bool operator==(const Frame& other) const;
  };

  void UpdateChannelRecords(const qvx::ScopeData& model);
  void CalcLayout(wxDC& dc, const wxRect& client);
  // After the model's update: what the frame shows of it beyond the records.
  void TakeAnnotations(const qvx::ScopeData& model);
  void DrawBackground(wxDC& dc, const wxRect& client) const;
  void DrawGrid(wxDC& dc) const;
  // Range bar, ground symbols, labels, edge values, time and stamp lines.
  void DrawAnnotations(wxDC& dc);
  Frame CurrentFrame(const wxSize& size, bool drawn) const;
  // Background, grid (kept while the plot area stays) and annotations into
  // framePixels_; false when a bitmap's pixels cannot be reached.
  bool DrawFrame(const wxSize& size, bool drawn);
  // A DC for text extents only, on a bitmap of its own: measuring through a
  // DC on the frame's bitmap would make the toolkit convert all its pixels.
  wxDC& MeasureDC();
  // Rows of width x 3 bytes out of a bitmap drawn through a DC (its pixels
  // stay where the DC draws them) and into a bitmap of the same size.
  static bool TakePixels(const wxBitmap& bitmap, std::vector<unsigned char>& pixels);
  static bool CopyPixels(const std::vector<unsigned char>& pixels, wxBitmap& bitmap);
  void DrawCurve(wxDC& dc, const qvx::ScopeColumns& columns) const;
  // The shown curves into the bitmap's pixels; false when its pixels cannot
  // be reached (the caller then draws them through a DC).
  bool RasterCurves(wxBitmap& bitmap, const qvx::ScopeData& model) const;

  const scopetext::Shared& texts_;
  wxRect plot_, timeLine_, groundStrip_, labelCells_[kMaxRecords], rangeBar_, commentLine_, valueStrip_;
  qvx::DurationFormat timeFormat_;
  Record records_[kMaxRecords];
  wxColour colours_[kColourCount];
  unsigned recordsInUse_ = 0;
  int lineHeight_ = 12;
  wxString leftTime_, rightTime_, stampText_;
  double rangeLeft_ = 0, rangeRight_ = 0, rangeDuration_ = 0;

  // The frame of the last Render: what it shows, and its pixels (rows of
  // width x 3 bytes in the native order), drawn in frameBitmap_. Below it
  // the background and grid alone in gridBitmap_, which change only with
  // the plot area. Both bitmaps are only ever drawn on and copied through
  // DCs, so the toolkit keeps their pixels in the form its DCs draw on.
  Frame frame_;
  bool frameValid_ = false;
  wxBitmap frameBitmap_;
  std::vector<unsigned char> framePixels_;
  wxRect gridPlot_;
  wxSize gridSize_;
  wxColour gridColours_[3];  // grid, background, border
  bool gridValid_ = false;
  wxBitmap gridBitmap_;
  wxBitmap measureBitmap_;
  std::unique_ptr<wxMemoryDC> measureDC_;
};

}  // namespace scope
