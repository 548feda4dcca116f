#include "widgets/indicators/circulargauge.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphsupport.h"

namespace {

using graphtest::PixelAt;
using graphtest::Render;
using graphtest::Same;
using graphtest::ShownFrame;

const wxColour kRed(255, 0, 0);
const wxColour kGreen(0, 255, 0);

// Colours in the attribute maps: red in the low byte.
uint32_t Packed(const wxColour& c) { return c.Red() | c.Green() << 8 | c.Blue() << 16; }

qvx::PropertyMap Dial(double start, double end, double value, double increment = 0) {
  qvx::PropertyMap map;
  map.SetDouble(wxT("start value"), start);
  map.SetDouble(wxT("end value"), end);
  map.SetDouble(wxT("value"), value);
  map.SetDouble(wxT("marker increment"), increment);
  map.SetULong(wxT("color pointer"), Packed(kRed));
  return map;
}

TEST(SmoothLine, HorizontalLineOfWidthTwoCoversTwoRows) {
  const wxImage image = Render(wxSize(24, 20), *wxWHITE, [](wxDC& dc) {
    qvx::DrawSmoothLine(dc, *wxBLACK, 0, 10, 20, 10, 2);
  });
  for (int x = 1; x < 20; ++x) {
    EXPECT_TRUE(Same(PixelAt(image, x, 9), *wxBLACK)) << x;
    EXPECT_TRUE(Same(PixelAt(image, x, 10), *wxBLACK)) << x;
    EXPECT_TRUE(Same(PixelAt(image, x, 11), *wxWHITE)) << x;
    EXPECT_TRUE(Same(PixelAt(image, x, 8), *wxWHITE)) << x;
  }
  // The end columns are not drawn; coinciding points draw nothing.
  EXPECT_TRUE(Same(PixelAt(image, 0, 10), *wxWHITE));
  EXPECT_TRUE(Same(PixelAt(image, 20, 10), *wxWHITE));
  const wxImage none = Render(wxSize(8, 8), *wxWHITE, [](wxDC& dc) { qvx::DrawSmoothLine(dc, *wxBLACK, 4, 4, 4, 4, 5); });
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) ASSERT_TRUE(Same(PixelAt(none, x, y), *wxWHITE));
}

TEST(SmoothLine, BlendMixesByCoverage) {
  const wxImage image = Render(wxSize(4, 4), wxColour(100, 200, 0), [](wxDC& dc) {
    qvx::BlendPixel(dc, 1, 1, wxColour(0, 0, 255), 0.5);
  });
  EXPECT_TRUE(Same(PixelAt(image, 1, 1), wxColour(50, 100, 127)));
  EXPECT_TRUE(Same(PixelAt(image, 2, 1), wxColour(100, 200, 0)));
}

// Pixels of the pointer (pure red, and red blends) across row y.
void CountPointer(const wxImage& image, int y, int& full, int& partial) {
  full = 0;
  partial = 0;
  for (int x = 0; x < image.GetWidth(); ++x) {
    const wxColour c = PixelAt(image, x, y);
    if (Same(c, kRed)) {
      ++full;
    } else if (c.Red() > c.Green() + 60 && c.Green() == c.Blue()) {
      ++partial;
    }
  }
}

TEST(CircularGauge, PointerWidthByRadius) {
  ShownFrame frame;
  struct Case {
    int width;
    int full;
    int partial;
  } cases[] = {{201, 2, 0}, {400, 2, 0}, {402, 4, 2}};
  for (const Case& c : cases) {
    // Value 50 of 0..100 between -135 and 135 degrees points straight up.
    auto* gauge = new qvx::CircularGaugeControl(Dial(0, 100, 50), frame.get(), wxID_ANY, wxDefaultPosition,
                                                wxSize(c.width, c.width));
    const wxImage image = Render(wxSize(c.width, c.width), kGreen, [&](wxDC& dc) {
      gauge->Paint(dc, wxSize(c.width, c.width));
    });
    const int r = c.width / 2 - 1;
    int full = 0;
    int partial = 0;
    CountPointer(image, r / 2, full, partial);
    EXPECT_EQ(full, c.full) << c.width;
    EXPECT_EQ(partial, c.partial) << c.width;
    gauge->Destroy();
  }
}

