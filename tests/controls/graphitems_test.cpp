// The time graph, the two x/y graphs, the timer and the tool item in a real
// frame on a file document: capacities and periods from the page, samples
// in batches ended by the synchronisation id on a fake clock, means and
// their dashed lines (pixels in a memory DC), formulas over parameters, the
// count-down of the timer and what it writes, and the tool's hover, tip and
// guarded click.

#include <gtest/gtest.h>

#include <cmath>

#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/tglbtn.h>

#include "controls/items/controlitemfactory.h"
#include "controls/graphs/controlitemtimegraph.h"
#include "controls/items/controlitemtimer.h"
#include "controls/items/controlitemtool.h"
#include "support/wholewindow.h"
#include "controls/graphs/controlitemxygraph.h"
#include "controls/graphs/controlitemxytimegraph.h"
#include "controls/values/valueitemparts.h"
#include "controlstestsupport.h"
#include "widgets/values/textwithunit.h"
#include "widgets/windows/tipwindow.h"
#include "widgets/graphs/xygraph.h"

namespace {

namespace key = ControlItemKeys;
namespace pkey = ctltest::pkey;
using ctltest::Pump;
using ctltest::PumpUntil;
using qv::TypedValue;

// The fixture replaces the items' clock by its own number, so positions on a time axis come out
// exact without waiting. Real timers and the event loop still run in real time, and the tests that
// depend on them pump until the result is there.
class GraphItems : public ctltest::ItemTest {
 protected:
  GraphItems() {
    RegisterControlItems();
    // The lambda refers to this fixture, so it must not outlive it: the destructor puts an empty
    // ItemClock in its place.
    SetItemClock([this] { return now; });
  }
  ~GraphItems() override { SetItemClock(ItemClock()); }

