// Drawing costs of the dial instruments and the x/y graph: one redraw of a
// 400x400 gauge with a full scale, eight meters easing at 20 Hz (CPU time per
// second of motion, painting included), and an x/y graph of four curves of
// 10000 points. Needs a display (run under Xvfb).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/threadclock.h"
#include "widgets/indicators/circulargauge.h"
#include "widgets/graphs/xygraph.h"

namespace {

// The GUI set up once for the process; null without a display.
wxFrame* Frame() {
  static wxFrame* frame = [] {
    int argc = 1;
    static wxChar name[] = wxT("widgets_graphs_bench");
    static wxChar* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return static_cast<wxFrame*>(nullptr);
    return new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(900, 700));
  }();
  return frame;
}

uint32_t Packed(const wxColour& c) { return c.Red() | c.Green() << 8 | c.Blue() << 16; }

qvx::PropertyMap FullDial() {
  qvx::PropertyMap map;
  map.SetDouble(wxT("start value"), 0);
  map.SetDouble(wxT("end value"), 1500);
  map.SetDouble(wxT("marker increment"), 10);
  map.SetDouble(wxT("value"), 1234.5);
  map.SetLong(wxT("prec"), 1);
  map.SetString(wxT("unit"), wxT("rpm"));
  map.SetBool(wxT("show extra unit"), true);
  map.SetString(wxT("label"), wxT("Motor speed"));
  map.SetULong(wxT("color pointer"), Packed(*wxRED));
  return map;
}

void GaugeRedraw400(benchmark::State& state) {
  if (Frame() == nullptr) {
    state.SkipWithError("no display");
    return;
  }
  auto* gauge = new qvx::CircularGaugeControl(FullDial(), Frame(), wxID_ANY, wxDefaultPosition, wxSize(400, 400));
  wxBitmap target(400, 400, 24);
  wxMemoryDC dc(target);
  for (auto _ : state) gauge->Paint(dc, wxSize(400, 400));
  gauge->Destroy();
}
BENCHMARK(GaugeRedraw400)->Unit(benchmark::kMillisecond);

void EightMetersEasingAt20Hz(benchmark::State& state) {
  if (Frame() == nullptr) {
    state.SkipWithError("no display");
    return;
  }
  qvx::PropertyMap map;
  map.SetDouble(wxT("limit_lo"), -1450);
  map.SetDouble(wxT("limit_hi"), 1450);
  map.SetString(wxT("label"), wxT("Output frequency"));
  std::vector<qvx::CircularMeter*> meters;
  for (int i = 0; i < 8; ++i) {
    meters.push_back(new qvx::CircularMeter(map, Frame(), wxPoint(210 * (i % 4), 210 * (i / 4)), wxSize(200, 200)));
  }
  wxBitmap target(200, 200, 24);
  wxMemoryDC dc(target);
  double cpuMs = 0;
  int seconds = 0;
  for (auto _ : state) {
    // One second of motion: a new target every half second, 20 ticks, each
    // followed by the repaint it asks for.
    const int64_t start = benchsupport::ThreadCpuNanoseconds();
    for (int tick = 0; tick < 20; ++tick) {
      for (size_t m = 0; m < meters.size(); ++m) {
        if (tick % 10 == 0) meters[m]->SetValue(std::sin(seconds * 20 + tick + m) * 1400);
        meters[m]->Tick();
        meters[m]->Paint(dc, wxSize(200, 200));
      }
    }
    cpuMs += (benchsupport::ThreadCpuNanoseconds() - start) / 1e6;
    ++seconds;
  }
  state.counters["cpu_ms_per_s"] = cpuMs / seconds;
  for (qvx::CircularMeter* m : meters) m->Destroy();
}
BENCHMARK(EightMetersEasingAt20Hz)->Unit(benchmark::kMillisecond);

void XYGraphFourCurves10000(benchmark::State& state) {
  if (Frame() == nullptr) {
    state.SkipWithError("no display");
    return;
  }
  auto* graph = new qvx::XYGraphControl(Frame(), wxT("xy"), wxDefaultPosition, wxSize(600, 400));
  graph->SetCurveCapacity(10000);
  const wxColour colours[4] = {*wxRED, *wxBLUE, *wxGREEN, *wxBLACK};
  for (int c = 0; c < 4; ++c) {
    graph->SetRange(c, 0, -1, 10000, 1);
    graph->SetCurveColour(c, colours[c]);
    for (int i = 0; i < 10000; ++i) graph->AddPoint(c, i, std::sin(i * 0.01 + c));
  }
  wxBitmap target(600, 400, 24);
  wxMemoryDC dc(target);
  for (auto _ : state) graph->Draw(dc, wxSize(600, 400));
  graph->Destroy();
}
BENCHMARK(XYGraphFourCurves10000)->Unit(benchmark::kMillisecond);

}  // namespace