TEST(CircularGauge, CircularStyleLeavesCornersRectangularPaintsThem) {
  ShownFrame frame;
  auto* gauge = new qvx::CircularGaugeControl(Dial(0, 100, 30), frame.get(), wxID_ANY, wxDefaultPosition,
                                              wxSize(200, 220));
  wxImage image = Render(wxSize(200, 220), kGreen, [&](wxDC& dc) { gauge->Paint(dc, wxSize(200, 220)); });
  for (const wxPoint& p : {wxPoint(0, 0), wxPoint(199, 0), wxPoint(0, 219), wxPoint(199, 219), wxPoint(5, 5),
                           wxPoint(100, 210)}) {
    EXPECT_TRUE(Same(PixelAt(image, p.x, p.y), kGreen)) << p.x << "," << p.y;
  }
  EXPECT_TRUE(Same(PixelAt(image, 50, 60), *wxWHITE));  // inside the disc

  qvx::PropertyMap rectangular = Dial(0, 100, 30);
  rectangular.SetLong(wxT("gauge style"), 1);
  gauge->SetProperties(rectangular);
  image = Render(wxSize(200, 220), kGreen, [&](wxDC& dc) { gauge->Paint(dc, wxSize(200, 220)); });
  EXPECT_TRUE(Same(PixelAt(image, 3, 3), *wxWHITE));
  EXPECT_TRUE(Same(PixelAt(image, 100, 215), *wxWHITE));
}

TEST(CircularGauge, PointerStopsTwoPercentBeyondTheScale) {
  ShownFrame frame;
  qvx::PropertyMap map = Dial(0, 100, -1000);
  map.SetDouble(wxT("start angle"), -90);
  map.SetDouble(wxT("end angle"), 90);
  auto* gauge = new qvx::CircularGaugeControl(map, frame.get(), wxID_ANY, wxDefaultPosition, wxSize(200, 200));
  const wxImage image = Render(wxSize(200, 200), kGreen, [&](wxDC& dc) { gauge->Paint(dc, wxSize(200, 200)); });
  const int r = 99;
  // -2 on the scale is 3.6 degrees below 9 o'clock.
  const double a = (-90 - 2 * 1.8) * M_PI / 180;
  const double d = 0.7 * r;
  const int x = static_cast<int>(std::lround(r + d * std::sin(a)));
  const int y = static_cast<int>(std::lround(r - d * std::cos(a)));
  EXPECT_EQ(PixelAt(image, x, y).Red(), 255);
  EXPECT_LT(PixelAt(image, x, y).Green(), 200);
  EXPECT_TRUE(Same(PixelAt(image, x, r - 2), *wxWHITE));  // the raw value would lie above
}

TEST(CircularGauge, DegenerateScalesEndAndDrawNoPointer) {
  ShownFrame frame;
  struct Case {
    const char* name;
    double start;
    double end;
    double increment;
    bool pointer;
  } cases[] = {{"increment tiny against the span", 0, 100, 1e-12, true},
               {"increment lost in the start value", 1e20, 2e20, 1, true},
               {"end not above start", 100, 100, 10, false},
               {"NaN end", 0, NAN, 10, false}};
  for (const Case& c : cases) {
    auto* gauge = new qvx::CircularGaugeControl(Dial(c.start, c.end, (c.start + c.end) / 2, c.increment),
                                                frame.get(), wxID_ANY, wxDefaultPosition, wxSize(120, 120));
    const wxImage image = Render(wxSize(120, 120), kGreen, [&](wxDC& dc) { gauge->Paint(dc, wxSize(120, 120)); });
    int full = 0;
    int partial = 0;
    CountPointer(image, 40, full, partial);
    EXPECT_EQ(full > 0, c.pointer) << c.name;
    gauge->Destroy();
  }
}