  // Builds an item from text attributes, as a page gives them. The 300 x 200 size is set first, so
  // a width or height in the texts replaces it. The cast gives null when the factory returned
  // nothing or another class, so callers test the pointer before using it.
  template <class T>
  T* Create(const wxString& type, std::initializer_list<std::pair<const wxChar*, const wxChar*>> texts,
            InverterDocument* document) {
    qvx::PropertyMap a;
    a.SetString(key::kWidth, wxT("300"));
    a.SetString(key::kHeight, wxT("200"));
    for (const auto& t : texts) a.SetString(t.first, t.second);
    return dynamic_cast<T*>(ControlItemFactory::Create(type, a, document, panel, -1, wxPoint(0, 0), wxDefaultSize, 0,
                                                       wxT("ControlItem")));
  }
  // Ends a batch: the graphs sample when this id is announced, not when a value changes. A test
  // therefore changes its values first and calls this afterwards; the pump lets posted work run.
  void Sync() {
    doc->NotifyParameterChanged(ControlItemTimeGraph::kSyncId);
    Pump();
  }
  // In milliseconds, moved by the tests alone: 3000 more is a tenth of a 30 s span.
  int64_t now = 1000000;
};

// Capacity is the span divided by the sampling period. Without an idTime parameter the span is 30
// s: 2 s gives 15 points, a rate of 0 is raised to 10 ms and gives 3000, and 0.5 s over the 10 s
// of 0x20040 gives 20.
TEST_F(GraphItems, TimeGraphCapacityAndPeriodFollowThePage) {
  Make(0x20040, {{&pkey::kValue, TypedValue(10.0)}});
  const struct {
    const char* name;
    std::initializer_list<std::pair<const wxChar*, const wxChar*>> texts;
    uint32_t capacity;
    int interval;  // 0: no own timer
  } cases[] = {
      {"defaults, no own timer", {}, 600, 0},
      {"own timer at 50 ms", {{wxT("samplingRate"), wxT("0.05")}}, 600, 50},
      {"0.5 s over a 10 s span", {{wxT("samplingRate"), wxT("0.5")}, {wxT("idTime"), wxT("0x20040")}}, 20, 500},
      {"2 s", {{wxT("samplingRate"), wxT("2")}}, 15, 2000},
      {"below 10 ms is raised", {{wxT("samplingRate"), wxT("0")}}, 3000, 10},
      {"a huge span is bounded", {{wxT("samplingRate"), wxT("0.01")}, {wxT("idTime"), wxT("0x20041")}}, 3000, 10},
  };
  // 0x20041 does not exist yet while the table runs, so its last row falls back to the 30 s span:
  // 30 / 0.01 = 3000 points. Without a control parameter each graph starts paused, even where its
  // own timer already runs.
  for (const auto& c : cases) {
    auto* graph = Create<ControlItemTimeGraph>(wxT("TimeGraph"), c.texts, doc.get());
    ASSERT_TRUE(graph && graph->IsCreated()) << c.name;
    EXPECT_EQ(graph->GetCapacity(), c.capacity) << c.name;
    EXPECT_EQ(graph->IsTimerRunning(), c.interval != 0) << c.name;
    if (c.interval != 0) {
      EXPECT_EQ(graph->GetTimerInterval(), c.interval) << c.name;
    }
    EXPECT_TRUE(graph->IsPaused()) << c.name;
    graph->Destroy();
  }
  // With the parameter in place, 1e9 s at 0.01 s would ask for 1e11 points, more than a 32-bit
  // count can hold; the capacity stops at kMaxPoints.
  Make(0x20041, {{&pkey::kValue, TypedValue(1e9)}});
  auto* huge = Create<ControlItemTimeGraph>(wxT("TimeGraph"),
                                            {{wxT("samplingRate"), wxT("0.01")}, {wxT("idTime"), wxT("0x20041")}},
                                            doc.get());
  EXPECT_EQ(huge->GetCapacity(), GraphItemBase::kMaxPoints);
  // A failed item is still returned as an object. IsCreated and the error text carry the failure,
  // so a null check alone is not enough.
  auto* none = Create<ControlItemTimeGraph>(wxT("TimeGraph"), {}, nullptr);
  ASSERT_NE(none, nullptr);
  EXPECT_FALSE(none->IsCreated());
  EXPECT_EQ(none->GetErrorText(), wxT("E1007 No document for control item!"));
}

// 0x60049 is the sampled curve, 0x10200 receives its mean and 0x20050 runs or pauses the graph.
// 0x20051 is named for the span but is not in the document, so the span is 30 s.
TEST_F(GraphItems, TimeGraphSamplesOnEachBatchAndStoresTheMeanOnThePC) {
  Make(0x60049, {{&pkey::kValue, TypedValue(10.0)}, {&pkey::kScaleLo, TypedValue(0.0)},
                 {&pkey::kScaleHi, TypedValue(50.0)}});
  Make(0x10200, {{&pkey::kValue, TypedValue(0.0)}, {&pkey::kPwlWr, TypedValue(0)}});
  Make(0x20050, {{&pkey::kValue, TypedValue(true)}});
  auto* graph = Create<ControlItemTimeGraph>(
      wxT("TimeGraph"),
      {{wxT("id1"), wxT("0x60049")}, {wxT("idmean1"), wxT("0x10200")}, {wxT("idControl"), wxT("0x20050")},
       {wxT("idTime"), wxT("0x20051")}},
      doc.get());
  ASSERT_TRUE(graph && graph->IsCreated());
  EXPECT_FALSE(graph->IsPaused()) << "the control parameter runs it";
  EXPECT_FALSE(graph->IsTimerRunning());
  const qvx::XYGraphCurve* curve = graph->GetMeanGraph()->GetCurve(0);
  // Three batches within the first span, then one 45 s later.
  for (double value : {10.0, 20.0, 30.0}) {
    // The samples fall at 0, 3 and 6 s, that is x = 0, 0.1 and 0.2, and their mean is (10 + 20 +
    // 30) / 3 = 20. The clock moves after each batch and so stands at 9 s when the loop ends.
    Change(0x60049, pkey::kValue, TypedValue(value));
    Sync();
    now += 3000;
  }
  ASSERT_EQ(curve->pairs.Count(), 3u);
  EXPECT_DOUBLE_EQ(curve->pairs.GetX(1, -1), 0.1) << "3 s of a 30 s span";
  EXPECT_DOUBLE_EQ(curve->yMax, 50.0);
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x10200, pkey::kValue, -1), 20.0);
  EXPECT_EQ(graph->GetWindowStart(), 0u);
  now += 36000;  // x = 1.5: the window holds only the newest point
  Change(0x60049, pkey::kValue, TypedValue(40.0));
  Sync();
  // 9 s + 36 s = 45 s, and 45 / 30 = 1.5. The window is one span wide, from 0.5 to 1.5, so the
  // points at 0, 0.1 and 0.2 lie before it: index 3 is its first point, and the mean is that of 40
  // alone.
  EXPECT_EQ(graph->GetWindowStart(), 3u);
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x10200, pkey::kValue, -1), 40.0);
  EXPECT_DOUBLE_EQ(curve->xMin, 0.5);

  // The mean line: dashed, in the curve's colour, at the mean's height.
  wxBitmap bitmap(300, 200);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxRect plot = graph->GetMeanGraph()->Draw(dc, wxSize(300, 200));
    // The plot's bottom row stands for 0 and its full height for 50, so the mean of 40 lies four
    // fifths of the height above the bottom. In a plot 100 rows high that is 80 rows up.
    const int y = plot.GetTop() + plot.GetHeight() - 1 - static_cast<int>(40.0 * plot.GetHeight() / 50.0);
    // The bitmap has to leave the DC before it is converted to an image.
    dc.SelectObject(wxNullBitmap);
    wxImage image = bitmap.ConvertToImage();
    int red = 0;
    // The scan covers the plot's width less 22 columns. A solid line would make all of them red,
    // which is more than the limit of the width less 25 allows; a line that is missing fails the
    // lower limit of a quarter.
    for (int x = plot.GetLeft() + 1; x < plot.GetRight() - 20; ++x) {
      if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0) ++red;
    }
    EXPECT_GT(red, plot.GetWidth() / 4) << "the line is drawn";
    EXPECT_LT(red, plot.GetWidth() - 25) << "and dashed";
  }

  // The control parameter pauses it: nothing is sampled then.
  Change(0x20050, pkey::kValue, TypedValue(false));
  EXPECT_TRUE(graph->IsPaused());
  const uint32_t held = curve->pairs.Count();
  Sync();
  EXPECT_EQ(curve->pairs.Count(), held);
  // Resuming through it empties the curves and starts the axis again.
  Change(0x20050, pkey::kValue, TypedValue(true));
  // The test sends no Sync of its own after resuming, yet one point is there. It lies at x = 0, so
  // the time axis has a new origin.
  EXPECT_EQ(curve->pairs.Count(), 1u);
  EXPECT_DOUBLE_EQ(curve->pairs.GetX(0, -1), 0.0);
}

