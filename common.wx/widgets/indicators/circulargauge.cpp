#include "widgets/indicators/circulargauge.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/rawbmp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "qv/numbers/numbercompare.h"
#include "qvx/values/qvxformat.h"
#include "widgets/values/displayformat.h"
#include "widgets/graphs/drawhelpers.h"
#include "widgets/windows/transparentwindow.h"

namespace qvx {

namespace {

// Tolerances of the scale tests: single-precision epsilon and the smallest
// normal single-precision number.
constexpr double kRelative = 1.1920928955078125e-07;
constexpr double kAbsolute = 1.1754943508222875e-38;
constexpr double kDegree = 0.017453292519943295;
// A scale of more positions than this is cut off: an increment tiny against
// the span would otherwise make painting endless.
constexpr int kMaxScaleSteps = 10000;

double RoundHalfAwayFromZero(double x) { return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5); }

// The point at angle a (radians, 0 up, clockwise) and distance radius from
// the centre, rounded, with the rounding errors (rounded minus exact).
struct DialPoint {
  int x;
  int y;
  double ex;
  double ey;
};

DialPoint PointAt(double a, double radius, double x0, double y0) {
  const double x = x0 + radius * std::sin(a);
  const double y = y0 - radius * std::cos(a);
  DialPoint p;
  p.x = static_cast<int>(std::floor(x + 0.5));
  p.y = static_cast<int>(std::floor(y + 0.5));
  p.ex = p.x - x;
  p.ey = p.y - y;
  return p;
}

// The gauge's view of its attribute map for one paint.
class Dial {
 public:
  Dial(const PropertyMap& map, int r) : map_(map), r_(r) {}

  double Factor(const wxChar* key, double defaultFactor) const {
    return std::fabs(map_.GetDouble(key, defaultFactor) * r_);
  }
  wxColour Colour(const wxChar* key, const wxColour& defaultColour) const {
    return map_.GetColour(key, defaultColour);
  }
  double Angle(double v, double vs, double ve, double a0, double a1) const {
    return a0 + (v - vs) * (a1 - a0) / (ve - vs);
  }
  int r() const { return r_; }

 private:
  const PropertyMap& map_;
  int r_;
};

void DrawDisc(wxDC& dc, int r, int q, const wxColour& colour) {
  dc.SetBrush(MakeBrush(colour));
  dc.DrawEllipse(r - q, r - q, 2 * q, 2 * q);
}

}  // namespace

namespace {

// Where the smooth line reads and writes its pixels: a drawing context, or
// the raw pixels of an offscreen picture (the fast road of painting).
class PixelTarget {
 public:
  virtual ~PixelTarget() = default;
  virtual wxColour Get(int x, int y) = 0;
  virtual void Set(int x, int y, const wxColour& colour) = 0;
};

class DcPixels : public PixelTarget {
 public:
  explicit DcPixels(wxDC& dc) : dc_(dc) {}
  wxColour Get(int x, int y) override {
    wxColour present;
    return dc_.GetPixel(x, y, &present) ? present : *wxBLACK;
  }
  void Set(int x, int y, const wxColour& colour) override {
    if (!(colour == penColour_)) {
      penColour_ = colour;
      dc_.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    }
    dc_.DrawPoint(x, y);
  }

 private:
  wxDC& dc_;
  wxColour penColour_;
};

class BitmapPixels : public PixelTarget {
 public:
  explicit BitmapPixels(wxBitmap& bitmap) : data_(bitmap), it_(data_) {}
  bool IsOk() const { return static_cast<bool>(data_); }
  wxColour Get(int x, int y) override {
    if (!Inside(x, y)) return *wxBLACK;
    it_.MoveTo(data_, x, y);
    return wxColour(it_.Red(), it_.Green(), it_.Blue());
  }
  void Set(int x, int y, const wxColour& colour) override {
    if (!Inside(x, y)) return;
    it_.MoveTo(data_, x, y);
    it_.Red() = colour.Red();
    it_.Green() = colour.Green();
    it_.Blue() = colour.Blue();
  }

 private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < data_.GetWidth() && y < data_.GetHeight(); }
  wxNativePixelData data_;
  wxNativePixelData::Iterator it_;
};