// Ticks the meter by hand until its timer stops (at most 1000 ticks).
int TicksUntilStill(qvx::CircularMeter* meter) {
  int ticks = 0;
  while (meter->IsMoving() && ticks < 1000) {
    meter->Tick();
    ++ticks;
  }
  return ticks;
}

TEST(CircularMeter, ScaleFromLimits) {
  ShownFrame frame;
  struct Case {
    double lo;
    double hi;
    double start;
    double end;
  } cases[] = {{0, 1450, 0, 1500}, {-50, 50, -50, 50}, {0, 0, 0, 0}, {NAN, 10, 0, 0}, {0, 100, 0, 100}, {0, 101, 0, 120},
               {-3, 0, -3, 0},     {0, 2.2, 0, 2.5}};
  for (const Case& c : cases) {
    qvx::PropertyMap map;
    map.SetDouble(wxT("limit_lo"), c.lo);
    map.SetDouble(wxT("limit_hi"), c.hi);
    auto* meter = new qvx::CircularMeter(map, frame.get(), wxDefaultPosition, wxSize(200, 200));
    EXPECT_DOUBLE_EQ(meter->GetProperties().GetDouble(wxT("start value"), -1), c.start) << c.lo << " " << c.hi;
    EXPECT_DOUBLE_EQ(meter->GetProperties().GetDouble(wxT("end value"), -1), c.end) << c.lo << " " << c.hi;
    if (c.end > c.start) {
      EXPECT_GT(meter->GetProperties().GetDouble(wxT("marker increment"), 0), 0);
    }
    meter->Destroy();
  }
}

TEST(CircularMeter, EasesTowardsTargetAndStops) {
  ShownFrame frame;
  qvx::PropertyMap map;
  map.SetDouble(wxT("limit_hi"), 100);
  auto* meter = new qvx::CircularMeter(map, frame.get(), wxDefaultPosition, wxSize(200, 200));
  meter->SetValue(100);
  EXPECT_DOUBLE_EQ(meter->GetProperties().GetDouble(wxT("display value"), 0), 100);
  EXPECT_DOUBLE_EQ(meter->GetCurrent(), 40);
  EXPECT_TRUE(meter->IsMoving());
  meter->Tick();
  EXPECT_DOUBLE_EQ(meter->GetCurrent(), 64);
  meter->Tick();
  EXPECT_NEAR(meter->GetCurrent(), 78.4, 1e-9);
  EXPECT_DOUBLE_EQ(meter->GetProperties().GetDouble(wxT("value"), 0), meter->GetCurrent());
  TicksUntilStill(meter);
  EXPECT_FALSE(meter->IsMoving());
  EXPECT_DOUBLE_EQ(meter->GetCurrent(), 100);

  // New properties keep the present value.
  meter->SetProperties(map);
  EXPECT_DOUBLE_EQ(meter->GetProperties().GetDouble(wxT("value"), 0), 100);
  EXPECT_DOUBLE_EQ(meter->GetProperties().GetDouble(wxT("end value"), 0), 100);
}

TEST(CircularMeter, ZeroAndNegativeTargetsStopTheTimer) {
  ShownFrame frame;
  qvx::PropertyMap map;
  map.SetDouble(wxT("limit_lo"), -100);
  map.SetDouble(wxT("limit_hi"), 100);
  auto* meter = new qvx::CircularMeter(map, frame.get(), wxDefaultPosition, wxSize(200, 200));
  for (const double target : {50.0, 0.0, -50.0, 0.0}) {
    meter->SetValue(target);
    EXPECT_LT(TicksUntilStill(meter), 100) << target;
    EXPECT_FALSE(meter->IsMoving()) << target;
    EXPECT_DOUBLE_EQ(meter->GetCurrent(), target);
  }
}