TEST_F(GraphItems, TimeGraphMenuResumesOnTheOldAxisAndSlowRatesReadLater) {
  Make(0x60049, {{&pkey::kValue, TypedValue(5.0)}});
  auto* graph = Create<ControlItemTimeGraph>(wxT("TimeGraph"), {{wxT("id1"), wxT("0x60049")}}, doc.get());
  ASSERT_TRUE(graph && graph->IsCreated());
  const qvx::XYGraphCurve* curve = graph->GetMeanGraph()->GetCurve(0);
  Sync();
  EXPECT_EQ(curve->pairs.Count(), 0u) << "paused until the first Pause click";
  // This graph has no control parameter, so its pause state changes through TogglePause alone. The
  // first call starts it, and the Sync after it puts a point at x = 0 that the later resume has to
  // remove.
  graph->TogglePause();
  Sync();
  now += 6000;
  // Pause and resume, 6 s after the start. The curve is emptied but the origin stays, so the next
  // sample lies at 6 / 30 = 0.2. A resume through the control parameter differs: it starts again
  // at 0.
  graph->TogglePause();
  graph->TogglePause();
  Sync();
  ASSERT_EQ(curve->pairs.Count(), 1u) << "resuming emptied the curve";
  EXPECT_DOUBLE_EQ(curve->pairs.GetX(0, -1), 0.2) << "the time goes on from the old start";

  // At a rate of 2 s the batch starts a wait instead of a sample. That wait is a real timer which
  // the fake clock does not drive, so the test has to keep the event loop running until the point
  // arrives.
  auto* slow = Create<ControlItemTimeGraph>(wxT("TimeGraph"),
                                            {{wxT("id1"), wxT("0x60049")}, {wxT("samplingRate"), wxT("2")}}, doc.get());
  slow->TogglePause();
  Sync();
  const qvx::XYGraphCurve* slowCurve = slow->GetMeanGraph()->GetCurve(0);
  EXPECT_EQ(slowCurve->pairs.Count(), 0u) << "the sample waits, on a timer";
  EXPECT_TRUE(PumpUntil([&] { return slowCurve->pairs.Count() == 1; }, 5));
}