void Blend(PixelTarget& target, int x, int y, const wxColour& colour, double coverage) {
  const wxColour present = target.Get(x, y);
  const auto mix = [coverage](unsigned char p, unsigned char c) {
    const double v = p * (1.0 - coverage) + std::trunc(c * coverage);
    return static_cast<unsigned char>(std::clamp(std::trunc(v), 0.0, 255.0));
  };
  target.Set(x, y,
             wxColour(mix(present.Red(), colour.Red()), mix(present.Green(), colour.Green()),
                      mix(present.Blue(), colour.Blue())));
}

void SmoothLine(PixelTarget& target, const wxColour& colour, double xa, double ya, double xb, double yb, int width) {
  const bool steep = std::fabs(yb - ya) > std::fabs(xb - xa);
  if (steep) {
    std::swap(xa, ya);
    std::swap(xb, yb);
  }
  if (xa > xb) {
    std::swap(xa, xb);
    std::swap(ya, yb);
  }
  if (xb == xa) return;  // coinciding points: no column
  const double g = (yb - ya) / (xb - xa);
  const int t = static_cast<int>(RoundHalfAwayFromZero(width * std::sqrt(g * g + 1)));
  const int xf = static_cast<int>(RoundHalfAwayFromZero(xa));
  const int xl = static_cast<int>(RoundHalfAwayFromZero(xb));
  double y = ya + g * (xf - xa) - t / 2.0;
  y += g;
  // Steep lines were drawn with x and y swapped: (row, column).
  const auto plot = [&target, &colour, steep](int column, int row) {
    steep ? target.Set(row, column, colour) : target.Set(column, row, colour);
  };
  const auto blend = [&target, &colour, steep](int column, int row, double coverage) {
    steep ? Blend(target, row, column, colour, coverage) : Blend(target, column, row, colour, coverage);
  };
  for (int c = xf + 1; c < xl; ++c) {
    const int i = static_cast<int>(std::trunc(y));
    const double f = y - std::floor(y);
    blend(c, i, 1.0 - f);
    for (int k = 1; k < t; ++k) plot(c, static_cast<int>(std::trunc(y + k)));
    blend(c, static_cast<int>(std::trunc(y + t)), f);
    y += g;
  }
}

// The free width for a line of text on the band [top, top + height) of a
// dial of radius r centred at (r, r): inside the circle of the scale's
// numbers and between the numbers that reach into the band (a number across
// the centre line blocks it).
int FreeWidth(const std::vector<wxRect>& numbers, int r, double textRadius, int top, int height) {
  const double dy = std::max(std::fabs(top - r), std::fabs(top + height - r));
  const double inner = textRadius * r;
  if (dy >= inner) return 0;
  double half = std::sqrt(inner * inner - dy * dy);
  for (const wxRect& box : numbers) {
    if (box.y >= top + height + 2 || box.GetBottom() + 2 < top) continue;
    if (box.GetRight() < r) {
      half = std::min(half, static_cast<double>(r - box.GetRight() - 3));
    } else if (box.x > r) {
      half = std::min(half, static_cast<double>(box.x - r - 3));
    } else {
      return 0;
    }
  }
  return std::max(0, static_cast<int>(2 * half));
}

// The font at which `measure` (a size in px taken in the dc's font) is at
// most `room`: the caller's when it is, else smaller, down to 5 pt. The dc
// keeps the caller's font.
wxFont ShrunkFont(wxDC& dc, const wxFont& font, int room, const std::function<int()>& measure) {
  int size = measure();
  if (size <= room || room <= 0 || !font.IsOk()) return font;
  wxFont smaller = font;
  double points = std::max(5.0, font.GetFractionalPointSize() * room / size);
  for (;;) {
    smaller.SetFractionalPointSize(points);
    dc.SetFont(smaller);
    size = measure();
    if (size <= room || points <= 5.0) break;
    points = std::max(5.0, points - 0.5);
  }
  dc.SetFont(font);
  return smaller;
}