TEST(CircularMeter, TimerTicksMoveThePointer) {
  ShownFrame frame;
  qvx::PropertyMap map;
  map.SetDouble(wxT("limit_hi"), 100);
  auto* meter = new qvx::CircularMeter(map, frame.get(), wxDefaultPosition, wxSize(200, 200));
  meter->SetValue(100);
  // Beyond 64, where one tick takes it, only through the timer's ticks; the wait
  // allows for a loaded machine that runs the timer late.
  const wxLongLong until = wxGetLocalTimeMillis() + 10000;
  while (wxGetLocalTimeMillis() < until && meter->GetCurrent() <= 64) {
    graphtest::Pump();
    wxMilliSleep(10);
  }
  EXPECT_GT(meter->GetCurrent(), 64);
  EXPECT_STREQ(meter->GetClassInfo()->GetClassName(), L"CircularMeter");
  EXPECT_STREQ(meter->GetClassInfo()->GetBaseClassName1(), L"CircularGaugeControl");
}

}  // namespace

namespace {

// Near-black pixels of the image along a row or a column segment.
int DarkAlong(const wxImage& image, wxPoint from, wxPoint step, int count) {
  int dark = 0;
  for (int i = 0; i < count; ++i, from += step) {
    const wxColour c = PixelAt(image, from.x, from.y);
    if (c.Red() < 64 && c.Green() < 64 && c.Blue() < 64) ++dark;
  }
  return dark;
}

bool GreyIn(const wxImage& image, const wxRect& box) {
  for (int x = box.x; x < box.GetRight(); ++x) {
    for (int y = box.y; y < box.GetBottom(); ++y) {
      const wxColour c = PixelAt(image, x, y);
      if (c.Red() < 230 && c.Red() == c.Green() && c.Green() == c.Blue()) return true;
    }
  }
  return false;
}

TEST(CircularGauge, MarkerKindsWidthsAndNumbers) {
  ShownFrame frame;
  // 0..100 over -90..90 degrees in steps of 25: thick at 0 and 100 (9 and
  // 3 o'clock), medium at 50 (12 o'clock), thin between; numbers only where
  // the index is a multiple of 4.
  qvx::PropertyMap map = Dial(0, 100, NAN, 25);
  map.SetLong(wxT("gauge style"), 1);
  map.SetDouble(wxT("start angle"), -90);
  map.SetDouble(wxT("end angle"), 90);
  map.SetULong(wxT("thick marker factor"), 4);
  map.SetULong(wxT("medium marker factor"), 2);
  map.SetULong(wxT("scale text factor"), 4);
  struct Case {
    int width;
    int thick;
    int medium;
  } cases[] = {{400, 3, 2}, {402, 5, 3}};
  for (const Case& c : cases) {
    auto* gauge = new qvx::CircularGaugeControl(map, frame.get(), wxID_ANY, wxDefaultPosition, wxSize(c.width, c.width));
    const wxSize size(c.width, c.width);
    const wxImage image = Render(size, kGreen, [&](wxDC& dc) { gauge->Paint(dc, size); });
    const int r = c.width / 2 - 1;
    const int outer = static_cast<int>(std::floor(r - 0.9 * r + 0.5));
    EXPECT_EQ(DarkAlong(image, wxPoint(r - 10, outer + 3), wxPoint(1, 0), 21), c.medium) << c.width;
    EXPECT_EQ(DarkAlong(image, wxPoint(outer + 4, r - 10), wxPoint(0, 1), 21), c.thick) << c.width;
    // "0" stands inside the arc right of the 9 o'clock anchor; 50 has none.
    const int anchor = static_cast<int>(std::floor(r - 0.8 * r + 0.5));
    EXPECT_TRUE(GreyIn(image, wxRect(anchor, r - 12, 14, 24))) << c.width;
    EXPECT_FALSE(GreyIn(image, wxRect(r - 12, anchor, 24, 20))) << c.width;
    gauge->Destroy();
  }
}

}  // namespace