TEST_F(GraphItems, FormulaGraphComputesItsCurvesFromParameters) {
  Make(0x20005, {{&pkey::kValue, TypedValue(4.0)}});
  // A formula is a postfix program with "|" between its steps: "pushreg 0" pushes x, "pushvar" a
  // parameter's value, and "*" multiplies the two. Five samples over 0 to 1 lie 0.25 apart, so
  // formula2 gives 0.25 i x 4 = i.
  auto* diagonal = Create<ControlItemXYGraph>(
      wxT("XYGraph"),
      {{wxT("samples"), wxT("5")}, {wxT("formula1"), wxT("pushreg 0")},
       {wxT("formula2"), wxT("pushreg 0|pushvar 0x20005|*")}, {wxT("formula3"), wxT("pushvar 0x20999")},
       {wxT("ymax"), wxT("parameter:0x20005")}},
      doc.get());
  ASSERT_TRUE(diagonal && diagonal->IsCreated());
  const qvx::XYGraphControl* graph = diagonal->GetGraph();
  ASSERT_EQ(graph->GetCurve(0)->pairs.Count(), 5u);
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(graph->GetCurve(0)->pairs.GetX(i, -1), i * 0.25);
    EXPECT_DOUBLE_EQ(graph->GetCurve(0)->pairs.GetY(i, -1), i * 0.25);
    EXPECT_DOUBLE_EQ(graph->GetCurve(1)->pairs.GetY(i, -1), i * 1.0);
  }
  EXPECT_DOUBLE_EQ(graph->GetCurve(2)->pairs.GetY(2, -1), 0.0) << "a missing parameter counts 0";
  EXPECT_EQ(graph->GetCurve(3)->pairs.Count(), 0u) << "no formula, no curve";
  EXPECT_DOUBLE_EQ(graph->GetCurve(0)->yMax, 4.0);
  // A change of a parameter a formula reads computes again.
  Change(0x20005, pkey::kValue, TypedValue(2.0));
  // At the last sample x is 1, so the product is now 1 x 2 = 2. The axis limit was tied to the
  // same parameter and follows it from 4 to 2.
  EXPECT_DOUBLE_EQ(graph->GetCurve(1)->pairs.GetY(4, -1), 2.0);
  EXPECT_DOUBLE_EQ(graph->GetCurve(0)->yMax, 2.0);

  // The smallest useful case: two samples are just the two ends of the axis, -1 and 1. The step is
  // the range divided by the samples less one.
  auto* two = Create<ControlItemXYGraph>(
      wxT("XYGraph"), {{wxT("samples"), wxT("2")}, {wxT("xmin"), wxT("-1")}, {wxT("formula1"), wxT("pushreg 0")}},
      doc.get());
  ASSERT_EQ(two->GetGraph()->GetCurve(0)->pairs.Count(), 2u);
  EXPECT_DOUBLE_EQ(two->GetGraph()->GetCurve(0)->pairs.GetX(1, 0), 1.0);
  // Two ways to fail with one message: "zz" is no number, while 0x20006 is a well-formed id that
  // the document does not hold.
  for (const wxChar* bad : {wxT("parameter:zz"), wxT("parameter:0x20006")}) {
    auto* refused = Create<ControlItemXYGraph>(wxT("XYGraph"), {{wxT("ymax"), bad}}, doc.get());
    ASSERT_NE(refused, nullptr);
    EXPECT_FALSE(refused->IsCreated());
    EXPECT_EQ(refused->GetErrorText(),
              wxString(wxT("E1006 Control 'XYGraph' has invalid value for attribute 'ymax': '")) + bad + wxT("'!"));
  }
}