// The font in which the text is at most `room` px wide.
wxFont FittingFont(wxDC& dc, const wxFont& font, const wxString& text, int room) {
  return ShrunkFont(dc, font, room, [&] { return dc.GetTextExtent(text).x; });
}

// The font in which the lines fit into `room` px one below the other.
wxFont FontForHeight(wxDC& dc, const wxFont& font, const std::vector<wxString>& lines, int room) {
  return ShrunkFont(dc, font, room, [&] {
    int height = 0;
    for (const wxString& line : lines) height += dc.GetTextExtent(line).y;
    return height;
  });
}

// From `from` down, every `step` px while a band `height` px high still ends
// by `end`: the band beside the numbers with more room than `room`, the most
// of all, which becomes `y` and `room`; the search stops once the room
// reaches `enough`.
void FindRoomierBand(const std::vector<wxRect>& numbers, int r, double textRadius, int from, int end, int height,
                     int step, int enough, int& y, int& room) {
  for (int band = from; room < enough && band + height <= end; band += step) {
    const int free = FreeWidth(numbers, r, textRadius, band, height);
    if (free > room) {
      room = free;
      y = band;
    }
  }
}

// Draws the label lines between the hub and the value text, each where it
// meets no scale number: from `top` down to `lowest` (less the lines still
// to come) the first band on which the line fits in the dial's font, else
// the band with the most room, in a font small enough for it (a long word
// of another language). Lines that do not fit one below the other between
// `top` and `lowest` are drawn in a font in which they do, so that none
// runs into the value text. A line with a fixed offset stands that far
// below the line before it. The caller's font is put back.
struct LabelLine {
  wxString text;
  bool fixed = false;
  int offset = 0;
};

std::vector<wxRect> DrawLabelLines(wxDC& dc, const std::vector<LabelLine>& lines, const std::vector<wxRect>& numbers,
                                   int r, double textRadius, int top, int lowest) {
  std::vector<wxRect> drawnBoxes;
  const wxFont callers = dc.GetFont();
  std::vector<wxString> moving;
  for (const LabelLine& line : lines) {
    if (!line.text.empty() && !line.fixed) moving.push_back(line.text);
  }
  const wxFont font = FontForHeight(dc, callers, moving, lowest - top);
  dc.SetFont(font);
  int y = top;
  for (size_t i = 0; i < lines.size(); ++i) {
    const LabelLine& line = lines[i];
    if (line.text.empty()) continue;
    int below = 0;
    for (size_t k = i + 1; k < lines.size(); ++k) {
      if (!lines[k].text.empty()) below += dc.GetTextExtent(lines[k].text).y;
    }
    const wxSize size = dc.GetTextExtent(line.text);
    int bestY = line.fixed ? y + line.offset : y;
    int bestRoom = FreeWidth(numbers, r, textRadius, bestY, size.y);
    if (!line.fixed) {
      FindRoomierBand(numbers, r, textRadius, y, lowest - below, size.y, 2, size.x, bestY, bestRoom);
    }
    wxFont fitted = FittingFont(dc, font, line.text, bestRoom);
    bool lowered = false;
    if (!line.fixed && bestRoom < size.x) {
      // Drawn smaller, the line is lower too, and reaches bands below those
      // it could take at its full height, where it may pass the numbers by
      // (a long word of another language at the smallest size).
      dc.SetFont(fitted);
      const wxSize small = dc.GetTextExtent(line.text);
      dc.SetFont(font);
      int lowerY = bestY;
      int lowerRoom = bestRoom;
      FindRoomierBand(numbers, r, textRadius, y, lowest - below, small.y, 1, INT_MAX, lowerY, lowerRoom);
      // There in the same small font, or a smaller one where even that does
      // not fit; the line keeps its height.
      if (lowerRoom > bestRoom) {
        lowered = true;
        bestY = lowerY - (size.y - small.y) / 2;
        if (small.x > lowerRoom) fitted = FittingFont(dc, font, line.text, lowerRoom);
      }
    }
    dc.SetFont(fitted);
    const wxSize drawn = dc.GetTextExtent(line.text);
    const wxPoint at(r - drawn.x / 2, bestY + (size.y - drawn.y) / 2);
    dc.DrawText(line.text, at);
    drawnBoxes.emplace_back(at, drawn);
    dc.SetFont(font);
    y = lowered ? at.y + drawn.y : bestY + size.y;
  }
  dc.SetFont(callers);
  return drawnBoxes;
}

}  // namespace

