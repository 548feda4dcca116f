#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "scope/diagram/scopediagram.h"
#include "scope/scopeexport.h"
#include "scope/scopetexts.h"
#include "qvx/scope/qvxscopedata.h"
#include "support/reference.h"

namespace {

constexpr int64_t kBase = 133000000000000000LL;
constexpr uint32_t kChannels = 4;
constexpr int64_t kPeriod = 1000;  // 100 us between samples

// A PC-side store and model, four channels, `rows` samples held, plot
// 1000 x 600, everything computed once.
struct Scope {
  Scope(uint32_t rows, uint32_t capacity) : raw(capacity, kChannels, true), model(&raw) {
    for (uint32_t c = 0; c < kChannels; ++c) model.SetChannelID(c, 100 + c);
    model.SetPlotSize(wxSize(1000, 600));
    model.SetTimePerDiv(static_cast<double>(capacity) * kPeriod / 1e7 / 10);
    Append(rows);
    model.Update();
  }
  void Append(uint32_t n) {
    std::vector<double> v(kChannels);
    for (uint32_t i = 0; i < n; ++i, ++next) {
      for (uint32_t c = 0; c < kChannels; ++c) v[c] = 4 * std::sin(0.001 * static_cast<double>(next) * (c + 1));
      raw.AppendSampleAt(v, static_cast<uint64_t>(kBase + static_cast<int64_t>(next) * kPeriod));
    }
  }
  qv::ScopeRawData raw;
  qvx::ScopeData model;
  uint32_t next = 0;
};

// New rows arrive (100 per tick) and the plot follows: the cost is that of
// the new rows, whatever is held already.
void BM_UpdateIncremental(benchmark::State& state) {
  const uint32_t rows = static_cast<uint32_t>(state.range(0));
  constexpr uint32_t kNew = 100;
  auto scope = std::make_unique<Scope>(rows, rows + 100 * kNew);
  uint32_t ticks = 0;
  for (auto _ : state) {
    if (++ticks == 100) {
      state.PauseTiming();
      scope = std::make_unique<Scope>(rows, rows + 100 * kNew);
      ticks = 1;
      state.ResumeTiming();
    }
    scope->Append(kNew);
    benchmark::DoNotOptimize(scope->model.Update());
  }
  state.SetItemsProcessed(state.iterations() * kNew);
}

// The time axis and every channel changed: every point and column anew.
void BM_UpdateFull(benchmark::State& state) {
  const uint32_t rows = static_cast<uint32_t>(state.range(0));
  Scope scope(rows, rows);
  double offset = 0;
  for (auto _ : state) {
    offset = offset == 0 ? 0.5 : 0;
    scope.model.SetTimeOffset(offset);
    for (uint32_t c = 0; c < kChannels; ++c) scope.model.SetPosition(c, offset);
    benchmark::DoNotOptimize(scope.model.Update());
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

// A tick without new rows and without changes.
void BM_UpdateUnchanged(benchmark::State& state) {
  Scope scope(static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(scope.model.Update());
}

bool GuiReady() {
  static const bool ready = [] {
    static int argc = 1;
    static char name[] = "scope_bench";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    return wxEntryStart(argc, argv);
  }();
  return ready;
}

// The whole diagram into a 1000 x 600 bitmap from a full store of `rows`
// rows (argument 0): with argument 1 set the model is recomputed every time
// (as after a change of the time axis), with 0 nothing changed (a repaint
// of an unchanged recording). Both follow the plot width, not the rows.
void BM_DrawFullStore(benchmark::State& state) {
  if (!GuiReady()) {
    state.SkipWithError("no display");
    return;
  }
  const uint32_t rows = static_cast<uint32_t>(state.range(0));
  Scope scope(rows, rows);
  scope::ScopeDiagram diagram(scopetext::internal);
  wxBitmap bitmap;
  diagram.Render(bitmap, wxSize(1000, 600), &scope.model);
  double offset = 0;
  benchsupport::Laps laps;
  for (auto _ : state) {
    laps.Lap([&] {
      if (state.range(1) != 0) {
        offset = offset == 0 ? 0.5 : 0;
        scope.model.SetTimeOffset(offset);
        for (uint32_t c = 0; c < kChannels; ++c) scope.model.SetPosition(c, offset);
      }
      benchmark::DoNotOptimize(diagram.Render(bitmap, wxSize(1000, 600), &scope.model));
    });
  }
  state.SetItemsProcessed(state.iterations() * rows);
  // There is no outside program drawing this diagram: the reference is the
  // goal, 10 ms for a redraw with the model recomputed and 4 ms for an
  // unchanged repaint (x_goal below 1: within it).
  const double goalMs = state.range(1) != 0 ? 10.0 : 4.0;
  state.counters["min_ms"] = laps.Min() * 1e3;
  state.counters["median_ms"] = laps.Median() * 1e3;
  state.counters["max_ms"] = laps.Max() * 1e3;
  state.counters["ns_per_row"] = laps.Median() * 1e9 / rows;
  state.counters["x_goal"] = laps.Median() * 1e3 / goalMs;
  // The drawing thread's own time: what it takes where no other process
  // waits for the core.
  state.counters["cpu_min_ms"] = laps.CpuMin() * 1e3;
  state.counters["cpu_median_ms"] = laps.CpuMedian() * 1e3;
  state.counters["cpu_max_ms"] = laps.CpuMax() * 1e3;
  state.counters["x_goal_cpu"] = laps.CpuMedian() * 1e3 / goalMs;
}


// The data export of a full recording (393216 rows of four channels) with
// its progress told, beside Python's csv writer writing the same number of
// rows of a time and four values from a list in memory (x_python_csv: our
// median over Python's).
void BM_ExportFullRecording(benchmark::State& state) {
  constexpr uint32_t kRows = 393216;
  Scope scope(kRows, kRows);
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = tmp ? tmp : "/tmp";
  const std::string path = dir + "/scope_bench_export_" + std::to_string(::getpid()) + ".csv";
  benchsupport::Laps laps;
  uint32_t reports = 0;
  for (auto _ : state) {
    reports = 0;
    laps.Lap([&] {
      if (!scope::WriteScopeDataFile(scope.model, wxString::FromUTF8(path), wxS(","), wxS("Time"),
                                     [&](uint32_t, uint32_t) { return ++reports != 0; })) {
        state.SkipWithError("export failed");
      }
    });
  }
  state.counters["min_ms"] = laps.Min() * 1e3;
  state.counters["max_ms"] = laps.Max() * 1e3;
  state.counters["progress_reports"] = reports;
  state.counters["ns_per_row"] = laps.Median() * 1e9 / kRows;
  // Python builds the rows once and prints the median of three timed writes.
  const std::string python =
      "python3 -c \"import csv,math,statistics,sys,time; n=int(sys.argv[2]); "
      "rows=[[i*1e-4]+[4*math.sin(0.001*i*(c+1)) for c in range(4)] for i in range(n)]; t=[]\n"
      "for _ in range(3):\n"
      " s=time.perf_counter(); f=open(sys.argv[1],'w',newline=''); w=csv.writer(f); "
      "w.writerow(['Time','a','b','c','d']); w.writerows(rows); f.close(); t.append(time.perf_counter()-s)\n"
      "print(statistics.median(t))\" '" +
      path + ".py.csv' " + std::to_string(kRows);
  FILE* pipe = ::popen(python.c_str(), "r");
  double seconds = -1;
  if (pipe != nullptr) {
    if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
    if (::pclose(pipe) != 0) seconds = -1;
  }
  benchsupport::ReportRatio(state, laps, "python_csv", seconds);
  std::remove(path.c_str());
  std::remove((path + ".py.csv").c_str());
}

}  // namespace

BENCHMARK(BM_UpdateIncremental)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(393216)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateFull)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(393216)->Arg(3145728)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateUnchanged)->Arg(1000)->Arg(393216)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFullStore)
    ->ArgsProduct({{49152, 393216, 3145728}, {1, 0}})
    ->ArgNames({"rows", "recompute"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportFullRecording)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