// The id after "parameter:" in "ymax" is a whole number from its first
// character on: no blank, no sign (a minus wrapped a huge number round to a
// small id), at most 32 bits.
TEST(XYGraphParameterId, ReadsAWholeNumberInCNotation) {
  // The first three rows spell one id: hex 0x20005, decimal 131077 and octal 0400005, which is 4 x
  // 32768 + 5. The limit runs between 4294967295, the largest 32-bit number, and 4294967296.
  // -18446744073709551615 would wrap to 1 in unsigned 64-bit arithmetic, and "0x" is a prefix
  // without a digit.
  const struct {
    const char* text;
    bool ok;
    uint32_t id;
  } cases[] = {
      {"0x20005", true, 0x20005},        {"131077", true, 0x20005},       {"0400005", true, 0x20005},
      {"4294967295", true, 0xFFFFFFFF}, {"4294967296", false, 0},        {"-18446744073709551615", false, 0},
      {"-1", false, 0},                 {"+5", false, 0},                {" 5", false, 0},
      {"5 ", false, 0},                 {"", false, 0},                  {"0x", false, 0},
  };
  for (const auto& c : cases) {
    uint32_t id = 0;
    EXPECT_EQ(ParseParameterId(wxString::FromUTF8(c.text), &id), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(id, c.id) << c.text;
    }
  }
}

TEST_F(GraphItems, SampledXYGraphNeedsARateAndPausesOnItsMenu) {
  // The rate becomes whole milliseconds by cutting off the rest: 0.0999 s gives 99. 0.0005 s gives
  // 0 and is refused with the same message as a missing rate, whereas 0.001 s gives 1 and is
  // raised to 10.
  const struct {
    const wxChar* rate;
    bool created;
    int interval;
  } rates[] = {{wxT("0.0005"), false, 0}, {wxT("0.001"), true, 10}, {wxT("0.0999"), true, 99}, {nullptr, false, 0}};
  for (const auto& r : rates) {
    auto* item = r.rate ? Create<ControlItemXYTimeGraph>(wxT("XYTimeGraph"), {{wxT("samplingRate"), r.rate}}, doc.get())
                        : Create<ControlItemXYTimeGraph>(wxT("XYTimeGraph"), {}, doc.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->IsCreated(), r.created) << (r.rate ? r.rate : wxT("none"));
    if (r.created) {
      EXPECT_EQ(item->GetTimerInterval(), r.interval);
    } else {
      EXPECT_EQ(item->GetErrorText(), wxT("E1009 Missing mandatory attribute 'samplingRate'!"));
    }
    item->Destroy();
  }
  Make(0x60049, {{&pkey::kValue, TypedValue(20.0)}});
  Make(0x6004B, {{&pkey::kValue, TypedValue(3.0)}});
  // A rate of 100 s keeps the item's own timer out of the test, so the points come from the
  // explicit Sample calls. Pair 3 is given ids as well, to show that it stays empty all the same.
  auto* item = Create<ControlItemXYTimeGraph>(
      wxT("XYTimeGraph"),
      {{wxT("samplingRate"), wxT("100")}, {wxT("samples"), wxT("2")}, {wxT("x1id"), wxT("0x60049")},
       {wxT("y1id"), wxT("0x6004B")}, {wxT("x3id"), wxT("0x60049")}, {wxT("y3id"), wxT("0x6004B")}},
      doc.get());
  ASSERT_TRUE(item && item->IsCreated());
  const qvx::XYGraphCurve* curve = item->GetGraph()->GetCurve(0);
  for (int i = 0; i < 3; ++i) {
    // A sample reaches the curve through the event loop, so its count is awaited. The curve holds
    // two points, the value of "samples": after the third call the count is still 2.
    item->Sample();
    ASSERT_TRUE(PumpUntil([&] { return curve->pairs.Count() == static_cast<uint32_t>(std::min(i + 1, 2)); }, 5));
  }
  EXPECT_DOUBLE_EQ(curve->pairs.GetX(0, -1), 20.0);
  EXPECT_DOUBLE_EQ(curve->pairs.GetY(0, -1), 3.0);
  EXPECT_EQ(item->GetGraph()->GetCurve(2)->pairs.Count(), 0u) << "pairs 3 and 4 get no points";
  item->TogglePause();
  item->Sample();
  // Nothing can be awaited when the point must not come, so the loop runs for a fixed time before
  // the count is read.
  Pump(200);
  EXPECT_EQ(curve->pairs.Count(), 2u) << "pausing keeps the points";
  item->TogglePause();
  EXPECT_EQ(curve->pairs.Count(), 0u) << "resuming clears them";
}