void BlendPixel(wxDC& dc, int x, int y, const wxColour& colour, double coverage) {
  DcPixels target(dc);
  Blend(target, x, y, colour, coverage);
}

void DrawSmoothLine(wxDC& dc, const wxColour& colour, double xa, double ya, double xb, double yb,
                    int width) {
  DcPixels target(dc);
  SmoothLine(target, colour, xa, ya, xb, yb, width);
}

// ---------------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(CircularGaugeControl, wxControl);

wxBEGIN_EVENT_TABLE(CircularGaugeControl, wxControl)
  EVT_PAINT(CircularGaugeControl::OnPaint)
  EVT_ERASE_BACKGROUND(CircularGaugeControl::OnEraseBackground)
wxEND_EVENT_TABLE()

CircularGaugeControl::CircularGaugeControl(const PropertyMap& attributes, wxWindow* parent, wxWindowID id,
                                           const wxPoint& pos, const wxSize& size, long style,
                                           const wxString& name) {
  Create(attributes, parent, id, pos, size, style, name);
}

bool CircularGaugeControl::Create(const PropertyMap& attributes, wxWindow* parent, wxWindowID id,
                                  const wxPoint& pos, const wxSize& size, long style, const wxString& name) {
  RequestTransparentBackground(this, parent);
  const bool created = wxControl::Create(parent, id, pos, size,
                                         style | wxBORDER_NONE | wxTRANSPARENT_WINDOW | wxFULL_REPAINT_ON_RESIZE,
                                         wxDefaultValidator, name);
  attributes_ = attributes;
  return created;
}

void CircularGaugeControl::SetProperties(const PropertyMap& attributes) {
  attributes_ = attributes;
  Refresh(true);
}

void CircularGaugeControl::SetValue(double value) {
  attributes_.Set(wxT("value"), qv::TypedValue(value), kSetAssign);
  Refresh(true);
}

void CircularGaugeControl::SetDisplayValue(double value) {
  attributes_.Set(wxT("display value"), qv::TypedValue(value), kSetAssign);
  Refresh(true);
}

void CircularGaugeControl::SetProperty(const wxString& key, const qv::TypedValue& value) {
  attributes_.Set(key, value, kSetAssign);
  Refresh(true);
}

void CircularGaugeControl::OnEraseBackground(wxEraseEvent&) {}

void CircularGaugeControl::OnPaint(wxPaintEvent&) {
  // Around the disc the window keeps what the window system put there
  // first: the parent's background, or the theme's where the display cannot
  // show through.
  wxPaintDC dc(this);
  Paint(dc, GetClientSize());
}

void CircularGaugeControl::Paint(wxDC& dc, const wxSize& size) {
  if (size.x <= 0 || size.y <= 0) return;
  const bool rectangular = attributes_.GetLong(wxT("gauge style"), 0) == 1;
  // The picture and its disc mask are kept while the size stays.
  if (!picture_.IsOk() || picture_.GetSize() != size) {
    picture_ = wxBitmap(size.x, size.y, 24);
    disc_.reset();
  }
  if (!rectangular && !disc_) {
    const int r = size.x / 2 - 1;
    wxBitmap shape(size.x, size.y, 24);
    {
      wxMemoryDC mem(shape);
      mem.SetBackground(*wxBLACK_BRUSH);
      mem.Clear();
      mem.SetPen(*wxTRANSPARENT_PEN);
      mem.SetBrush(*wxWHITE_BRUSH);
      // One pixel wider than the disc, so that the outline's smoothed outer
      // half reaches the window too.
      if (r > 0) mem.DrawEllipse(-1, -1, 2 * r + 2, 2 * r + 2);
    }
    disc_ = std::make_unique<wxMask>(shape, *wxBLACK);
  }
  // The same pass as Draw, with the pointer's pixels written straight into
  // the picture instead of one drawing call each.
  Pointer pointer;
  bool scaled = false;
  {
    wxMemoryDC mem(picture_);
    const wxColour around = GetParent() != nullptr ? GetParent()->GetBackgroundColour() : *wxWHITE;
    mem.SetBackground(wxBrush(around));
    mem.Clear();
    scaled = DrawFace(mem, size, pointer);
  }
  if (scaled) {
    if (pointer.visible) {
      const int r = size.x / 2 - 1;
      BitmapPixels pixels(picture_);
      if (pixels.IsOk()) SmoothLine(pixels, pointer.colour, r, r, pointer.tipX, pointer.tipY, pointer.width);
    }
    wxMemoryDC mem(picture_);
    DrawHub(mem, size);
  }
  if (rectangular) {
    dc.DrawBitmap(picture_, 0, 0, false);
    return;
  }
  picture_.SetMask(new wxMask(*disc_));
  dc.DrawBitmap(picture_, 0, 0, true);
  picture_.SetMask(nullptr);
}

