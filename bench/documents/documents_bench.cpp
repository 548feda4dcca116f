// Reading all parameters of the demonstration drive through a device
// document (connect, log-in, identification, the connect-time ids through
// the thread's queues, to data complete) over loopback TCP and over the
// emulator's pseudo-terminal at 38400 baud; and a burst of notifications.
// The pseudo-terminal's wire time counts the parameter records alone (one
// request and one 60-byte answer per index), so its ratio is an upper bound.

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "documents/documentservices.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/zelmor/zelmorfiledocuments.h"
#include "model/parameterkeys.h"
#include "emulatorprocess.h"
#include "platform/clock.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "spf/spfframe.h"
#include "spf/spfline.h"
#include "support/benchservices.h"
#include "support/reference.h"
#include "support/threadclock.h"

namespace {

constexpr int kBaudRate = 38400;
constexpr size_t kParameterReads = 600;

using benchsupport::PumpUntil;

struct Environment {
  Environment() { benchsupport::InstallBenchServices(services); }
  wxInitializer wx;
  benchsupport::BenchServices services;
  qvx::MessageCapture capture;
};

Environment& Env() {
  static Environment env;
  return env;
}

void ReadAll(benchmark::State& state, bool pty) {
  Env();
  driveemu::EmulatorProcess emulator;
  std::string error;
  std::vector<std::string> options = {pty ? "--pty" : "--tcp=127.0.0.1:0", "--baud=" + std::to_string(kBaudRate)};
  if (!emulator.Start(options, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  wxString address = wxT("tcp.spf:?127.0.0.1");
  if (pty) {
    ::setenv("QV_SERIAL_PORTS", ("COM9=" + emulator.PtyPath()).c_str(), 1);
    address = wxString::Format(wxT("serial.spf:COM9|%d"), kBaudRate);
  } else {
    ::setenv("QV_SPF_TCP_PORT", std::to_string(emulator.TcpPort()).c_str(), 1);
  }
  double seconds = 0;
  for (auto _ : state) {
    auto doc = std::make_unique<ZelmorDeviceDocument>();
    const int64_t start = qv::platform::MonotonicNanoseconds();
    if (!doc->OnOpenDocument(address) ||
        !PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete ||
                                doc->GetState() == InverterDocument::kStateFailed; }, 120) ||
        doc->GetState() != InverterDocument::kStateComplete) {
      state.SkipWithError("the document did not reach data complete");
      break;
    }
    seconds += static_cast<double>(qv::platform::MonotonicNanoseconds() - start) * 1e-9;
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  const double perRead = seconds / static_cast<double>(state.iterations());
  state.counters["ids_per_s"] = static_cast<double>(kParameterReads) / perRead;
  if (pty) {
    const double bytes = static_cast<double>(kParameterReads * (spfframe::FrameSize(2) + spfframe::FrameSize(60)));
    const double wire = bytes * spfframe::kBitsPerCharacter / kBaudRate;
    state.counters["wire_s"] = wire;
    state.counters["ratio"] = perRead / wire;
  }
}

void BM_ReadAllOverTcp(benchmark::State& state) { ReadAll(state, false); }
BENCHMARK(BM_ReadAllOverTcp)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReadAllOverPty38400(benchmark::State& state) { ReadAll(state, true); }
BENCHMARK(BM_ReadAllOverPty38400)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// 1000 listeners on 1000 ids told of a change, and the events handled.
void BM_NotificationBurst(benchmark::State& state) {
  Env();
  ZelmorDocument doc;
  std::vector<std::unique_ptr<wxEvtHandler>> listeners;
  size_t told = 0;
  for (uint32_t i = 0; i < 1000; ++i) {
    listeners.push_back(std::make_unique<wxEvtHandler>());
    listeners.back()->Bind(wxEVT_COMMAND_ENTER, [&told](wxCommandEvent&) { ++told; });
    doc.AddListener(listeners.back().get(), 1, 0x20000 + i);
  }
  for (auto _ : state) {
    for (uint32_t i = 0; i < 1000; ++i) doc.NotifyParameterChanged(0x20000 + i);
    wxAppConsole::GetInstance()->ProcessPendingEvents();
  }
  state.counters["told"] = static_cast<double>(told);
}
BENCHMARK(BM_NotificationBurst)->Unit(benchmark::kMicrosecond);

std::string Quoted(const wxString& path) { return "'" + std::string(path.utf8_str()) + "'"; }

// The archive of a program file without its header and content key, for
// Python's zipfile; false when that failed.
bool WritePlainArchive(const wxString& path, const wxString& plain, int key) {
  const std::string decode = "python3 -c \"import sys; d=open(sys.argv[1],'rb').read()[11:]; "
                             "open(sys.argv[2],'wb').write(bytes(b ^ " + std::to_string(key) + " for b in d))\" " +
                             Quoted(path) + " " + Quoted(plain);
  return std::system(decode.c_str()) == 0;
}

// Saving and reopening a device file of 256 to 16384 parameters with 25
// properties each, the keys and types a drive's description gives, beside
// Python's zipfile and xml.etree writing and reading the same XML (up to
// 1024 parameters; goal: under 40 ms at 1024, at most half of Python's
// time); the cost per parameter, which is to stay the same at every size,
// and the memory an opened file keeps per parameter (goal: at most 4 KB).
void FillDeviceParameters(ZelmorDeviceDocument& doc, uint32_t count) {
  namespace pkey = qvx::pkey;
  ZelmorParameterObjectVector& v = doc.Values();
  auto set = [&v](uint32_t id, const wxString& key, const qv::TypedValue& value) {
    v.SetProperty(id, key, value, qvx::kSetAssign, nullptr);
  };
  for (uint32_t i = 1; i <= count; ++i) {
    const uint32_t id = 0x20000 + i;
    v.qvx::ParameterObjectVector::CreateObject(id, nullptr);
    set(id, pkey::kValue, qv::TypedValue(i * 0.1));
    set(id, pkey::kValue2, qv::TypedValue(i * 0.1 + 1));
    set(id, pkey::kLabel, TextValue(wxString::Format(wxT("Parameter %u"), i)));
    set(id, pkey::kUnit, TextValue(wxT("Hz")));
    set(id, pkey::kUnit2, TextValue(wxT("Hz")));
    set(id, pkey::kPrec, qv::TypedValue(int32_t(2)));
    set(id, pkey::kHelpText, TextValue(wxString::Format(wxT("Help for parameter %u: <range> & \"steps\""), i)));
    set(id, pkey::kInfoText, TextValue(wxT("Info")));
    set(id, pkey::kLimitLo, qv::TypedValue(-1000.0));
    set(id, pkey::kLimitHi, qv::TypedValue(1000.0));
    set(id, pkey::kDefName, TextValue(wxString::Format(wxT("P-%04u"), i)));
    set(id, pkey::kUsrName, TextValue(wxString::Format(wxT("User %u"), i)));
    set(id, pkey::kIndex, qv::TypedValue(int32_t(i % 1024)));
    set(id, pkey::kGroup, qv::TypedValue(int32_t(i / 1024 % 32)));
    set(id, pkey::kUcsel, qv::TypedValue(int32_t(0)));
    set(id, pkey::kGroupIndex, qv::TypedValue(int32_t(i)));
    set(id, pkey::kFilterGroup, qv::TypedValue(int32_t(9)));
    set(id, pkey::kZelmorId, TextValue(wxString::Format(wxT("%2u.%03u"), i / 1000, i % 1000)));
    set(id, pkey::kPwlRd, qv::TypedValue(int32_t(0)));
    set(id, pkey::kPwlWr, qv::TypedValue(int32_t(2)));
    set(id, pkey::kStatus, qv::TypedValue(int32_t(0)));
    set(id, pkey::kNoDataSet, qv::TypedValue(false));
    set(id, pkey::kMinVersionNumber, qv::TypedValue(int32_t(0x10000)));
    set(id, pkey::kMaxVersionNumber, qv::TypedValue(int32_t(0x50000)));
    set(id, pkey::kTimestamp, qv::TypedValue(uint64_t(1700000000000ull + i)));
  }
}

// Python reads and writes the larger files for seconds each: it is the
// reference of the goal's size and below.
constexpr uint32_t kLargestComparedFile = 1024;

size_t HeapInUse() {
  const struct mallinfo2 m = ::mallinfo2();
  return m.uordblks + m.hblkhd;
}

void BM_DeviceFileSaveAndOpen(benchmark::State& state) {
  Env();
  const uint32_t count = static_cast<uint32_t>(state.range(0));
  ZelmorDeviceDocument doc;
  FillDeviceParameters(doc, count);
  const char* tmp = std::getenv("TMPDIR");
  const wxString dir = wxString::FromUTF8(tmp ? tmp : "/tmp");
  // Runs side by side (other checkouts) must not read each other's files.
  const wxString run = wxString::Format(wxT("%ld"), static_cast<long>(::getpid()));
  const wxString path = dir + wxT("/documents_bench_") + run + wxT(".zel");
  benchsupport::Laps laps, saves, opens;
  double kept = 0;
  for (auto _ : state) {
    auto reopened = std::make_unique<ZelmorDeviceDocument>();
    size_t before = 0;
    laps.Lap([&] {
      saves.Lap([&] {
        if (!doc.OnSaveDocument(path)) state.SkipWithError("save failed");
      });
      before = HeapInUse();
      opens.Lap([&] {
        if (!reopened->OnOpenDocument(path)) state.SkipWithError("open failed");
      });
    });
    kept = static_cast<double>(HeapInUse() - before);
    if (reopened->Values().GetObjectCount() < count) state.SkipWithError("parameters lost");
    state.PauseTiming();
    reopened.reset();
    state.ResumeTiming();
  }
  state.counters["save_ms"] = saves.Median() * 1e3;
  state.counters["open_ms"] = opens.Median() * 1e3;
  state.counters["min_ms"] = laps.Min() * 1e3;
  state.counters["max_ms"] = laps.Max() * 1e3;
  state.counters["cpu_ms"] = laps.CpuMedian() * 1e3;
  state.counters["cpu_min_ms"] = laps.CpuMin() * 1e3;
  state.counters["cpu_max_ms"] = laps.CpuMax() * 1e3;
  state.counters["us_per_parameter"] = laps.Median() * 1e6 / count;
  state.counters["cpu_us_per_parameter"] = laps.CpuMedian() * 1e6 / count;
  state.counters["kept_bytes_per_parameter"] = kept / count;
  if (count > kLargestComparedFile) {
    wxRemoveFile(path);
    return;
  }
  // Python gets the archive without header and content key.
  const wxString plain = dir + wxT("/documents_bench_device_") + run + wxT(".zip");
  const wxString written = dir + wxT("/documents_bench_python_") + run + wxT(".zip");
  const std::string qz = Quoted(plain);
  FILE* pipe = WritePlainArchive(path, plain, ZelmorFileFormat::ParameterFile().GetContentKey())
                   ? ::popen(("python3 '" QV_SOURCE_ROOT "/bench/documents/devicefile_python.py' " + qz + " 7 " +
                              Quoted(written)).c_str(), "r")
                   : nullptr;
  double python = -1;
  if (pipe != nullptr) {
    if (std::fscanf(pipe, "%lf", &python) != 1) python = -1;
    if (::pclose(pipe) != 0) python = -1;
  }
  benchsupport::ReportRatio(state, laps, "python_zipfile_etree", python);
  wxRemoveFile(path);
  wxRemoveFile(plain);
  wxRemoveFile(written);
}
BENCHMARK(BM_DeviceFileSaveAndOpen)->Arg(256)->Arg(1024)->Iterations(9)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceFileSaveAndOpen)->Arg(4096)->Arg(16384)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// A paused PC-side recording of `rows` rows over `channels` channels in the
// document's store, `step` 100-ns ticks apart, sines of their own on each.
qvx::ScopeData* FillRecording(ZelmorDeviceDocument& doc, uint32_t rows, uint32_t channels, int64_t step) {
  qvx::ScopeData* scope = doc.GetOscilloscope(rows, channels);
  for (uint32_t c = 0; c < channels; ++c) scope->SetChannelID(c, 0x60040 + c);
  qv::ScopeRowBuffer& record = scope->GetRawData()->GetRecord();
  for (uint32_t r = 0; r < rows; ++r) {
    int64_t* row = record.RowAt(r);
    row[0] = 0x01DA2F3C4B5A6978LL + static_cast<int64_t>(r) * step;
    for (uint32_t c = 1; c <= channels; ++c) {
      const double value = std::sin(r * 0.001 * c) * 100.0 + c;
      std::memcpy(&row[c], &value, sizeof value);
    }
  }
  record.SetCount(rows);
  return scope;
}

// Saving and reopening an oscilloscope file of 100 000 rows over 8
// channels; the open beside Python's zipfile reading the same archive
// (without the content key) into memory.
void BM_ScopeFileSaveAndOpen(benchmark::State& state) {
  Env();
  constexpr uint32_t kRows = 100000;
  constexpr uint32_t kChannels = 8;
  ZelmorDeviceDocument doc;
  qvx::ScopeData* scope = FillRecording(doc, kRows, kChannels, 20000);
  scope->Setup();
  scope->SetState(qvx::ScopeData::eScopePaused);
  const char* tmp = std::getenv("TMPDIR");
  const wxString dir = wxString::FromUTF8(tmp ? tmp : "/tmp");
  const wxString run = wxString::Format(wxT("%ld"), static_cast<long>(::getpid()));
  const wxString path = dir + wxT("/documents_bench_") + run + wxT(".zovadura");
  const wxString plain = dir + wxT("/documents_bench_scope_") + run + wxT(".zip");
  benchsupport::Laps saves, opens;
  for (auto _ : state) {
    saves.Lap([&] {
      if (!doc.WriteScopeFile(path)) state.SkipWithError("save failed");
    });
    ZelmorOscilloscopeDocument reopened;
    opens.Lap([&] {
      if (!reopened.OnOpenDocument(path)) state.SkipWithError("open failed");
    });
    if (reopened.FindOscilloscope() == nullptr || reopened.FindOscilloscope()->GetNoOfSamples() != kRows) {
      state.SkipWithError("rows lost");
    }
  }
  state.counters["save_ms"] = saves.Median() * 1e3;
  state.counters["open_ms"] = opens.Median() * 1e3;
  const std::string qz = Quoted(plain);
  if (!WritePlainArchive(path, plain, ZelmorFileFormat::ScopeFile().GetContentKey())) {
    state.SkipWithError("decoding for Python failed");
  } else {
    const std::string python =
        "python3 -c \"import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); z.read(z.namelist()[0])\" " + qz;
    benchsupport::ReportRatio(state, opens, "python_zipfile", benchsupport::MedianCommandSeconds(python, 3));
  }
  wxRemoveFile(path);
  wxRemoveFile(plain);
}
BENCHMARK(BM_ScopeFileSaveAndOpen)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// The most heap in use while `work` runs above what was in use before it,
// sampled every millisecond on a thread of its own.
template <typename Work>
double PeakHeapAbove(Work&& work) {
  const size_t before = HeapInUse();
  std::atomic<bool> done{false};
  size_t peak = before;
  std::thread sampler([&] {
    while (!done.load()) {
      peak = std::max(peak, HeapInUse());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  work();
  done = true;
  sampler.join();
  peak = std::max(peak, HeapInUse());
  return static_cast<double>(peak - before);
}

// Saving a full PC-side recording, 393216 rows of four channels, as an
// oscilloscope file (goal: at most 0.5 s, and a peak of heap above what
// was in use before at most twice the file's size), beside Python's
// zipfile writing the same entry at the same compression level.
void BM_FullRecordingSave(benchmark::State& state) {
  Env();
  constexpr uint32_t kRows = 393216;
  constexpr uint32_t kChannels = 4;
  ZelmorDeviceDocument doc;
  qvx::ScopeData* scope = FillRecording(doc, kRows, kChannels, 200000);  // 20 ms apart
  scope->SetState(qvx::ScopeData::eScopePaused);
  const char* tmp = std::getenv("TMPDIR");
  const wxString dir = wxString::FromUTF8(tmp ? tmp : "/tmp");
  const wxString run = wxString::Format(wxT("%ld"), static_cast<long>(::getpid()));
  const wxString path = dir + wxT("/documents_bench_full_") + run + wxT(".zovadura");
  const wxString plain = dir + wxT("/documents_bench_full_") + run + wxT(".zip");
  benchsupport::Laps saves;
  std::vector<double> cpu;
  for (auto _ : state) {
    const int64_t cpuStart = benchsupport::ThreadCpuNanoseconds();
    saves.Lap([&] {
      if (!doc.WriteScopeFile(path)) state.SkipWithError("save failed");
    });
    cpu.push_back(static_cast<double>(benchsupport::ThreadCpuNanoseconds() - cpuStart) * 1e-6);
  }
  // The save's own processor time: what a machine with time to spare takes.
  state.counters["save_cpu_ms"] = benchsupport::Median(cpu);
  // Once more, untimed, for the memory it takes.
  const double peak = PeakHeapAbove([&] { doc.WriteScopeFile(path); });
  const double fileBytes = static_cast<double>(wxFileName::GetSize(path).GetValue());
  state.counters["save_ms"] = saves.Median() * 1e3;
  state.counters["file_mb"] = fileBytes / 1e6;
  state.counters["peak_mb"] = peak / 1e6;
  state.counters["peak_per_file"] = peak / fileBytes;
  state.counters["ns_per_row"] = saves.Median() * 1e9 / kRows;
  // Python gets the entry's bytes unpacked and times only its write.
  if (!WritePlainArchive(path, plain, ZelmorFileFormat::ScopeFile().GetContentKey())) {
    state.SkipWithError("decoding for Python failed");
  } else {
    const std::string python =
        "python3 -c \"import sys,time,zipfile; z=zipfile.ZipFile(sys.argv[1]); n=z.namelist()[0]; d=z.read(n); "
        "t=time.perf_counter(); w=zipfile.ZipFile(sys.argv[2],'w',zipfile.ZIP_DEFLATED,compresslevel=1); "
        "w.writestr(n,d); w.close(); print(time.perf_counter()-t)\" " +
        Quoted(plain) + " " + Quoted(plain + wxT(".python.zip"));
    FILE* pipe = ::popen(python.c_str(), "r");
    double seconds = -1;
    if (pipe != nullptr) {
      if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
      if (::pclose(pipe) != 0) seconds = -1;
    }
    benchsupport::ReportRatio(state, saves, "python_zipfile_write", seconds);
  }
  wxRemoveFile(path);
  wxRemoveFile(plain);
  wxRemoveFile(plain + wxT(".python.zip"));
}
BENCHMARK(BM_FullRecordingSave)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
