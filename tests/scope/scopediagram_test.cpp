#include "scope/diagram/scopediagram.h"
#include "scope/scopetexts.h"

#include "diagramscenes.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

constexpr int64_t kBase = 133000000000000000LL;
constexpr int64_t kTicks = 10000000;
const wxColour kRed(255, 0, 0);
const wxColour kBlue(0, 0, 255);

struct Scope {
  explicit Scope(uint32_t rows = 2000) : raw(rows, 4, true), model(&raw) {
    model.SetInvalidID(33);
    model.SetDurationTolerance(0);
  }
  void UseChannel(uint32_t c, const wxColour& colour, const wxString& name) {
    model.SetChannelID(c, 0x1A0000 + c);
    qvx::ScopeChannelInfo info(name, wxS("V"), 1, colour, 1, 0);
    info.SetPerDiv(wxS("1 V/div"));
    model.SetChannelInfo(c, info);
  }
  // Samples every `step` seconds from 0 for `seconds`, values from f(t).
  template <class F>
  void Record(double seconds, double step, F f) {
    const int n = static_cast<int>(std::lround(seconds / step));
    for (int i = 0; i <= n; ++i) {
      const double t = i * step;
      model.AppendSampleAt(f(t), static_cast<uint64_t>(kBase + std::llround(t * kTicks)));
    }
    model.SetState(qvx::ScopeData::eScopePaused);
  }
  qv::ScopeRawData raw;
  qvx::ScopeData model;
};

// Renders into a bitmap of the given size and returns the pixels.
wxImage Render(scope::ScopeDiagram& diagram, qvx::ScopeData* model, int w, int h) {
  wxBitmap bitmap;
  diagram.Render(bitmap, wxSize(w, h), model);
  return bitmap.ConvertToImage();
}

// The same picture drawn wholly through a DC's line drawing.
wxImage DrawThroughDc(scope::ScopeDiagram& diagram, qvx::ScopeData* model, int w, int h) {
  wxBitmap bitmap(w, h, 24);
  {
    wxMemoryDC dc(bitmap);
    diagram.Draw(dc, wxRect(0, 0, w, h), model);
  }
  return bitmap.ConvertToImage();
}