bool CircularGaugeControl::DrawFace(wxDC& dc, const wxSize& size, Pointer& pointer) {
  const PropertyMap& map = attributes_;
  const int r = size.x / 2 - 1;
  const Dial dial(map, r);
  const bool rectangular = map.GetLong(wxT("gauge style"), 0) == 1;

  dc.SetFont(GetFont());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetBrush(MakeBrush(dial.Colour(wxT("color gauge background"), *wxWHITE)));
  dc.SetPen(MakePen(dial.Colour(wxT("color gauge border"), *wxBLACK), map.GetLong(wxT("border width"), 1)));
  if (rectangular) {
    dc.DrawRectangle(0, 0, size.x, size.y);
  } else {
    dc.DrawEllipse(0, 0, 2 * r, 2 * r);
  }

  const double vs = map.GetDouble(wxT("start value"), 0);
  const double ve = map.GetDouble(wxT("end value"), 0);
  const double a0 = map.GetDouble(wxT("start angle"), -135) * kDegree;
  const double a1 = map.GetDouble(wxT("end angle"), 135) * kDegree;
  const bool scaled = !std::isnan(vs) && !std::isnan(ve) && !qv::IsLessOrEqual(ve, vs, kRelative, kAbsolute);

  // Where the scale's numbers stand, which the label keeps clear of.
  std::vector<wxRect>& numberBoxes = numberBoxes_;
  numberBoxes.clear();
  labelBoxes_.clear();
  valueBox_ = wxRect();
  const double textRadiusFactor = std::fabs(map.GetDouble(wxT("scale text radius"), 0.8));
  if (scaled) {
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const double radius = dial.Factor(wxT("scale radius"), 0.9);
    const double textRadius = dial.Factor(wxT("scale text radius"), 0.8);
    const double d = std::fabs(map.GetDouble(wxT("marker increment"), 0));
    if (d > kAbsolute) {
      struct Kind {
        uint32_t factor;
        double length;
        int width;
        wxColour colour;
      };
      const bool large = r >= 200;
      const Kind kinds[3] = {
          {map.GetULong(wxT("thick marker factor"), 10), dial.Factor(wxT("thick marker length"), 0.06),
           large ? 5 : 3, dial.Colour(wxT("color marker thick"), *wxBLACK)},
          {map.GetULong(wxT("medium marker factor"), 5), dial.Factor(wxT("medium marker length"), 0.04),
           large ? 3 : 2, dial.Colour(wxT("color marker medium"), *wxBLACK)},
          {r < 50 ? 0u : map.GetULong(wxT("thin marker factor"), 1), dial.Factor(wxT("thin marker length"), 0.03),
           large ? 2 : 1, dial.Colour(wxT("color marker thin"), wxColour(128, 128, 128))}};
      DisplayFormat numbers(map);
      numbers.unit.clear();
      if (map.Has(wxT("scale text precision"))) numbers.doublePrecision = map.GetLong(wxT("scale text precision"), -1);
      if (map.Has(wxT("scale text width"))) numbers.doubleWidth = map.GetLong(wxT("scale text width"), -1);
      const uint32_t textFactor = map.GetULong(wxT("scale text factor"), 10);
      dc.SetTextForeground(dial.Colour(wxT("color scale text"), wxColour(128, 128, 128)));

      double v = vs;
      for (int steps = 0; steps < kMaxScaleSteps && qv::IsLessOrEqual(v, ve, kRelative, kAbsolute);
           ++steps, v += d) {
        const double a = dial.Angle(v, vs, ve, a0, a1);
        const double position = std::floor(std::fabs(v) / d + d / 1000);
        const uint32_t n = position >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(position);
        const Kind* kind = nullptr;
        for (const Kind& k : kinds) {
          if (k.factor != 0 && n % k.factor == 0) {
            kind = &k;
            break;
          }
        }
        if (kind == nullptr || kind->length > radius) continue;
        dc.SetPen(wxPen(kind->colour, kind->width, wxPENSTYLE_SOLID));
        const DialPoint outer = PointAt(a, radius, r, r);
        const DialPoint inner = PointAt(a, radius - kind->length, r + outer.ex, r + outer.ey);
        dc.DrawLine(outer.x, outer.y, inner.x, inner.y);
        if (textFactor != 0 && n % textFactor == 0) {
          const wxString text = std::fabs(v) <= d / 1000 ? wxString(wxT("0")) : numbers.FormatDouble(std::fabs(v));
          wxCoord w = 0;
          wxCoord h = 0;
          dc.GetTextExtent(text, &w, &h);
          const DialPoint p = PointAt(a, textRadius, r, r);
          const wxPoint at(p.x + static_cast<int>(std::trunc(-0.5 * w * (std::sin(a) + 1))),
                           p.y + static_cast<int>(std::trunc(0.5 * h * (std::cos(a) - 1))));
          dc.DrawText(text, at);
          numberBoxes.emplace_back(at, wxSize(w, h));
        }
      }
      const wxString unit = map.GetString(wxT("unit"), wxString());
      if (map.GetBool(wxT("show extra unit"), false) && !unit.empty()) {
        const wxSize extent = dc.GetTextExtent(unit);
        dc.SetTextForeground(dial.Colour(wxT("color extra unit"), *wxBLACK));
        dc.DrawText(unit, r - extent.x / 2, r - static_cast<int>(std::trunc(radius)) / 2);
      }
    }
  }

  // The value text ends at the same right edge whatever its digits: half the
  // widest possible text right of the centre.
  DisplayFormat valueFormat(map);
  valueFormat.unitPrefix = wxT(" ");
  const double value = map.GetDouble(wxT("value"), 0);
  const wxString text = valueFormat.FormatDouble(map.GetDouble(wxT("display value"), value));
  wxString sample = valueFormat.FormatDouble(ve);
  const wxString startText = valueFormat.FormatDouble(vs);
  if (startText.length() > sample.length()) sample = startText;
  ReplaceDigitsWith8(sample);
  const wxSize textSize = dc.GetTextExtent(text);
  const wxSize sampleSize = dc.GetTextExtent(sample);
  const int tx = r + sampleSize.x / 2 - textSize.x;
  const int ty = 2 * r - map.GetLong(wxT("value bottom offset"), 15) - textSize.y;

  wxString first;
  wxString second;
  const wxString label = map.GetString(wxT("label"), wxString());
  dc.SetTextForeground(dial.Colour(wxT("color label"), wxColour(192, 192, 192)));
  const int y1 = r + map.GetLong(wxT("label 1 vertical offset"), static_cast<int32_t>(std::trunc(0.15 * r)));
  const int lowest = ty - 1;
  // One line where it fits between the numbers, else two split at the
  // blank nearest the middle.
  const int labelHeight = dc.GetTextExtent(label).y;
  bool oneLine = label.Find(wxT(' ')) == wxNOT_FOUND;
  for (int band = y1; !oneLine && band + labelHeight <= lowest; band += 2) {
    oneLine = FreeWidth(numberBoxes, r, textRadiusFactor, band, labelHeight) >= dc.GetTextExtent(label).x;
  }
  if (oneLine) {
    first = label;
  } else {
    SplitAtMiddleBlank(label, first, second);
  }
  LabelLine secondLine{second};
  if (map.Has(wxT("label 2 vertical offset"))) {
    secondLine.fixed = true;
    secondLine.offset = map.GetLong(wxT("label 2 vertical offset"), 0);
  }
  labelBoxes_ = DrawLabelLines(dc, {LabelLine{first}, secondLine}, numberBoxes, r, textRadiusFactor, y1, lowest);

  dc.SetTextForeground(dial.Colour(wxT("color value"), wxColour(192, 192, 192)));
  dc.DrawText(text, tx, ty);
  valueBox_ = wxRect(wxPoint(tx, ty), textSize);

  pointer.visible = false;
  if (!scaled) return false;
  if (!std::isnan(value)) {
    const double m = 0.02 * std::fabs(ve - vs);
    const double shown = qv::ClampToRange(value, vs - m, ve + m, kRelative, kAbsolute);
    const DialPoint tip = PointAt(dial.Angle(shown, vs, ve, a0, a1), dial.Factor(wxT("pointer length"), 0.85), r, r);
    pointer = Pointer{true, dial.Colour(wxT("color pointer"), *wxBLACK), tip.x, tip.y, r < 200 ? 2 : 5};
  }
  return true;
}

