#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <cmath>
#include <memory>

#include "scope/scopediagram.h"
#include "scope/scopetexts.h"
#include "qvx/qvxscopedata.h"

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
  for (auto _ : state) {
    if (state.range(1) != 0) {
      offset = offset == 0 ? 0.5 : 0;
      scope.model.SetTimeOffset(offset);
      for (uint32_t c = 0; c < kChannels; ++c) scope.model.SetPosition(c, offset);
    }
    benchmark::DoNotOptimize(diagram.Render(bitmap, wxSize(1000, 600), &scope.model));
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

}  // namespace

BENCHMARK(BM_UpdateIncremental)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(393216)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateFull)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(393216)->Arg(3145728)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateUnchanged)->Arg(1000)->Arg(393216)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFullStore)
    ->ArgsProduct({{49152, 393216, 3145728}, {1, 0}})
    ->ArgNames({"rows", "recompute"})
    ->Unit(benchmark::kMillisecond);
