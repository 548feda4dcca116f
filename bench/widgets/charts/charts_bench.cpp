// One redraw of a 600x400 pie chart and of a bar chart of seven classes
// with their legends, into memory, and the slice maths of a large pie.
// Needs a display (run under Xvfb).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "widgets/graphs/barchart.h"
#include "widgets/graphs/piechart.h"

namespace {

// The parent of the charts; null without a display.
wxWindow* Parent() {
  static wxWindow* parent = []() -> wxWindow* {
    int argc = 1;
    static wxChar program[] = wxT("widgets_charts_bench");
    static wxChar* argv[] = {program, nullptr};
    wxApp::SetInstance(new wxApp);
    return wxEntryStart(argc, argv) ? new wxFrame(nullptr, wxID_ANY, wxT("charts"), wxDefaultPosition, wxSize(640, 440))
                                    : nullptr;
  }();
  return parent;
}

qvx::ChartDataPtr SevenClasses() {
  const wxColour colours[] = {{247, 70, 74}, {70, 191, 189}, {245, 242, 66}, {148, 159, 177},
                              {77, 83, 96},  {66, 84, 245},  {245, 144, 66}};
  std::vector<qvx::ChartSlice> slices;
  for (int k = 0; k < 7; ++k) slices.emplace_back(1000.0 * (k + 1), colours[k], wxString::Format(wxT("Class %d"), k));
  qvx::ChartDataPtr data = qvx::ChartData::Create();
  data->SetSlices(std::move(slices));
  return data;
}

template <class Chart>
void Redraw600x400(benchmark::State& state) {
  if (Parent() == nullptr) {
    state.SkipWithError("no display");
    return;
  }
  auto* chart = new Chart(Parent(), wxID_ANY, SevenClasses());
  wxBitmap target(600, 400, 24);
  wxMemoryDC dc(target);
  for (auto _ : state) chart->Draw(dc, wxSize(600, 400));
  chart->Destroy();
}
BENCHMARK_TEMPLATE(Redraw600x400, qvx::PieChartCtrl)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Redraw600x400, qvx::BarChartCtrl)->Unit(benchmark::kMicrosecond);

void SliceArcsOfThousandValues(benchmark::State& state) {
  std::vector<double> values(1000);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 17);
  for (auto _ : state) benchmark::DoNotOptimize(qvx::ComputeSliceArcs(values));
}
BENCHMARK(SliceArcsOfThousandValues);

}  // namespace
