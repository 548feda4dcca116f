// Every control of the graphs family on one panel, as a user sees them.
// With QV_GALLERY_HOLD_MS set the window stays up that long (for a look or
// a screenshot).

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <cmath>
#include <cstdlib>

#include "graphsupport.h"
#include "widgets/graphs/bargraph.h"
#include "widgets/indicators/circulargauge.h"
#include "widgets/values/gradientbutton.h"
#include "widgets/indicators/led.h"
#include "widgets/indicators/ledpictures.h"
#include "widgets/bars/taskbar.h"
#include "widgets/windows/tipwindow.h"
#include "widgets/graphs/xygraph.h"

namespace {

using graphtest::Pump;

// A panel with a painted gradient, under the transparent statics.
class PaintedPanel : public wxPanel {
 public:
  explicit PaintedPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(220, 90)) {
    // The handler draws through a wxPaintDC, which wx allows only while a paint event is being
    // handled.
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      // The colour changes along x, so a static that filled its own background would show as a
      // flat patch.
      dc.GradientFillLinear(GetClientRect(), wxColour(40, 90, 160), wxColour(200, 220, 250), wxEAST);
    });
  }
};

// Packs a colour for the property maps with red in the lowest byte: wxColour(0, 0, 120) becomes
// 120 << 16 = 0x780000.
uint32_t Packed(const wxColour& c) { return c.Red() | c.Green() << 8 | c.Blue() << 16; }