wxColour At(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A pixel of that colour or of its blend with the background (lines may be
// drawn anti-aliased): nearer to it than to white, and not grey.
bool IsTint(const wxColour& pixel, const wxColour& colour) {
  if (pixel == colour) return true;
  if (pixel.Red() == pixel.Green() && pixel.Green() == pixel.Blue()) return false;
  auto distance = [](const wxColour& a, const wxColour& b) {
    return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue());
  };
  return distance(pixel, colour) < distance(pixel, *wxWHITE);
}

// Pixels of one colour (or its tint) inside a rectangle.
int Count(const wxImage& image, const wxRect& r, const wxColour& colour) {
  int n = 0;
  for (int y = r.y; y <= r.GetBottom(); ++y) {
    for (int x = r.x; x <= r.GetRight(); ++x) n += IsTint(At(image, x, y), colour);
  }
  return n;
}

// Rows of a rectangle with at least one pixel of that colour.
int Rows(const wxImage& image, const wxRect& r, const wxColour& colour) {
  int n = 0;
  for (int y = r.y; y <= r.GetBottom(); ++y) n += Count(image, wxRect(r.x, y, r.width, 1), colour) > 0;
  return n;
}

bool IsDark(const wxColour& c) { return c.Red() < 64 && c.Green() < 64 && c.Blue() < 64; }

TEST(ScopeDiagram, TooSmallOrNoModelShowsOnlyTheBackground) {
  Scope s;
  s.UseChannel(0, kRed, wxS("dc_voltage"));
  s.Record(1, 0.01, [](double) { return std::vector<double>{0}; });
  scope::ScopeDiagram diagram(scopetext::internal);
  for (const wxSize& size : {wxSize(199, 400), wxSize(400, 199)}) {
    const wxImage image = Render(diagram, &s.model, size.x, size.y);
    EXPECT_TRUE(IsDark(At(image, 0, size.y / 2)));
    EXPECT_TRUE(IsDark(At(image, size.x - 1, size.y / 2)));
    const wxRect inside(1, 1, size.x - 2, size.y - 2);
    EXPECT_EQ(Count(image, inside, *wxWHITE), inside.width * inside.height);
  }
  const wxImage image = Render(diagram, nullptr, 400, 400);
  EXPECT_EQ(Count(image, wxRect(1, 1, 398, 398), *wxWHITE), 398 * 398);
}

TEST(ScopeDiagram, ACurveLiesOnItsValuesAndAHiddenChannelLeavesNoTrace) {
  Scope s;
  s.UseChannel(0, kRed, wxS("dc_voltage"));
  s.UseChannel(1, kBlue, wxS("motor_current"));
  s.model.SetPosition(1, 20);  // zero line far above the plot
  s.Record(1, 0.001, [](double t) { return std::vector<double>{t < 0.5 ? 0.0 : 2.5, 0.0}; });
  scope::ScopeDiagram diagram(scopetext::internal);
  wxImage image = Render(diagram, &s.model, 600, 400);
  const wxRect plot = diagram.GetPlotArea();
  const int zero = plot.y + s.model.ValueToY(0, 0);
  const int high = plot.y + s.model.ValueToY(0, 2.5);
  EXPECT_TRUE(IsTint(At(image, plot.x + plot.width / 4, zero), kRed));
  EXPECT_TRUE(IsTint(At(image, plot.x + plot.width * 3 / 4, high), kRed));
  // The step at 0.5 s is one unbroken vertical run at its column.
  const int step = plot.x + s.model.TimeToX(0.5);
  EXPECT_EQ(Rows(image, wxRect(step - 1, high, 3, zero - high + 1), kRed), zero - high + 1);
  EXPECT_EQ(Count(image, wxRect(plot.x, plot.y, plot.width, high - plot.y - 2), kRed), 0);
  // Ground symbol of channel 0 in the strip, none of channel 1 (zero line outside).
  EXPECT_GT(Count(image, diagram.GetGroundStrip(), kRed), 5);
  EXPECT_EQ(Count(image, diagram.GetGroundStrip(), kBlue), 0);
  EXPECT_EQ(Count(image, plot, kBlue), 0);  // its values lie above the top edge
  // Labels and edge values.
  EXPECT_EQ(diagram.GetRecordsInUse(), 2u);
  EXPECT_EQ(diagram.GetLabel(0), wxS("dc_voltage: 1 V/div"));
  EXPECT_EQ(diagram.GetTopText(0), wxS("5.0 V"));
  EXPECT_EQ(diagram.GetBottomText(0), wxS("-5.0 V"));
  EXPECT_GT(Count(image, diagram.GetLabelCell(0), kRed), 10);

  // Through a DC the curve lies on the same pixels.
  const wxImage drawn = DrawThroughDc(diagram, &s.model, 600, 400);
  EXPECT_EQ(Rows(drawn, wxRect(step - 1, high, 3, zero - high + 1), kRed), zero - high + 1);
  EXPECT_TRUE(IsTint(At(drawn, plot.x + plot.width / 4, zero), kRed));

  s.model.SetChannelVisible(0, false);
  image = Render(diagram, &s.model, 600, 400);
  EXPECT_EQ(Count(image, wxRect(0, 0, 600, 400), kRed), 0);
  EXPECT_EQ(diagram.GetRecordsInUse(), 2u);  // the hidden channel keeps its cell
}

TEST(ScopeDiagram, RangeBarTimeTextsAndStampLine) {
  Scope s;
  s.UseChannel(0, kRed, wxS("dc_voltage"));
  s.Record(2, 0.01, [](double) { return std::vector<double>{1}; });
  scope::ScopeDiagram diagram(scopetext::internal);
  s.model.SetDuration(0);  // all of it in view
  wxImage image = Render(diagram, &s.model, 600, 400);
  const wxRect bar = diagram.GetRangeBar();
  EXPECT_EQ(bar.width, diagram.GetPlotArea().width - 2 * (diagram.GetPlotArea().width * 25 / 100));
  const wxRect inner(bar.x + 1, bar.y + 1, bar.width - 2, bar.height - 2);
  for (int x : {inner.x + 1, inner.x + inner.width / 2, inner.GetRight() - 1}) {
    EXPECT_EQ(At(image, x, bar.y + 4), wxColour(192, 192, 192)) << x;
  }
  // Half of a 2 s recording in view: the left half filled.
  s.model.SetDuration(2);
  image = Render(diagram, &s.model, 600, 400);
  EXPECT_EQ(At(image, bar.x + bar.width / 4, bar.y + 4), wxColour(192, 192, 192));
  EXPECT_EQ(At(image, bar.x + bar.width * 3 / 4, bar.y + 4), *wxWHITE);

  struct Case {
    double timePerDiv;
    int decimals;
  };
  for (const Case& c : {Case{0.02, 2}, Case{0.1, 1}, Case{5, 0}, Case{0, 0}}) {
    s.model.SetTimePerDiv(c.timePerDiv);
    Render(diagram, &s.model, 600, 400);
    EXPECT_EQ(diagram.GetTimeDecimals(), c.decimals) << c.timePerDiv;
  }
  s.model.SetTimePerDiv(0.1);
  s.model.SetTimeOffset(-2);
  Render(diagram, &s.model, 600, 400);
  EXPECT_EQ(diagram.GetLeftTimeText(), wxS("0.2 s"));
  EXPECT_EQ(diagram.GetRightTimeText(), wxS("1.2 s"));
  EXPECT_TRUE(diagram.GetStampText().EndsWith(wxS("    ")));
  s.model.SetComment(wxS("run 3"));
  Render(diagram, &s.model, 600, 400);
  EXPECT_TRUE(diagram.GetStampText().EndsWith(wxS("    run 3")));
  s.model.Clear();
  Render(diagram, &s.model, 600, 400);
  EXPECT_EQ(diagram.GetStampText(), wxS("run 3"));
}

TEST(ScopeDiagram, FourRecordsAtMostAndTheToolTipListsEveryUsedChannel) {
  qv::ScopeRawData raw(100, 5, true);
  qvx::ScopeData model(&raw);
  for (uint32_t c = 0; c < 5; ++c) {
    model.SetChannelID(c, 10 + c);
    model.SetChannelInfo(c, qvx::ScopeChannelInfo(wxString::Format(wxS("s%u"), c), wxS("A"), 2, kRed, 1, 0));
  }
  model.SetChannelVisible(1, false);
  for (int i = 0; i <= 10; ++i) {
    model.AppendSampleAt({1, 2, 3, 4, 5}, static_cast<uint64_t>(kBase + i * kTicks / 10));
  }
  model.SetState(qvx::ScopeData::eScopePaused);
  scope::ScopeDiagram diagram(scopetext::internal);
  Render(diagram, &model, 600, 400);
  EXPECT_EQ(diagram.GetRecordsInUse(), 4u);
  const wxRect plot = diagram.GetPlotArea();
  const wxString tip = diagram.ValuesTextAt(wxPoint(plot.x + model.TimeToX(0.5), plot.y + 5), model);
  EXPECT_EQ(tip, wxS("Time = 0.5000 s\ns0 = 1.00 A\ns1 = 2.00 A\ns2 = 3.00 A\ns3 = 4.00 A\ns4 = 5.00 A"));
  // Right of the last sample inside the plot: the time alone; outside: nothing.
  model.SetTimeOffset(0);
  model.SetTimePerDiv(1);
  Render(diagram, &model, 600, 400);
  EXPECT_TRUE(diagram.ValuesTextAt(wxPoint(plot.GetRight() - 1, plot.y + 5), model).StartsWith(wxS("Time = 9.")));
  EXPECT_EQ(diagram.ValuesTextAt(wxPoint(2, 2), model), wxString());
}

TEST(ScopeDiagram, AFullStoreDrawsItsWholeRangePerColumn) {
  Scope s(393216);
  s.UseChannel(0, kRed, wxS("sine"));
  s.model.SetTimePerDiv(0.39321);
  // 2000 periods of a sine in 3.93 s: every column spans the full swing.
  s.Record(3.93215, 0.00001, [](double t) { return std::vector<double>{4 * std::sin(2 * M_PI * 508.6 * t)}; });
  ASSERT_EQ(s.model.GetNoOfSamples(), 393216u);
  scope::ScopeDiagram diagram(scopetext::internal);
  const wxImage image = Render(diagram, &s.model, 1000, 600);
  const wxRect plot = diagram.GetPlotArea();
  const int top = plot.y + s.model.ValueToY(0, 3.9);
  const int bottom = plot.y + s.model.ValueToY(0, -3.9);
  for (int x : {plot.x + 5, plot.x + plot.width / 2, plot.GetRight() - 5}) {
    EXPECT_EQ(Rows(image, wxRect(x - 1, top, 3, bottom - top + 1), kRed), bottom - top + 1) << x;
  }
}

// The pictures of every scene agree pixel for pixel with those the earlier
// drawing (every sample mapped and folded into its column) made, but for the
// recording's local date and time, which depends on the time zone.
TEST(ScopeDiagram, EveryScenePaintsThePixelsTheSampleBySampleDrawingPainted) {
  wxInitAllImageHandlers();
  for (const diagramscenes::Scene& scene : diagramscenes::Scenes()) {
    SCOPED_TRACE(scene.name);
    wxImage expected;
    wxLogNull quiet;  // a missing file fails the test, not the program's end with a log window
    ASSERT_TRUE(expected.LoadFile(wxString(QV_SOURCE_ROOT "/tests/scope/diagrams/") + scene.name + ".png",
                                  wxBITMAP_TYPE_PNG));
    scope::ScopeDiagram diagram(scopetext::internal);
    wxBitmap bitmap;
    scene.render(diagram, bitmap);
    const wxImage image = bitmap.ConvertToImage();
    ASSERT_EQ(image.GetSize(), expected.GetSize());
    const wxRect stamp = diagram.GetCommentLine();
    int differing = 0;
    wxPoint firstDifference(-1, -1);
    for (int y = 0; y < image.GetHeight(); ++y) {
      for (int x = 0; x < image.GetWidth(); ++x) {
        if (stamp.Contains(x, y) || At(image, x, y) == At(expected, x, y)) continue;
        if (differing++ == 0) firstDifference = wxPoint(x, y);
      }
    }
    EXPECT_EQ(differing, 0) << "first at " << firstDifference.x << ", " << firstDifference.y;
  }
}

// A diagram that keeps its frame between renders shows after every change
// what a diagram drawing its first picture shows.
TEST(ScopeDiagram, AKeptFrameFollowsEveryChangeOfWhatItShows) {
  Scope s;
  s.UseChannel(0, kRed, wxS("dc_voltage"));
  s.UseChannel(1, kBlue, wxS("motor_current"));
  s.Record(1, 0.001, [](double t) { return std::vector<double>{std::sin(t * 20), std::cos(t * 7)}; });
  scope::ScopeDiagram kept(scopetext::internal);
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"nothing", [] {}},
      {"comment", [&] { s.model.SetComment(wxS("after the repair")); }},
      {"position", [&] { s.model.SetPosition(1, 2.5); }},
      {"scale", [&] { s.model.SetScale(0, 0.2); }},
      {"hidden", [&] { s.model.SetChannelVisible(1, false); }},
      {"time offset", [&] { s.model.SetTimeOffset(1.5); }},
      {"time per division", [&] { s.model.SetTimePerDiv(0.05); }},
      {"label", [&] {
         qvx::ScopeChannelInfo info = s.model.GetChannelInfo(0);
         info.SetPerDiv(wxS("200 mV/div"));
         s.model.SetChannelInfo(0, info);
       }},
      {"colour", [&] { kept.SetColour(scope::ScopeDiagram::kGrid, wxColour(0, 128, 128)); }},
      {"rows", [&] {
         s.model.AppendSampleAt({3, 3}, static_cast<uint64_t>(kBase + kTicks + kTicks / 100));
       }},
  };
  for (const wxSize& size : {wxSize(600, 400), wxSize(640, 420)}) {
    for (const auto& change : changes) {
      change.second();
      scope::ScopeDiagram fresh(scopetext::internal);
      fresh.SetColour(scope::ScopeDiagram::kGrid, kept.GetColour(scope::ScopeDiagram::kGrid));
      const wxImage a = Render(kept, &s.model, size.x, size.y);
      const wxImage b = Render(fresh, &s.model, size.x, size.y);
      EXPECT_EQ(0, std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(size.x) * size.y * 3)) << change.first;
    }
  }
  EXPECT_EQ(Count(Render(kept, nullptr, 600, 400), wxRect(1, 1, 598, 398), *wxWHITE), 598 * 398);
}

}  // namespace