void CircularGaugeControl::DrawHub(wxDC& dc, const wxSize& size) {
  const int r = size.x / 2 - 1;
  const Dial dial(attributes_, r);
  const int hub = std::max(5, static_cast<int>(std::trunc(dial.Factor(wxT("center circle radius"), 0.04))));
  const int dist = static_cast<int>(std::trunc(dial.Factor(wxT("pointer ring distance"), 0.05)));
  const int ring = static_cast<int>(std::trunc(dial.Factor(wxT("pointer ring width"), 0.02)));
  const wxColour hubColour = dial.Colour(wxT("color center circle"), *wxBLACK);
  dc.SetPen(*wxTRANSPARENT_PEN);
  if (ring >= 1 && dist >= 2) {
    DrawDisc(dc, r, hub + ring + dist, hubColour);
    DrawDisc(dc, r, hub + dist, dial.Colour(wxT("color gauge background"), *wxWHITE));
  }
  DrawDisc(dc, r, hub, hubColour);
}

void CircularGaugeControl::Draw(wxDC& dc, const wxSize& size) {
  Pointer pointer;
  if (!DrawFace(dc, size, pointer)) return;
  const int r = size.x / 2 - 1;
  if (pointer.visible) DrawSmoothLine(dc, pointer.colour, r, r, pointer.tipX, pointer.tipY, pointer.width);
  DrawHub(dc, size);
}