// 0x20060 holds the duration, 0x20061 is the parameter the timer switches on and off. The recorder
// counts what is written to it, so that a write at creation would show.
TEST_F(GraphItems, TimerCountsDownAndSwitchesItsListener) {
  Make(0x20060, {{&pkey::kValue, TypedValue(3.0)}, {&pkey::kLabel, TypedValue(L"Run time")},
                 {&pkey::kPwlWr, TypedValue(0)}});
  Make(0x20061, {{&pkey::kValue, TypedValue(0.0)}, {&pkey::kPwlWr, TypedValue(0)}});
  doctest::Recorder told;
  doc->AddListener(&told, 1, 0x20061);
  auto* timer = Create<ControlItemTimer>(wxT("Timer"), {{wxT("paramobjid"), wxT("0x20060")},
                                                         {wxT("listener"), wxT("0x20061")}}, doc.get());
  ASSERT_TRUE(timer && timer->IsCreated());
  Pump();
  EXPECT_EQ(told.Count(0x20061), 0u) << "opening the page writes nothing";
  EXPECT_DOUBLE_EQ(timer->GetPeriod(), 3.0);
  // At rest the stop button is pressed in and disabled.
  EXPECT_TRUE(timer->GetStopButton()->GetValue());
  EXPECT_FALSE(timer->GetStopButton()->IsEnabled());

  Click(timer->GetStartTimerButton());
  EXPECT_TRUE(timer->IsCounting());
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x20061, pkey::kValue, -1), 1.0);
  EXPECT_FALSE(timer->GetField()->IsEnabled());
  // Tick stands for one elapsed second and is called directly, so no real second has to pass. A
  // duration of 3 shows 2 and 1; the third tick ends the run, writes 0 to the listener and loads 3
  // again.
  timer->Tick();
  EXPECT_DOUBLE_EQ(timer->GetPeriod(), 2.0);
  timer->Tick();
  EXPECT_DOUBLE_EQ(timer->GetPeriod(), 1.0);
  timer->Tick();
  EXPECT_FALSE(timer->IsCounting());
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x20061, pkey::kValue, -1), 0.0);
  EXPECT_DOUBLE_EQ(timer->GetPeriod(), 3.0) << "the stop reloads the duration";

  // "start" during a timed run: open-ended, the listener stays on.
  Click(timer->GetStartTimerButton());
  Click(timer->GetStartButton());
  // The count-down ends here but the listener keeps its 1: counting and switched on are two
  // separate states.
  EXPECT_FALSE(timer->IsCounting());
  EXPECT_TRUE(timer->IsListenerOn());
  EXPECT_DOUBLE_EQ(timer->GetPeriod(), 3.0);
  // A fractional duration counts its whole seconds; below 1 stops at once.
  timer->GetField()->SetValue(0.5);
  Click(timer->GetStartTimerButton());
  // 0.5 has no whole second, so the first tick already ends the run.
  timer->Tick();
  EXPECT_FALSE(timer->IsListenerOn());
  // What the item switched on goes off with it.
  Click(timer->GetStartButton());
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x20061, pkey::kValue, -1), 1.0);
  timer->Destroy();
  // The listener is read after a pump, so that whatever destroying the item leaves to the event
  // loop has run.
  Pump();
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x20061, pkey::kValue, -1), 0.0);

  // Without a paramobjid there is no parameter to read a duration from, so the default applies.
  // StartOnInit presses the start button and writes the 1 during creation, unlike the first timer,
  // which wrote nothing.
  auto* onInit = Create<ControlItemTimer>(
      wxT("Timer"), {{wxT("listener"), wxT("0x20061")}, {wxT("StartOnInit"), wxT("1")}}, doc.get());
  ASSERT_TRUE(onInit && onInit->IsCreated());
  EXPECT_TRUE(onInit->GetStartButton()->GetValue());
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x20061, pkey::kValue, -1), 1.0);
  EXPECT_DOUBLE_EQ(onInit->GetPeriod(), ControlItemTimer::kDefaultDuration);
  // The recorder lives on this function's stack, so it leaves the document's listeners before it
  // goes out of scope.
  doc->RemoveListener(&told);

  // Scaling keeps the fonts at least at 70 %, and doubles them at 200 %.
  const int base = onInit->GetLabelWindow()->GetFont().GetPointSize();
  const wxSize button = onInit->GetStopButton()->GetMinSize();
  // Scale factors refer to the size at creation, not to the last scaling: 2.0 after 0.5 gives
  // twice the base, not four times the reduced size. At 0.5 the font stops at 0.7 of the base, cut
  // to a whole point size.
  onInit->Rescale(0.5, 0, 0);
  EXPECT_EQ(onInit->GetLabelWindow()->GetFont().GetPointSize(), static_cast<int>(base * 0.7));
  onInit->Rescale(2.0, 0, 0);
  EXPECT_EQ(onInit->GetLabelWindow()->GetFont().GetPointSize(), base * 2);
  EXPECT_GT(onInit->GetStopButton()->GetMinSize().GetWidth(), button.GetWidth());
}