// Builds three columns (task bar; dials above the graph; bars, LEDs, button and painted panel),
// lays them out, then adds the tip and checks that the listed windows are visible and not zero
// wide. How they look is left to the eye.
TEST(Gallery, EveryControlShows) {
  graphtest::ShownFrame frame(wxSize(1000, 640));
  frame->SetTitle(wxT("Graphs and indicators"));
  auto* panel = new wxPanel(frame.get());
  auto* columns = new wxBoxSizer(wxHORIZONTAL);

  auto* bar = new qvx::TaskBar(panel);
  const int tasks = bar->AddGroup(7050, wxT("group"), wxT("Tasks"));
  bar->AddGroup(7051, wxT("group"), wxT("Windows"));
  // FindGroup and SelectGroup take the number that AddGroup returned, not the 7050 passed to it.
  // The cast is unchecked, so the group found must really be a TaskBarItemGroup.
  auto* group = static_cast<qvx::TaskBarItemGroup*>(bar->FindGroup(tasks));
  const wxBitmap lamp(qvx::ledpictures::kLedGreenXpm);
  group->AddEntry(7061, wxT("All parameters"), lamp);
  group->AddEntry(7062, wxT("Motor data"), lamp);
  columns->Add(bar, 0, wxEXPAND | wxALL, 5);

  auto* middle = new wxBoxSizer(wxVERTICAL);
  auto* dials = new wxBoxSizer(wxHORIZONTAL);
  qvx::PropertyMap dial;
  dial.SetDouble(wxT("start value"), 0);
  dial.SetDouble(wxT("end value"), 100);
  dial.SetDouble(wxT("marker increment"), 2);
  dial.SetDouble(wxT("value"), 63.5);
  dial.SetLong(wxT("prec"), 1);
  dial.SetString(wxT("unit"), wxT("%"));
  dial.SetBool(wxT("show extra unit"), true);
  dial.SetString(wxT("label"), wxT("Motor load"));
  dial.SetULong(wxT("color pointer"), Packed(wxColour(200, 0, 0)));
  dial.SetULong(wxT("color value"), Packed(wxColour(40, 40, 40)));
  dial.SetULong(wxT("color label"), Packed(wxColour(90, 90, 90)));
  auto* gauge = new qvx::CircularGaugeControl(dial, panel, wxID_ANY, wxDefaultPosition, wxSize(230, 230));
  dials->Add(gauge, 0, wxALL, 5);
  // The meter gets limits instead of start and end values, and works out its scale from them.
  qvx::PropertyMap limits;
  limits.SetDouble(wxT("limit_lo"), -50);
  limits.SetDouble(wxT("limit_hi"), 50);
  limits.SetString(wxT("unit"), wxT("Hz"));
  limits.SetString(wxT("label"), wxT("Output frequency"));
  limits.SetLong(wxT("gauge style"), 1);
  limits.SetULong(wxT("color gauge background"), Packed(wxColour(235, 240, 245)));
  limits.SetULong(wxT("color value"), Packed(wxColour(0, 0, 120)));
  auto* meter = new qvx::CircularMeter(limits, panel, wxDefaultPosition, wxSize(230, 230));
  // The pointer eases towards this value on a timer, so it may still be moving when the checks
  // run; none of them depends on its position.
  meter->SetValue(-31.7);
  dials->Add(meter, 0, wxALL, 5);
  middle->Add(dials);

  auto* graph = new qvx::XYGraphControl(panel, wxT("xy"), wxDefaultPosition, wxSize(470, 200));
  graph->SetBackgroundColour(*wxWHITE);
  const wxColour curveColours[4] = {wxColour(200, 0, 0), wxColour(0, 120, 0), wxColour(0, 0, 200), *wxBLACK};
  for (int c = 0; c < 4; ++c) {
    // Each curve has its own range. It fits the data below: x runs from 0 to 255, and the largest
    // amplitude is 1, which leaves a margin of 0.2 above and below.
    graph->SetRange(c, 0, -1.2, 255, 1.2);
    graph->SetCurveColour(c, curveColours[c]);
    graph->SetCurveWidth(c, c == 0 ? 2 : 1);
    // The curves differ in phase by one radian each and shrink from amplitude 1 to 0.4, so they
    // stay apart to the eye. Dividing by 20.0 rather than 20 keeps the sine smooth instead of
    // stepped.
    for (int i = 0; i < 256; ++i) graph->AddPoint(c, i, std::sin(i / 20.0 + c) * (1 - 0.2 * c));
  }
  middle->Add(graph, 0, wxALL, 5);
  columns->Add(middle);

  auto* right = new wxBoxSizer(wxVERTICAL);
  auto* bars = new wxBoxSizer(wxHORIZONTAL);
  auto* bar1 = new qvx::BarGraphControl(panel, wxT("72 %"), wxDefaultPosition, wxSize(90, 240));
  bar1->SetRange(100, false);
  bar1->SetValue(72, false);
  bar1->SetBackgroundColour(wxColour(245, 245, 245));
  auto* bar2 = new qvx::BarGraphControl(panel, wxT("Torque"), wxDefaultPosition, wxSize(90, 240));
  bar2->SetRange(200, false);
  bar2->SetValue(45, false);
  bar2->SetBarColour(wxColour(0, 150, 80), false);
  bar2->SetTextAlignment(wxALIGN_RIGHT, false);
  bars->Add(bar1, 0, wxALL, 5);
  bars->Add(bar2, 0, wxALL, 5);
  right->Add(bars);

  auto* leds = new wxBoxSizer(wxHORIZONTAL);
  for (const int colour : {1, 2, 3}) {
    auto* led = new awxLed(panel);
    led->SetColour(colour);
    // Colour 3 gets state 0 and the others state 1, so the row shows both states.
    led->SetState(colour == 3 ? 0 : 1);
    leds->Add(led, 0, wxALL, 5);
  }
  right->Add(leds);
  auto* button = new wxGradientButton(panel, wxT("Start drive"), wxSize(150, 30));
  right->Add(button, 0, wxALL, 5);
  auto* painted = new PaintedPanel(panel);
  auto* title = new qvx::TransparentStaticText(painted, wxID_ANY, wxT("Transparent title"));
  title->SetForegroundColour(*wxWHITE);
  // The painted panel has no sizer, so its children are placed by hand.
  title->Move(10, 10);
  auto* icon = new qvx::TransparentStaticBitmap(painted, wxID_ANY, wxBitmap(qvx::ledpictures::kLedAmberXpm));
  icon->Move(10, 50);
  right->Add(painted, 0, wxALL, 5);
  columns->Add(right);

  panel->SetSizer(columns);
  frame->Layout();
  bar->SelectGroup(tasks);
  Pump();
  // Created only after the layout and a Pump, when the graph it belongs to has reached its final
  // place.
  auto* tip = new qvx::TipWindow(graph, wxT("x/y graph\nfour curves of 256 points"), wxRect(20, 20, 40, 20));
  Pump();

  // The pointers have different types, so the list has to name wxWindow* for the loop to compile.
  for (wxWindow* w : std::initializer_list<wxWindow*>{bar, gauge, meter, graph, bar1, bar2, button, painted, tip}) {
    // True only if the window and all its parents are shown. It says nothing about the size, hence
    // the next check.
    EXPECT_TRUE(w->IsShownOnScreen()) << w->GetName();
    EXPECT_GT(w->GetSize().x, 0) << w->GetName();
  }
  // The tip lies inside the frame's client area, below the rectangle.
  const wxRect inFrame(frame->GetClientSize());
  // GetRect is relative to the tip's parent, while inFrame starts at (0, 0); the two compare
  // directly when that parent is the frame.
  EXPECT_TRUE(inFrame.Contains(tip->GetRect())) << tip->GetRect().x << "," << tip->GetRect().y;

  if (const char* hold = std::getenv("QV_GALLERY_HOLD_MS")) {
    // Text that is not a number gives 0 from atol, and the loop ends at once.
    const wxLongLong until = wxGetLocalTimeMillis() + std::atol(hold);
    while (wxGetLocalTimeMillis() < until) {
      // Keeps the window repainting and the meter's timer running during the hold; the short sleep
      // keeps the loop from using a whole processor core.
      Pump();
      wxMilliSleep(20);
    }
  }
}

}  // namespace
