// The parameter grid on 1024 and 4096 rows: filling a column set (until the
// first paint and whole), a refresh of the rows, a burst of one notification
// per row, and the export of the table. Needs a display (run under Xvfb).

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <memory>

#include "documents/zelmor/zelmordocument.h"
#include "model/parameterkeys.h"
#include "parameters/grid/parametergrid.h"

namespace {

namespace pkey = qvx::pkey;

wxFrame* Frame() {
  static wxFrame* frame = []() -> wxFrame* {
    int argc = 1;
    static wxChar program[] = wxT("parameters_grid_bench");
    static wxChar* argv[] = {program, nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return nullptr;
    auto* made = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(800, 600));
    made->Show();
    return made;
  }();
  return frame;
}

// A document with `rows` writable group-2 parameters of one filter group.
std::unique_ptr<ZelmorDocument> MakeDocument(int rows) {
  auto doc = std::make_unique<ZelmorDocument>();
  ZelmorParameterObjectVector& v = doc->Values();
  for (int i = 0; i < rows; ++i) {
    const uint32_t id = 0x20000u + static_cast<uint32_t>(i);
    v.qvx::ParameterObjectVector::CreateObject(id, nullptr);
    v.SetProperty(id, pkey::kValue, qv::TypedValue(i * 0.5), qvx::kSetAssign, nullptr);
    v.SetProperty(id, pkey::kPrec, qv::TypedValue(int32_t(1)), qvx::kSetAssign, nullptr);
    v.SetProperty(id, pkey::kUnit, qv::TypedValue(std::wstring(L"Hz")), qvx::kSetAssign, nullptr);
    v.SetProperty(id, pkey::kLimitHi, qv::TypedValue(1e6), qvx::kSetAssign, nullptr);
    v.SetProperty(id, pkey::kPwlWr, qv::TypedValue(int32_t(1)), qvx::kSetAssign, nullptr);
    v.SetProperty(id, pkey::kFilterGroup, qv::TypedValue(int32_t(5)), qvx::kSetAssign, nullptr);
    v.SetProperty(id, pkey::kLabel, qv::TypedValue(std::wstring(L"Parameter")), qvx::kSetAssign, nullptr);
  }
  return doc;
}

struct Bench {
  explicit Bench(int rows) : doc(MakeDocument(rows)) {
    grid = new ParameterGrid(Frame(), wxID_ANY, wxDefaultPosition, wxSize(780, 580), 0, wxT("panel"));
  }
  ~Bench() {
    grid->Destroy();
    wxTheApp->ProcessIdle();
  }
  std::unique_ptr<ZelmorDocument> doc;
  ParameterGrid* grid;
};

void FillRows(benchmark::State& state) {
  if (!Frame()) return state.SkipWithError("no display");
  Bench b(static_cast<int>(state.range(0)));
  for (auto _ : state) b.grid->ShowFilterGroup(b.doc.get(), 5);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FillRows)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// Until the rows on screen are painted: the row updates up to the first
// row below the window (the early paint of the filling).
void TimeToFirstPaint(benchmark::State& state) {
  if (!Frame()) return state.SkipWithError("no display");
  Bench b(static_cast<int>(state.range(0)));
  b.grid->ShowFilterGroup(b.doc.get(), 5);
  for (auto _ : state) {
    b.grid->BeginBatch();
    int row = 0;
    for (uint32_t id : b.grid->GetRowIds()) {
      b.grid->UpdateRow(id);
      if (!b.grid->IsVisible(row++, 1, true)) break;
    }
    b.grid->EndBatch();
    b.grid->Update();
  }
}
BENCHMARK(TimeToFirstPaint)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void RefreshRows(benchmark::State& state) {
  if (!Frame()) return state.SkipWithError("no display");
  Bench b(static_cast<int>(state.range(0)));
  b.grid->ShowFilterGroup(b.doc.get(), 5);
  for (auto _ : state) b.grid->RefreshRows(5);
}
BENCHMARK(RefreshRows)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// One change notification per row, delivered through the event queue.
void NotificationBurst(benchmark::State& state) {
  if (!Frame()) return state.SkipWithError("no display");
  Bench b(1024);
  b.grid->ShowFilterGroup(b.doc.get(), 5);
  double value = 0;
  for (auto _ : state) {
    value += 1;
    for (uint32_t id : b.grid->GetRowIds()) {
      b.doc->Values().SetProperty(id, pkey::kValue, qv::TypedValue(value), qvx::kSetAssign, nullptr);
      b.doc->NotifyParameterChanged(id);
    }
    wxTheApp->ProcessPendingEvents();
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(NotificationBurst)->Unit(benchmark::kMillisecond);

void Export(benchmark::State& state) {
  if (!Frame()) return state.SkipWithError("no display");
  Bench b(4096);
  b.grid->ShowFilterGroup(b.doc.get(), 5);
  const wxString path = wxFileName::CreateTempFileName(wxT("gridbench"));
  for (auto _ : state) benchmark::DoNotOptimize(b.grid->ExportCSV(path, wxT("\t")));
  wxRemoveFile(path);
}
BENCHMARK(Export)->Unit(benchmark::kMillisecond);

}  // namespace