// ---------------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(CircularMeter, CircularGaugeControl);

wxBEGIN_EVENT_TABLE(CircularMeter, CircularGaugeControl)
  EVT_SIZE(CircularMeter::OnSize)
  EVT_TIMER(CircularMeter::kTimerId, CircularMeter::OnTimer)
wxEND_EVENT_TABLE()

CircularMeter::CircularMeter() : timer_(this, kTimerId) {}

CircularMeter::CircularMeter(const PropertyMap& attributes, wxWindow* parent, const wxPoint& pos,
                             const wxSize& size)
    : timer_(this, kTimerId) {
  Create(attributes, parent, wxID_ANY, pos, size, 0, wxT("CircularMeter"));
}

CircularMeter::~CircularMeter() { timer_.Stop(); }

bool CircularMeter::Create(const PropertyMap& attributes, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                           const wxSize& size, long style, const wxString& name) {
  const bool created = CircularGaugeControl::Create(attributes, parent, id, pos, size, style, name);
  ComputeScale(attributes_);
  return created;
}

void CircularMeter::SetProperties(const PropertyMap& attributes) {
  PropertyMap copy = attributes;
  copy.SetFrom(wxT("value"), attributes_, kSetAddOrKeep);
  copy.SetFrom(wxT("display value"), attributes_, kSetAddOrKeep);
  ComputeScale(copy);
  CircularGaugeControl::SetProperties(copy);
}

