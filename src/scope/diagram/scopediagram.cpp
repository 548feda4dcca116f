/*
 * Lays out and paints an oscilloscope recording, either wholly through a DC or as a kept frame
 * with the curves set into the bitmap's pixels. Both ways take the channel texts from the model
 * first, derive the layout from their extents, give the model the resulting plot size, let it
 * update, and then read the times and zero lines that depend on it. The layout, records and
 * annotation texts are members shared by both ways and by the tool tip, so a tool tip matches the
 * picture painted last. The kept frame is compared with the current state to decide whether it
 * must be drawn again.
 */
#include "scope/diagram/scopediagram.h"

#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/rawbmp.h>
#include <wx/pen.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "scope/scopetexts.h"
#include "widgets/graphs/drawhelpers.h"

namespace scope {

namespace {

// Side of the ground symbol's square in pixels; it has to fit the 14 pixel wide ground strip of
// the layout.
constexpr int kSymbol = 12;

// Seconds to 100-ns units, rounded as the axis texts are.
int64_t ToTicks(double seconds) {
  // The small addend keeps a product just below a whole number from losing a unit in the
  // truncating cast: 2.9999 becomes 3.0004 and gives 3.
  const double ticks = seconds * 1e7 + 0.0005;
  // Written as a negated comparison so that NaN fails it too; casting NaN or a value beyond the
  // 64-bit range would be undefined.
  if (!(std::fabs(ticks) < 9e18)) return 0;
  return static_cast<int64_t>(ticks);
}

wxString ValueText(const qvx::ScopeChannelInfo& info, double value) {
  return qvx::FormatDouble(info.GetUnit(), info.GetPrecision(), -1, wxEmptyString, wxS(" "), wxEmptyString, value);
}

// Decimals of the time texts for a time per division: one per decade below
// a second; a time scale of 0 or less (not set) gives none instead of the
// logarithm's infinity.
int TimeDecimals(double timePerDiv) {
  // The negated test also catches NaN, which would otherwise reach the cast to int.
  if (!(timePerDiv > 0) || !std::isfinite(timePerDiv)) return 0;
  // 0.005 s has the logarithm -2.3, its floor is -3, so 3 decimals; 10 s would give -1 and is
  // raised to 0.
  return std::max(0, static_cast<int>(-std::floor(std::log10(timePerDiv))));
}

}  // namespace

// Keeps a reference to the texts, so they must outlive the diagram.
ScopeDiagram::ScopeDiagram(const scopetext::Shared& texts) : texts_(texts) {
  colours_[kGrid] = wxColour(192, 192, 192);
  colours_[kTextBackground] = wxColour(255, 255, 255);
  colours_[kText] = wxColour(0, 0, 0);
  colours_[kRangeFrame] = wxColour(192, 192, 192);
  colours_[kRangeFill] = wxColour(192, 192, 192);
  colours_[kBackground] = wxColour(255, 255, 255);
  colours_[kBorder] = wxColour(0, 0, 0);
}

void ScopeDiagram::SetColour(int index, const wxColour& colour) {
  if (index >= 0 && index < kColourCount) colours_[index] = colour;
}

const wxColour& ScopeDiagram::GetColour(int index) const {
  return colours_[index >= 0 && index < kColourCount ? index : 0];
}

// Fills one record per used channel, up to kMaxRecords, with the texts the layout measures. The
// zero line is left at 0 here because it depends on the plot size, which follows from these texts;
// TakeAnnotations adds it later.
void ScopeDiagram::UpdateChannelRecords(const qvx::ScopeData& model) {
  for (Record& r : records_) r = Record();
  const std::vector<uint32_t>& used = model.GetUsedChannels();
  recordsInUse_ = static_cast<unsigned>(std::min<size_t>(used.size(), kMaxRecords));
  for (unsigned i = 0; i < recordsInUse_; ++i) {
    const uint32_t c = used[i];
    // The skipped record keeps channel -1 and stays hidden, and its slot in the layout remains.
    // Later code tests `shown` before it uses the channel number.
    if (!model.IsChannelUsed(c)) continue;
    const qvx::ScopeChannelInfo& info = model.GetChannelInfo(c);
    Record& r = records_[i];
    r.channel = static_cast<int>(c);
    r.colour = info.GetColour();
    r.shown = model.IsChannelVisible(c);
    r.top = ValueText(info, model.GetTopValue(c));
    r.bottom = ValueText(info, model.GetBottomValue(c));
    r.label = info.GetName() + wxS(": ") + info.GetPerDiv();
  }
}

// Cuts the strips off the client area from the outside in; what remains is the plot. For a 420 x
// 300 client at (0, 0), four records, labels of 90 x 15 and values 40 wide, the plot becomes x 24,
// y 23, 336 x 193. The DC must already have the font the texts are drawn with.
void ScopeDiagram::CalcLayout(wxDC& dc, const wxRect& client) {
  wxRect work = client;
  work.Deflate(10);
  // 12 x 12 is the least extent, so empty texts still get cells and a value strip of some size.
  wxSize label(12, 12);
  wxSize value(12, 12);
  for (unsigned i = 0; i < recordsInUse_; ++i) {
    const wxSize l = dc.GetTextExtent(records_[i].label);
    label.x = std::max(label.x, l.x);
    label.y = std::max(label.y, l.y);
    for (const wxString* t : {&records_[i].top, &records_[i].bottom}) {
      const wxSize v = dc.GetTextExtent(*t);
      value.x = std::max(value.x, v.x);
      value.y = std::max(value.y, v.y);
    }
  }
  lineHeight_ = recordsInUse_ != 0 ? value.y : 12;

  rangeBar_ = wxRect(work.x, work.y, work.width, 8);
  work.y += 13;
  work.height -= 13;
  groundStrip_ = wxRect(work.x, work.y, 14, work.height);
  work.x += 14;
  work.width -= 14;
  for (wxRect& cell : labelCells_) cell = wxRect();
  if (recordsInUse_ != 0) {
    // A cell is the label plus a gap of 10, and the last gap in a row is not needed, hence the 10
    // added to the width: (386 + 10) / (90 + 10) gives 3 columns, and four records then take 2
    // rows. The lower limit of 1 keeps the divisions below valid when a label is wider than the
    // area.
    const int columns = std::max(1, (work.width + 10) / (label.x + 10));
    const int rows = static_cast<int>(recordsInUse_ - 1) / columns + 1;
    const int height = rows * (label.y + 5) - 5;
    // wxRect::GetBottom is the last row inside the rectangle, so 1 is added to get the edge the
    // height is counted back from. The same holds for GetRight further down.
    const wxRect area(work.x, work.GetBottom() + 1 - height, work.width, height);
    work.height -= height;
    for (unsigned k = 0; k < recordsInUse_; ++k) {
      labelCells_[k] = wxRect(area.x + static_cast<int>(k % columns) * (label.x + 10),
                              area.y + static_cast<int>(k / columns) * (label.y + 5), label.x + 10, label.y + 5);
    }
  }
  work.height -= 5;
  commentLine_ = wxRect(work.x, work.GetBottom() + 1 - 12, work.width, 12);
  work.height -= 12 + 5;
  valueStrip_ = wxRect(work.GetRight() + 1 - value.x, work.y, value.x, work.height);
  work.width -= value.x + 5;
  timeLine_ = wxRect(work.x, work.GetBottom() + 1 - 12, work.width, 12);
  work.height -= 12 + 5;
  work.width -= 5;
  plot_ = work;

  // These strips were cut before the plot had its final size, so they are now trimmed to its
  // edges.
  commentLine_.width = plot_.GetRight() + 1 - commentLine_.x;
  groundStrip_.height = plot_.GetBottom() + 1 - groundStrip_.y;
  valueStrip_.height = plot_.GetBottom() + 1 - valueStrip_.y;
  rangeBar_.x = plot_.x;
  rangeBar_.width = plot_.width;
  // The range bar takes the middle half of the plot's width: for 336 pixels a quarter is 84, so
  // the bar starts 84 pixels in and is 168 wide.
  const int quarter = plot_.width * 25 / 100;
  rangeBar_.x += quarter;
  rangeBar_.width -= 2 * quarter;
}

void ScopeDiagram::DrawBackground(wxDC& dc, const wxRect& client) const {
  dc.SetBrush(wxBrush(colours_[kBackground], wxBRUSHSTYLE_SOLID));
  dc.SetPen(wxPen(colours_[kBorder], 1, wxPENSTYLE_SOLID));
  // Draw measures its texts after this call and relies on the font set here, so the background has
  // to come first.
  dc.SetFont(*wxSWISS_FONT);
  dc.DrawRectangle(client);
}

void ScopeDiagram::DrawGrid(wxDC& dc) const {
  qvx::DrawScopeGrid(dc, plot_, wxPen(colours_[kGrid], 1, wxPENSTYLE_SOLID), wxPen(colours_[kGrid], 1, wxPENSTYLE_DOT));
}

// Must run after the model has been given the plot size and updated, since the zero lines and the
// times in view are read from it here.
void ScopeDiagram::TakeAnnotations(const qvx::ScopeData& model) {
  for (unsigned i = 0; i < recordsInUse_; ++i) {
    Record& r = records_[i];
    // A hidden record may have channel -1, which must not be passed to the model as an index.
    r.ground = r.shown ? model.GetChannelOrigin(static_cast<uint32_t>(r.channel)).y : 0;
  }
  rangeLeft_ = model.GetLeftTime();
  rangeRight_ = model.GetRightTime();
  rangeDuration_ = model.GetDuration();
  // Set before the two edge times are formatted with it; the tool tip later starts from the same
  // format.
  timeFormat_.shortDecimals = TimeDecimals(model.GetTimePerDiv());
  rightTime_ = timeFormat_.Format(ToTicks(model.GetRightTime()));
  leftTime_ = timeFormat_.Format(ToTicks(model.GetLeftTime()));
  const wxDateTime start = model.GetStartTime();
  stampText_ = (start.IsValid() ? start.Format(wxS("%x %X    ")) : wxString()) + model.GetComment();
}

void ScopeDiagram::DrawAnnotations(wxDC& dc) {
  if (rangeBar_.width > 0 && rangeBar_.height > 0) {
    dc.SetPen(wxPen(colours_[kRangeFrame], 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(colours_[kRangeFill], wxBRUSHSTYLE_SOLID));
    // Without a duration the bar shows the whole recording in view, and the division is avoided. A
    // view from 2 s to 4 s of a 10 s recording gives start 0.2 and length 0.2.
    double start = 0;
    double length = 1;
    if (rangeDuration_ != 0) {
      start = rangeLeft_ / rangeDuration_;
      length = (rangeRight_ - rangeLeft_) / rangeDuration_;
    }
    qvx::DrawRangeBar(dc, rangeBar_, colours_[kRangeFill], length, start);
  }

  for (unsigned i = 0; i < recordsInUse_; ++i) {
    const Record& r = records_[i];
    if (!r.shown) continue;
    dc.SetTextBackground(colours_[kTextBackground]);
    dc.SetTextForeground(r.colour);
    dc.SetPen(wxPen(r.colour, 1, wxPENSTYLE_SOLID));
    const int y = groundStrip_.y + r.ground;
    // A zero line outside the plot's height gets no symbol, but the channel's label and edge
    // values are still drawn.
    if (y >= groundStrip_.y && y <= groundStrip_.GetBottom()) {
      const wxPoint top = qvx::DrawGroundSymbol(dc, wxRect(groundStrip_.x, y, kSymbol, kSymbol));
      dc.DrawLine(top.x, top.y, plot_.x, top.y);
    }
    dc.DrawText(r.label, labelCells_[i].GetTopLeft());
    if (valueStrip_.width > 0 && valueStrip_.height > 0) {
      // Row i belongs to record i even when other channels are hidden, so the texts do not move
      // when a channel is switched off.
      dc.DrawText(r.top, valueStrip_.x, valueStrip_.y + static_cast<int>(i) * lineHeight_ - 3);
      // The bottom values are stacked so that the last record ends at the lower edge: with four
      // records and a line height of 13 they start 52, 39, 26 and 13 pixels above it. The casts
      // matter, as an unsigned i minus the count would wrap around.
      dc.DrawText(r.bottom, valueStrip_.x,
                  valueStrip_.y + valueStrip_.height + 1 + (static_cast<int>(i) - static_cast<int>(recordsInUse_)) *
                                                               lineHeight_);
    }
  }

  dc.SetTextBackground(colours_[kTextBackground]);
  dc.SetTextForeground(colours_[kText]);
  dc.DrawLabel(rightTime_, timeLine_, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
  dc.DrawLabel(leftTime_, timeLine_, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
  dc.DrawLabel(stampText_, commentLine_, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

uint32_t ScopeDiagram::Draw(wxDC& dc, const wxRect& client, qvx::ScopeData* model, bool curves) {
  // Render reuses the layout members while its frame is valid, and the calls below overwrite them.
  frameValid_ = false;  // the layout follows this client, not the last render's
  DrawBackground(dc, client);
  if (model == nullptr || client.width < kMinClient || client.height < kMinClient) return 0;

  // The order is fixed: the texts determine the layout, the layout the plot size, the plot size
  // the model's columns, and those must be current before annotations and curves are drawn.
  UpdateChannelRecords(*model);
  CalcLayout(dc, client);
  DrawGrid(dc);
  model->SetPlotSize(plot_.GetSize());
  const uint32_t changeCount = model->Update();
  TakeAnnotations(*model);
  DrawAnnotations(dc);
  if (!curves) return changeCount;

  // The runs may include a neighbouring point on either side of the plot, so lines can cross its
  // edges.
  dc.SetClippingRegion(plot_);
  for (unsigned i = 0; i < recordsInUse_; ++i) {
    const Record& r = records_[i];
    if (!r.shown) continue;
    const qvx::ScopeColumns* columns = model->GetColumns(static_cast<uint32_t>(r.channel));
    if (columns == nullptr || model->GetNoOfPoints() == 0) continue;
    dc.SetPen(wxPen(r.colour, 1, wxPENSTYLE_SOLID));
    DrawCurve(dc, *columns);
  }
  dc.DestroyClippingRegion();
  return changeCount;
}

void ScopeDiagram::DrawCurve(wxDC& dc, const qvx::ScopeColumns& cols) const {
  // One polyline per unbroken run: per column its first, lowest, highest and
  // last y, which covers the column's range and joins the neighbours.
  std::vector<wxPoint> run;
  // Up to four points per column, plus one neighbour on the left and one on the right.
  run.reserve(cols.columns.size() * 4 + 2);
  // Draws the collected run and empties it. The points are relative to the plot, whose origin is
  // added here; a lone point has no line to draw and is set as a pixel.
  auto flush = [&] {
    if (run.size() >= 2) {
      dc.DrawLines(static_cast<int>(run.size()), run.data(), plot_.x, plot_.y);
    } else if (run.size() == 1) {
      dc.DrawPoint(run[0].x + plot_.x, run[0].y + plot_.y);
    }
    run.clear();
  };
  if (cols.hasLeft) run.emplace_back(cols.left.x, cols.left.y);
  for (size_t x = 0; x < cols.columns.size(); ++x) {
    const qvx::ScopeColumn& c = cols.columns[x];
    // A minimum above the maximum marks a column without samples. It does not end the run, so the
    // line passes over it to the next filled column.
    if (c.min > c.max) continue;
    if (c.breakBefore) flush();
    const int px = static_cast<int>(x);
    run.emplace_back(px, c.first);
    // A column with first 5, min 2, max 9 and last 4 is visited as 5, 2, 9, 4. With equal extremes
    // one point says it all.
    if (c.min != c.max) {
      run.emplace_back(px, c.min);
      run.emplace_back(px, c.max);
      run.emplace_back(px, c.last);
    }
  }
  if (cols.hasRight && !run.empty()) run.emplace_back(cols.right.x, cols.right.y);
  flush();
}

namespace {

// A bitmap's pixels, reached row by row (24-bit native pixel data).
struct Pixels {
  unsigned char* origin;  // the pixel (0, 0)
  int stride;             // bytes from one row to the next
  static constexpr int kSize = wxNativePixelFormat::SizePixel;

  // The row offset is computed as ptrdiff_t, which also works for a negative stride, as with
  // bitmaps stored bottom row first.
  unsigned char* At(int x, int y) const { return origin + static_cast<ptrdiff_t>(y) * stride + x * kSize; }
};

// The result points into the bitmap's memory, so use it only while `data` exists.
Pixels PixelsOf(wxNativePixelData& data) {
  wxNativePixelData::Iterator it(data);
  return Pixels{it.m_ptr, data.GetRowStride()};
}

// Pixels of a bitmap by coordinates, limited to a clip rectangle.
class PixelPainter {
 public:
  PixelPainter(const Pixels& pixels, const wxRect& clip, const wxColour& colour)
      : pixels_(pixels), clip_(clip), r_(colour.Red()), g_(colour.Green()), b_(colour.Blue()) {}

  // Paints a vertical run with both end rows included; the ends may come in either order and may
  // lie outside the clip rectangle.
  void Span(int x, int y0, int y1) {
    if (x < clip_.x || x > clip_.GetRight()) return;
    if (y0 > y1) std::swap(y0, y1);
    y0 = std::max(y0, clip_.y);
    y1 = std::min(y1, clip_.GetBottom());
    if (y0 > y1) return;
    // Locals: stores through a byte pointer could change any member, so the
    // loop would read them again for every pixel.
    const unsigned char r = r_, g = g_, b = b_;
    const ptrdiff_t stride = pixels_.stride;
    unsigned char* p = pixels_.At(x, y0);
    for (int y = y0; y <= y1; ++y, p += stride) {
      p[wxNativePixelFormat::RED] = r;
      p[wxNativePixelFormat::GREEN] = g;
      p[wxNativePixelFormat::BLUE] = b;
    }
  }

  // A line clipped to the rectangle first (Liang-Barsky), then stepped
  // (Bresenham); coordinates may lie far outside the picture.
  void Line(int ax, int ay, int bx, int by) {
    double t0 = 0;
    double t1 = 1;
    // Doubles keep the difference of two far apart coordinates from overflowing int.
    const double dx = static_cast<double>(bx) - ax;
    const double dy = static_cast<double>(by) - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    // Distances from the start point to the left, right, top and bottom edge; a negative one means
    // the start lies beyond that edge.
    const double q[4] = {static_cast<double>(ax) - clip_.x, static_cast<double>(clip_.GetRight()) - ax,
                         static_cast<double>(ay) - clip_.y, static_cast<double>(clip_.GetBottom()) - ay};
    for (int k = 0; k < 4; ++k) {
      // The line runs parallel to this edge: it is either wholly outside or not limited by it.
      if (p[k] == 0) {
        if (q[k] < 0) return;
        continue;
      }
      const double t = q[k] / p[k];
      // A negative p enters through the edge and raises t0, a positive one leaves and lowers t1.
      // With the clip from x 0 to 99, a level line from -100 to 100 gives t0 = 0.5 and t1 = 0.995,
      // so it is stepped from 0 to 99.
      if (p[k] < 0) {
        t0 = std::max(t0, t);
      } else {
        t1 = std::min(t1, t);
      }
      if (t0 > t1) return;
    }
    int x0 = static_cast<int>(std::lround(ax + t0 * dx));
    int y0 = static_cast<int>(std::lround(ay + t0 * dy));
    const int x1 = static_cast<int>(std::lround(ax + t1 * dx));
    const int y1 = static_cast<int>(std::lround(ay + t1 * dy));
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    // The clipped ends bound the number of steps below by the clip rectangle's size, however long
    // the line was.
    const int ex = std::abs(x1 - x0);
    const int ey = -std::abs(y1 - y0);
    int err = ex + ey;
    for (;;) {
      Point(x0, y0);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= ey) {
        err += ey;
        x0 += sx;
      }
      if (e2 <= ex) {
        err += ex;
        y0 += sy;
      }
    }
  }

 private:
  void Point(int x, int y) {
    // The clipped ends were rounded, so the test per pixel remains as the guard against writing
    // outside the rectangle.
    if (clip_.Contains(x, y)) Set(pixels_.At(x, y));
  }
  void Set(unsigned char* p) const {
    p[wxNativePixelFormat::RED] = r_;
    p[wxNativePixelFormat::GREEN] = g_;
    p[wxNativePixelFormat::BLUE] = b_;
  }

  Pixels pixels_;
  wxRect clip_;
  unsigned char r_, g_, b_;
};

}  // namespace

// Compares what the layout depends on: the size, whether there is a plot at all, and the measured
// texts. Colours and zero lines may differ, because they move no rectangle.
bool ScopeDiagram::Frame::SameLayout(const Frame& other) const {
  if (size != other.size || drawn != other.drawn || recordsInUse != other.recordsInUse) return false;
  for (unsigned i = 0; i < recordsInUse; ++i) {
    if (!records[i].SameTexts(other.records[i])) return false;
  }
  return true;
}

bool ScopeDiagram::Frame::operator==(const Frame& other) const {
  if (!SameLayout(other) || left != other.left || right != other.right || duration != other.duration ||
      leftTime != other.leftTime || rightTime != other.rightTime || stamp != other.stamp) {
    return false;
  }
  for (int i = 0; i < kColourCount; ++i) {
    if (colours[i] != other.colours[i]) return false;
  }
  for (unsigned i = 0; i < recordsInUse; ++i) {
    if (!(records[i] == other.records[i])) return false;
  }
  return true;
}

// Without a plot the records and times stay at their defaults, so leftovers of an earlier
// recording cannot make two background frames differ.
ScopeDiagram::Frame ScopeDiagram::CurrentFrame(const wxSize& size, bool drawn) const {
  Frame f;
  f.size = size;
  f.drawn = drawn;
  for (int i = 0; i < kColourCount; ++i) f.colours[i] = colours_[i];
  if (!drawn) return f;
  f.recordsInUse = recordsInUse_;
  for (unsigned i = 0; i < recordsInUse_; ++i) f.records[i] = records_[i];
  f.left = rangeLeft_;
  f.right = rangeRight_;
  f.duration = rangeDuration_;
  f.leftTime = leftTime_;
  f.rightTime = rightTime_;
  f.stamp = stampText_;
  return f;
}

uint32_t ScopeDiagram::Render(wxBitmap& bitmap, const wxSize& size, qvx::ScopeData* model) {
  if (!bitmap.IsOk() || bitmap.GetSize() != size) bitmap.Create(size, 24);
  const wxRect client(size);
  const bool drawn = model != nullptr && size.x >= kMinClient && size.y >= kMinClient;
  uint32_t changeCount = 0;
  if (drawn) {
    UpdateChannelRecords(*model);
    // The layout follows the texts' extents, measured only when they changed.
    if (!frameValid_ || !CurrentFrame(size, true).SameLayout(frame_)) CalcLayout(MeasureDC(), client);
    model->SetPlotSize(plot_.GetSize());
    changeCount = model->Update();
    TakeAnnotations(*model);
  }
  Frame frame = CurrentFrame(size, drawn);
  if (!frameValid_ || !(frame == frame_)) {
    // Cleared before drawing and set again after success, so a failed attempt is not taken for a
    // finished frame the next time.
    frameValid_ = false;
    if (DrawFrame(size, drawn)) {
      frame_ = std::move(frame);
      frameValid_ = true;
    }
  }
  if (!frameValid_ || !CopyPixels(framePixels_, bitmap)) {
    // No pixel access: the whole picture through a DC.
    wxMemoryDC whole(bitmap);
    // Draw goes through records, layout and update by itself, and also clears frameValid_, so the
    // next Render starts with a new layout.
    return Draw(whole, client, drawn ? model : nullptr);
  }
  if (drawn) RasterCurves(bitmap, *model);
  return changeCount;
}

bool ScopeDiagram::DrawFrame(const wxSize& size, bool drawn) {
  const wxRect client(size);
  // An empty rectangle stands for no grid, which makes a background-only bitmap differ from one
  // with a plot.
  const wxRect plot = drawn ? plot_ : wxRect();
  const bool sameGrid = gridValid_ && gridSize_ == size && gridPlot_ == plot && gridColours_[0] == colours_[kGrid] &&
                        gridColours_[1] == colours_[kBackground] && gridColours_[2] == colours_[kBorder];
  if (!sameGrid) {
    // Stays false if the DC cannot be used, so a half-made grid is not reused.
    gridValid_ = false;
    if (!gridBitmap_.IsOk() || gridBitmap_.GetSize() != size) gridBitmap_.Create(size, 24);
    wxMemoryDC dc(gridBitmap_);
    if (!dc.IsOk()) return false;
    DrawBackground(dc, client);
    if (drawn) DrawGrid(dc);
    gridValid_ = true;
    gridSize_ = size;
    gridPlot_ = plot;
    gridColours_[0] = colours_[kGrid];
    gridColours_[1] = colours_[kBackground];
    gridColours_[2] = colours_[kBorder];
  }
  if (!frameBitmap_.IsOk() || frameBitmap_.GetSize() != size) frameBitmap_.Create(size, 24);
  {
    // The inner block ends the DC's hold on the bitmap before TakePixels reads it.
    wxMemoryDC dc(frameBitmap_);
    if (!dc.IsOk()) return false;
    // Copying the grid over the whole bitmap also wipes the previous annotations.
    dc.DrawBitmap(gridBitmap_, 0, 0);
    // The same font as in MeasureDC; with another one the texts would not fit the rectangles
    // measured for them.
    dc.SetFont(*wxSWISS_FONT);
    if (drawn) DrawAnnotations(dc);
  }
  return TakePixels(frameBitmap_, framePixels_);
}

wxDC& ScopeDiagram::MeasureDC() {
  if (!measureDC_) {
    // The bitmap is a member declared before the DC, so it is destroyed after the DC that has it
    // selected.
    measureBitmap_.Create(1, 1, 24);
    measureDC_ = std::make_unique<wxMemoryDC>(measureBitmap_);
    measureDC_->SetFont(*wxSWISS_FONT);
  }
  return *measureDC_;
}

bool ScopeDiagram::TakePixels(const wxBitmap& bitmap, std::vector<unsigned char>& pixels) {
  // Read through an image: direct pixel access would move the bitmap's
  // pixels out of the form the DC draws on, and the next DC would move them
  // back, two conversions and allocations of the whole picture each time.
  const wxImage image = bitmap.ConvertToImage();
  if (!image.IsOk()) return false;
  const wxSize size = image.GetSize();
  const size_t count = static_cast<size_t>(size.x) * static_cast<size_t>(size.y);
  pixels.resize(count * Pixels::kSize);
  const unsigned char* rgb = image.GetData();
  // wxImage stores red, green, blue in 3 bytes. Where the native order is the same, one copy is
  // enough; otherwise the loop below puts the components in native order.
  if (Pixels::kSize == 3 && wxNativePixelFormat::RED == 0 && wxNativePixelFormat::GREEN == 1 &&
      wxNativePixelFormat::BLUE == 2) {
    std::memcpy(pixels.data(), rgb, count * 3);
    return true;
  }
  unsigned char* p = pixels.data();
  for (size_t i = 0; i < count; ++i, rgb += 3, p += Pixels::kSize) {
    p[wxNativePixelFormat::RED] = rgb[0];
    p[wxNativePixelFormat::GREEN] = rgb[1];
    p[wxNativePixelFormat::BLUE] = rgb[2];
  }
  return true;
}

bool ScopeDiagram::CopyPixels(const std::vector<unsigned char>& pixels, wxBitmap& bitmap) {
  const wxSize size = bitmap.GetSize();
  const size_t row = static_cast<size_t>(size.x) * Pixels::kSize;
  // A buffer of another size is refused, which sends Render to drawing through a DC.
  if (pixels.size() != row * static_cast<size_t>(size.y)) return false;
  wxNativePixelData data(bitmap);
  if (!data) return false;
  const Pixels target = PixelsOf(data);
  // Copied by row because the buffer has no padding while the bitmap may: 101 pixels of 3 bytes
  // make 303 bytes, but rows aligned to 4 bytes lie 304 apart.
  for (int y = 0; y < size.y; ++y) std::memcpy(target.At(0, y), &pixels[row * static_cast<size_t>(y)], row);
  return true;
}

// Draws from the columns as they are, so the model must have been updated for the current plot
// size, as Render does.
bool ScopeDiagram::RasterCurves(wxBitmap& bitmap, const qvx::ScopeData& model) const {
  wxNativePixelData data(bitmap);
  if (!data) return false;
  const Pixels pixels = PixelsOf(data);
  // The painter writes straight to memory, so the clip is limited to the bitmap as well as to the
  // plot.
  const wxRect clip = plot_.Intersect(wxRect(bitmap.GetSize()));
  for (unsigned i = 0; i < recordsInUse_; ++i) {
    const Record& r = records_[i];
    const qvx::ScopeColumns* cols = r.shown ? model.GetColumns(static_cast<uint32_t>(r.channel)) : nullptr;
    if (cols == nullptr || model.GetNoOfPoints() == 0) continue;
    PixelPainter painter(pixels, clip, r.colour);
    const int ox = plot_.x;
    const int oy = plot_.y;
    // The neighbour left of the plot, if there is one, serves as the previous point, so the curve
    // enters from the edge.
    bool hasPrevious = cols->hasLeft;
    wxPoint previous(cols->left.x, cols->left.y);
    for (size_t x = 0; x < cols->columns.size(); ++x) {
      const qvx::ScopeColumn& c = cols->columns[x];
      if (c.min > c.max) continue;
      const int px = static_cast<int>(x);
      if (hasPrevious && !c.breakBefore) {
        if (previous.x == px - 1) {
          // Neighbouring columns: the join is the span between the two ends.
          painter.Span(ox + px, oy + previous.y + (c.first > previous.y ? 1 : c.first < previous.y ? -1 : 0),
                       oy + c.first);
        } else {
          // Empty columns lie between the points, or the left neighbour is further away, so a
          // slanted line is needed.
          painter.Line(ox + previous.x, oy + previous.y, ox + px, oy + c.first);
        }
      }
      painter.Span(ox + px, oy + c.min, oy + c.max);
      hasPrevious = true;
      // Also set after a break: that column got no join to the left, but the next one connects to
      // it.
      previous = wxPoint(px, c.last);
    }
    if (hasPrevious && cols->hasRight) {
      painter.Line(ox + previous.x, oy + previous.y, ox + cols->right.x, oy + cols->right.y);
    }
  }
  return true;
}

wxString ScopeDiagram::ValuesTextAt(const wxPoint& point, const qvx::ScopeData& model) const {
  // A copy with three more decimals, since a sample is placed finer than the axis texts: 3
  // decimals on the axis give 6 in the tool tip. The axis format stays as it is.
  qvx::DurationFormat format = timeFormat_;
  format.shortDecimals += 3;
  const wxString timeLabel = texts_.time.GetText() + wxS(" = ");
  // The model counts x from the plot's left edge, so the plot's offset is taken off the client
  // coordinate.
  const int64_t sample = model.GetNoOfSamples() != 0 ? model.FindPointAtX(point.x - plot_.x) : -1;
  if (sample >= 0 && model.GetNoOfValidChannels() != 0) {
    const uint32_t s = static_cast<uint32_t>(sample);
    wxString text = timeLabel + format.Format(ToTicks(model.GetSampleTime(s)));
    for (uint32_t c = 0; c < model.GetNoOfChannels(); ++c) {
      // Tests use, not visibility, so hidden channels are listed with their values too.
      if (!model.IsChannelUsed(c)) continue;
      const qvx::ScopeChannelInfo& info = model.GetChannelInfo(c);
      text += wxS("\n") + info.GetName() + wxS(" = ") + ValueText(info, model.GetValue(c, s));
    }
    return text;
  }
  if (plot_.width > 0 && plot_.Contains(point)) {
    const double left = model.GetLeftTime();
    const double right = model.GetRightTime();
    // Linear over the plot's width: in a view from 2 s to 4 s on 400 pixels, 100 pixels from the
    // left is 2.5 s. The width was tested above, so the division is valid.
    const double t = left + (right - left) / plot_.width * (point.x - plot_.x);
    const double ticks = std::floor(t * 1e7);
    return timeLabel + format.Format(std::fabs(ticks) < 9e18 ? static_cast<int64_t>(ticks) : 0);
  }
  return wxString();
}

}  // namespace scope