namespace {

// The label stands clear of the scale's numbers and of the value text and
// inside the dial, for long words of other languages too (in a smaller font
// where it must), at the cockpit's size and at twice that (the cockpit's own
// labels also at its smallest scale, 0.8, where two lines of the dial's font
// do not fit above the value, and German "Ausgangsfrequenz" even in the
// smallest font not between the numbers beside the hub), on a scale with its
// zero at the top and on one with its zero at the lower left; in the
// cockpit's font and markers.
TEST(CircularGauge, TheLabelMeetsNeitherAScaleNumberNorTheValue) {
  ShownFrame frame;
  struct Scale {
    double start;
    double end;
  };
  for (const Scale scale : {Scale{-50, 50}, Scale{0, 50}}) {
    for (const wxChar* label : {wxT("Ausgangsfrequenz"), wxT("Output frequency"), wxT("Ausgangsdrehzahl"),
                                wxT("Zwischenkreisspannung")}) {
      const bool cockpits = wxString(label) != wxT("Zwischenkreisspannung");
      for (const int width : {136, 170, 340}) {
        if (width == 136 && !cockpits) continue;
        SCOPED_TRACE(testing::Message() << scale.start << ".." << scale.end << " " << label << " " << width);
        qvx::PropertyMap map = Dial(scale.start, scale.end, 0, scale.start < 0 ? 2 : 1);
        map.SetString(wxT("label"), label);
        map.SetString(wxT("unit"), wxT("Hz"));
        map.SetULong(wxT("scale text factor"), scale.start < 0 ? 10 : 10);
        // The cockpit's markers: a thick one with its number at every fifth.
        map.SetULong(wxT("thick marker factor"), 5);
        map.SetULong(wxT("medium marker factor"), 0);
        map.SetULong(wxT("scale text precision"), 0);
        map.SetULong(wxT("show extra unit"), 1);
        const wxSize size(width, width);
        auto* gauge = new qvx::CircularGaugeControl(map, frame.get(), wxID_ANY, wxDefaultPosition, size);
        // The cockpit's font: bold, 1.2 times the page's in whole points, at
        // the page's scale (170 pixels at 1).
        wxFont font = gauge->GetFont();
        font.SetPointSize(static_cast<int>(font.GetPointSize() * 1.2 * width / 170.0 + 0.5));
        font.MakeBold();
        gauge->SetFont(font);
        Render(size, kGreen, [&](wxDC& dc) { gauge->Paint(dc, size); });
        ASSERT_FALSE(gauge->GetScaleNumberBoxes().empty());
        ASSERT_FALSE(gauge->GetLabelBoxes().empty());
        const int r = width / 2 - 1;
        const wxRect value = gauge->GetValueBox();
        ASSERT_FALSE(value.IsEmpty());
        for (const wxRect& line : gauge->GetLabelBoxes()) {
          EXPECT_LT(line.GetBottom(), value.y) << "line at " << line.x << "," << line.y << " " << line.width << "x"
                                               << line.height << ", value from " << value.y;
          for (const wxRect& number : gauge->GetScaleNumberBoxes()) {
            EXPECT_FALSE(line.Intersects(number)) << "line at " << line.x << "," << line.y << " " << line.width
                                                  << "x" << line.height << ", number at " << number.x << ","
                                                  << number.y;
          }
          for (const wxPoint corner : {line.GetTopLeft(), line.GetTopRight(), line.GetBottomLeft(),
                                       line.GetBottomRight()}) {
            EXPECT_LT(std::hypot(corner.x - r, corner.y - r), 0.9 * r) << "inside the markers";
          }
        }
        gauge->Destroy();
      }
    }
  }
}

}  // namespace