TEST_F(GraphItems, ToolRunsItsCommandOnlyWhileTheWindowEnablesIt) {
  auto* bar = frame->CreateStatusBar();
  bar->SetStatusText(wxT("ready"));
  auto* menus = new wxMenuBar;
  auto* menu = new wxMenu;
  // The tool "para" and this menu entry share the id 6013. The entry's enabled state decides
  // whether a click on the tool reaches the handler below.
  menu->Append(6013, wxT("Parameters"));
  menus->Append(menu, wxT("View"));
  frame->SetMenuBar(menus);
  int ran = 0;
  frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++ran; }, 6013);

  auto* bad = Create<ControlItemTool>(wxT("Tool"), {{wxT("tool"), wxT("nothing")}}, nullptr);
  ASSERT_NE(bad, nullptr);
  EXPECT_FALSE(bad->IsCreated());
  EXPECT_EQ(bad->GetErrorText(), wxT("E1005 Invalid tool 'nothing'!"));
  bad->Destroy();
  auto* tool = Create<ControlItemTool>(wxT("Tool"), {{wxT("tool"), wxT("para")}, {wxT("width"), wxT("120")}}, nullptr);
  ASSERT_TRUE(tool && tool->IsCreated());
  EXPECT_FALSE(tool->UsesDeviceValues());
  EXPECT_EQ(tool->GetSize().GetWidth(), 120);
  const wxSize size = tool->GetSize();
  tool->Rescale(1.5, 0, 0);
  EXPECT_EQ(tool->GetSize(), size) << "scaling moves but never resizes";
  frame->Layout();
  Pump(50);

  // Hover: frame, status help and (after 500 ms) the tip; leaving undoes it.
  // The real pointer stays away, so that only these events count.
  wxUIActionSimulator().MouseMove(wxPoint(1270, 1010));
  Pump(50);
  // Hands a mouse event straight to one window, so that the test can choose between the item and
  // the picture inside it. The pump runs whatever the handler posts.
  const auto send = [](wxWindow* window, wxEventType type) {
    wxMouseEvent event(type);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
    Pump();
  };
  send(tool, wxEVT_ENTER_WINDOW);
  EXPECT_EQ(tool->GetHoverCount(), 1);
  EXPECT_TRUE(tool->IsHelpPushed());
  EXPECT_NE(bar->GetStatusText(), wxT("ready"));
  // Onto the picture: the item's leave and the picture's enter.
  send(tool, wxEVT_LEAVE_WINDOW);
  send(tool->GetPicture(), wxEVT_ENTER_WINDOW);
  // The leave takes one from the count and the enter adds one, so moving between item and picture
  // keeps it at 1. Were it to stay at 0, the frame and the help would go while the pointer is
  // still over the tool.
  EXPECT_EQ(tool->GetHoverCount(), 1);
  EXPECT_TRUE(tool->IsHelpPushed());
  ASSERT_TRUE(PumpUntil([&] { return tool->IsTipShown(); }, 5));
  {
    // The background is a colour that the frame is not expected to use: a changed pixel at the
    // left edge proves the frame, an unchanged one at (10, 10) that the inside is left alone.
    wxBitmap bitmap(tool->GetClientSize());
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(10, 20, 30)));
    dc.Clear();
    tool->Draw(dc);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_NE(wxColour(image.GetRed(0, 5), image.GetGreen(0, 5), image.GetBlue(0, 5)), wxColour(10, 20, 30))
        << "the raised frame";
    EXPECT_EQ(wxColour(image.GetRed(10, 10), image.GetGreen(10, 10), image.GetBlue(10, 10)), wxColour(10, 20, 30));
  }
  send(tool->GetPicture(), wxEVT_LEFT_UP);
  EXPECT_FALSE(tool->IsTipShown()) << "a click closes the tip";
  EXPECT_EQ(ran, 1);
  // Disabled in the window: the page does not run it either.
  menus->Enable(6013, false);
  send(tool->GetPicture(), wxEVT_LEFT_UP);
  EXPECT_EQ(ran, 1);
  send(tool->GetPicture(), wxEVT_LEAVE_WINDOW);
  EXPECT_EQ(tool->GetHoverCount(), 0);
  EXPECT_FALSE(tool->IsHelpPushed());
  EXPECT_EQ(bar->GetStatusText(), wxT("ready"));
  // Leaving before the half second shows no tip.
  send(tool, wxEVT_ENTER_WINDOW);
  send(tool, wxEVT_LEAVE_WINDOW);
  // Longer than the 500 ms delay, so a tip timer still running after the leave would have fired by
  // now.
  Pump(700);
  EXPECT_FALSE(tool->IsTipShown());
  // A menu bar belongs to its frame while it is attached. Detaching hands it back, so it has to be
  // deleted here, and in this order.
  frame->SetMenuBar(nullptr);
  delete menus;
}

}  // namespace

namespace {

// A tool's label shows whole at any width the page gives: it wraps at its
// blanks, and a word wider than the width widens the item.
TEST_F(GraphItems, AToolsLabelShowsWholeAtTheWidthThePageGives) {
  // From a width narrower than a word may need up to one with ample room. The item may come out
  // wider than asked for but not narrower.
  for (const wxChar* width : {wxT("40"), wxT("70"), wxT("80"), wxT("200")}) {
    for (const wxChar* name : {wxT("actval"), wxT("error"), wxT("para")}) {
      SCOPED_TRACE(testing::Message() << name << " at " << width);
      auto* tool = Create<ControlItemTool>(wxT("Tool"), {{wxT("tool"), name}, {wxT("width"), width}}, nullptr);
      ASSERT_TRUE(tool && tool->IsCreated());
      EXPECT_GE(tool->GetSize().GetWidth(), wxAtoi(width)) << "at least the page's width";
      // The window is laid out and drawn before it is examined; each fault found becomes a failure
      // of its own, marked with the name and width of the trace.
      frame->Layout();
      Pump(20);
      for (const std::string& fault : qvtest::WholeWindowFaults(tool)) ADD_FAILURE() << fault;
      tool->Destroy();
    }
  }
}

}  // namespace