void CircularMeter::SetValue(double value) {
  target_ = value;
  SetDisplayValue(value);
  if (!timer_.IsRunning()) {
    Step();
    timer_.Start(kTickMilliseconds, wxTIMER_CONTINUOUS);
  }
}

void CircularMeter::Step() {
  if (std::isnan(current_)) {
    step_ = 0;
    current_ = target_;
  } else {
    step_ = 0.4 * (target_ - current_);
    current_ += step_;
  }
  CircularGaugeControl::SetValue(current_);
}

void CircularMeter::Tick() {
  Step();
  // Arrival is judged on magnitudes, and never closer than the last step's
  // bound, so that a target of zero or below stops the timer as well.
  const double tolerance = std::max(std::fabs(target_) * 0.001, 0.0001);
  if (std::fabs(current_ - target_) < tolerance && std::fabs(step_) < 0.0001) {
    current_ = target_;
    step_ = 0;
    timer_.Stop();
    CircularGaugeControl::SetValue(current_);
    SetDisplayValue(target_);
  }
}

void CircularMeter::OnTimer(wxTimerEvent&) { Tick(); }

void CircularMeter::OnSize(wxSizeEvent& event) {
  ComputeScale(attributes_);
  event.Skip();
}

void CircularMeter::ComputeScale(PropertyMap& map) {
  const double lo = map.GetDouble(wxT("limit_lo"), 0);
  const double hi = map.GetDouble(wxT("limit_hi"), 0);
  const double peak = std::max(std::fabs(lo), std::fabs(hi));
  if (peak == 0 || std::isnan(lo) || std::isnan(hi)) {
    map.SetDouble(wxT("start value"), 0);
    map.SetDouble(wxT("end value"), 0);
    return;
  }
  double p = std::pow(10.0, std::floor(std::log10(peak)));
  double q = peak / p;
  if (q < 1.001) {
    p /= 10;
    q *= 10;
  }
  double n;
  if (q <= 1.2) {
    n = 1.2;
  } else if (q <= 1.5) {
    n = 1.5;
  } else if (q <= 3) {
    n = std::ceil(2 * q) / 2;
  } else {
    n = std::ceil(q);
  }
  const double top = p * n;
  const double start = lo < 0 ? -top : 0;
  const double end = hi > 0 ? top : 0;
  map.SetDouble(wxT("start value"), start);
  map.SetDouble(wxT("end value"), end);

  // Pixels per unit p along the arc: three quarters of a circle at the
  // default scale radius, estimated from the window height.
  double pixels = (GetClientSize().y * 3.14 * 0.9 * 0.75) / ((end - start) / p);
  struct Row {
    double above;
    double increment;
    uint32_t thin, medium, thick, k;
  };
  static const Row rows[] = {{40, 0.1, 1, 5, 10, 10}, {25, 0.2, 1, 0, 5, 5}, {5, 0.5, 0, 1, 2, 2}};
  Row chosen{0, 1, 0, 0, 1, 1};
  for (const Row& row : rows) {
    if (pixels > row.above) {
      chosen = row;
      break;
    }
  }
  map.SetDouble(wxT("marker increment"), chosen.increment * p);
  map.SetULong(wxT("thin marker factor"), chosen.thin);
  map.SetULong(wxT("medium marker factor"), chosen.medium);
  map.SetULong(wxT("thick marker factor"), chosen.thick);
  uint32_t k = chosen.k;
  if (n <= 1.5) {
    pixels /= k;
    k = 1;
  }
  const double wz = GetTextExtent(wxT("0.")).x;
  uint32_t textFactor;
  if (pixels > 5 * wz) {
    textFactor = k;
  } else if (pixels > 2 * wz) {
    textFactor = 2 * k;
  } else if (pixels > wz && (n >= 5 || n <= 1.5)) {
    textFactor = 5 * k;
  } else {
    textFactor = 10 * k;
  }
  map.SetULong(wxT("scale text factor"), textFactor);
  const double s = textFactor * map.GetDouble(wxT("marker increment"), 0);
  map.SetLong(wxT("scale text precision"), s < 1 ? static_cast<int32_t>(-std::floor(std::log10(s))) : 0);
}

}  // namespace qvx
