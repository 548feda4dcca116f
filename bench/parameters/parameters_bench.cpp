// The complete read after a connect through the read-all dialog, over
// loopback TCP and over the emulator's pseudo-terminal at 38400 baud, and
// over TCP once more as a read the user starts later (Later: the dialog
// 500 ms after the connect, the plain client 500 ms after its login: in the
// first few hundred milliseconds of a new link the exchanges of both can
// take several times as long, and both figures swing with it):
//   ratio_thread  the dialog's time, until the document has taken the last
//                 value forwarded to it (not the work the document does after
//                 its read), over the time the document's thread takes for
//                 the same ids queued at once without a dialog, its replies
//                 counted by a loop that never sleeps (goal: at most 1.05);
//   first_value_ms  from the start until the first value reached the
//                 document: the window is built meanwhile (the thread reads
//                 on), and the values wait for it;
//   ratio_one_by_one  the same against the thread given one id at a time,
//                 each after the last answer (the dialog's own pace);
//   ratio_wire    (pseudo-terminal) the dialog's time over the wire time of
//                 the parameter records alone (one request and one 60-byte
//                 answer per index of 600), so an upper bound;
//   x_plain_round_trips  (TCP) the dialog's time over the requests it made
//                 (as the emulator counted them) times the round trip of a
//                 plain client's record read, run in the same process
//                 (goal: at most 1.1); x_plain_min, _median and _max: the
//                 same read by read; x_plain_thread (Later): the
//                 document's thread alone (as for ratio_thread) over the
//                 same plain round trip times the requests it made (right
//                 after a connect the plain client's reads are in a new
//                 link's first moments and the thread's are not);
//   cpu_us_per_request, plain_cpu_us_per_request, x_plain_cpu  (TCP) the
//                 CPU time per request of this process (all its threads,
//                 while the dialog ran) and of the plain client, and their
//                 ratio; link_cpu_us_per_request: the same without the main
//                 thread (mostly the link's thread, whose exchanges set the
//                 pace);
//   emulator_cpu_us_per_request, plain_emulator_cpu_us_per_request  the
//                 emulator's CPU time per request in both.

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

#include "documents/documentcommpause.h"
#include "documents/documentservices.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "emulatorprocess.h"
#include "link/threads/invertercomthread.h"
#include "link/threads/zelmorevents.h"
#include "link/threads/zelmorrequests.h"
#include "parameters/transfers/readparametersdialog.h"
#include "platform/clock.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "spf/spfframe.h"
#include "spf/spfline.h"
#include "support/benchservices.h"
#include "support/plainspfclient.h"
#include "support/threadclock.h"

namespace {

constexpr int kBaudRate = 38400;
constexpr size_t kParameterRecords = 600;

using benchsupport::PumpUntil;

// The application runs the read-all dialog; the benchmark runs it by hand.
class Services : public DocumentServices {
 public:
  bool RunReadAll(InverterDocument&) override {
    ++asked;
    return true;
  }
  int asked = 0;
};

// The same without sleeping: a reply is handled as soon as it is queued.
bool SpinUntil(const std::function<bool()>& done, int seconds) {
  const int64_t end = qv::platform::MonotonicNanoseconds() + seconds * 1000000000LL;
  while (!done()) {
    if (qv::platform::MonotonicNanoseconds() > end) return false;
    wxTheApp->ProcessPendingEvents();
    std::this_thread::yield();
  }
  return true;
}

double Seconds(int64_t start) { return static_cast<double>(qv::platform::MonotonicNanoseconds() - start) * 1e-9; }

// The same ids as the dialog reads on the lent thread: all queued at once,
// or one after another, each when the last one was answered (as the dialog
// does, without its window).
double ReadThroughThread(ZelmorDeviceDocument& doc, bool oneByOne) {
  qvx::ParameterIdList ids{0x20101};
  doc.GetCyclicParameterIds(ids);
  DocumentCommPause pause;
  pause.Borrow(&doc);
  InverterComThread* thread = pause.GetThread();
  wxEvtHandler replies;
  size_t answered = 0;
  replies.Bind(zelmorEVT_VALUE, [&](ZelmorValueWxEvent&) { ++answered; });
  thread->SetReplyHandler(&replies);
  const int64_t start = qv::platform::MonotonicNanoseconds();
  size_t queued = 0;
  bool done = true;
  for (uint32_t id : ids) {
    queued += InverterRequestValue(thread, id) ? 1 : 0;
    if (oneByOne) done = done && SpinUntil([&] { return answered >= queued; }, 60);
  }
  done = done && SpinUntil([&] { return answered >= queued; }, 300);
  const double seconds = Seconds(start);
  thread->SetReplyHandler(nullptr);
  return done ? seconds : -1;
}

void ReadAll(benchmark::State& state, bool pty, int laterMs = 0) {
  benchsupport::BenchServices app;
  benchsupport::InstallBenchServices(app);
  qvx::MessageCapture capture;
  Services services;
  DocumentServices* previous = SetDocumentServices(&services);
  driveemu::EmulatorProcess emulator;
  std::string error;
  if (!emulator.Start({pty ? "--pty" : "--tcp=127.0.0.1:0", "--baud=" + std::to_string(kBaudRate), "--control"},
                      &error)) {
    state.SkipWithError(error.c_str());
    SetDocumentServices(previous);
    return;
  }
  wxString address = wxT("tcp.spf:?127.0.0.1");
  if (pty) {
    ::setenv("QV_SERIAL_PORTS", ("COM9=" + emulator.PtyPath()).c_str(), 1);
    address = wxString::Format(wxT("serial.spf:COM9|%d"), kBaudRate);
  } else {
    ::setenv("QV_SPF_TCP_PORT", std::to_string(emulator.TcpPort()).c_str(), 1);
  }
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"));
  frame->Show();
  {
    // The process's first dialog pays the toolkit's one-time set-up (theme,
    // fonts); a dialog on a document without a thread ends at once.
    ZelmorDeviceDocument idle;
    ReadParametersDialog::ExecuteReadAll(frame, &idle);
  }
  // The requests the emulator has answered so far (its control channel).
  const auto requests = [&emulator]() -> long {
    const std::string answer = emulator.Control("requests");
    return answer.rfind("ok ", 0) == 0 ? std::stol(answer.substr(3)) : -1;
  };
  double dialogSeconds = 0;
  double firstValueSeconds = 0;
  double threadSeconds = 0;
  long dialogRequests = 0;
  long threadRequests = 0;
  double plainSeconds = 0;
  std::vector<double> plainRatios;
  double sequentialSeconds = 0;
  int64_t cpuNs = 0;
  int64_t linkCpuNs = 0;
  int64_t emulatorCpuNs = 0;
  const pid_t mainThread = static_cast<pid_t>(::syscall(SYS_gettid));
  double plainCpuSeconds = 0;
  double plainEmulatorCpuSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<ZelmorDeviceDocument>();
    services.asked = 0;
    if (!doc->OnOpenDocument(address) || !PumpUntil([&] { return services.asked == 1; }, 120)) {
      state.SkipWithError("the document did not connect");
      break;
    }
    if (laterMs > 0) {
      const int64_t connected = qv::platform::MonotonicNanoseconds();
      PumpUntil([&] { return qv::platform::MonotonicNanoseconds() - connected >= laterMs * 1000000LL; }, 10);
    }
    // Seen before the document's own handler stores the value.
    int64_t lastValue = 0;
    int64_t firstValue = 0;
    doc->Bind(zelmorEVT_VALUE, [&](ZelmorValueWxEvent& event) {
      if (event.GetId() != ReadParametersDialog::kIdReadComplete) lastValue = qv::platform::MonotonicNanoseconds();
      if (firstValue == 0) firstValue = lastValue;
      event.Skip();
    });
    const long requestsBefore = requests();
    const int64_t cpuBefore = benchsupport::ProcessThreadsCpuNanoseconds(::getpid());
    const int64_t linkCpuBefore = benchsupport::ProcessThreadsCpuNanoseconds(::getpid(), mainThread);
    const int64_t emulatorCpuBefore = benchsupport::ProcessThreadsCpuNanoseconds(emulator.Pid());
    state.ResumeTiming();
    const int64_t start = qv::platform::MonotonicNanoseconds();
    const int result = ReadParametersDialog::ExecuteReadAll(frame, doc.get());
    const int64_t returned = qv::platform::MonotonicNanoseconds();
    state.PauseTiming();
    cpuNs += benchsupport::ProcessThreadsCpuNanoseconds(::getpid()) - cpuBefore;
    linkCpuNs += benchsupport::ProcessThreadsCpuNanoseconds(::getpid(), mainThread) - linkCpuBefore;
    emulatorCpuNs += benchsupport::ProcessThreadsCpuNanoseconds(emulator.Pid()) - emulatorCpuBefore;
    const long made = requests() - requestsBefore;
    dialogRequests += made;
    // The reference right behind each read, so that both see the same load.
    const double plainBefore = plainSeconds;
    if (!pty && made > 0) {
      const benchsupport::PlainReads plain = benchsupport::PlainClientReads(static_cast<size_t>(made), laterMs);
      if (plain.seconds <= 0) {
        state.SkipWithError("the plain client's reads failed");
        break;
      }
      plainSeconds += plain.seconds * static_cast<double>(made);
      plainCpuSeconds += plain.clientCpuSeconds * static_cast<double>(made);
      plainEmulatorCpuSeconds += plain.emulatorCpuSeconds * static_cast<double>(made);
    }
    // The values still on their way to the document, and its after-read work.
    wxTheApp->ProcessPendingEvents();
    const double dialog = static_cast<double>(std::max(returned, lastValue) - start) * 1e-9;
    dialogSeconds += dialog;
    if (firstValue != 0) firstValueSeconds += static_cast<double>(firstValue - start) * 1e-9;
    if (!pty && made > 0) plainRatios.push_back(dialog / (plainSeconds - plainBefore));
    const long threadRequestsBefore = requests();
    const double raw = ReadThroughThread(*doc, false);
    threadRequests += requests() - threadRequestsBefore;
    const double sequential = ReadThroughThread(*doc, true);
    if (result != wxID_OK || raw < 0 || sequential < 0) {
      state.SkipWithError("a read did not complete");
      break;
    }
    threadSeconds += raw;
    sequentialSeconds += sequential;
    doc.reset();
    state.ResumeTiming();
  }
  frame->Destroy();
  wxTheApp->ProcessPendingEvents();
  SetDocumentServices(previous);
  if (state.iterations() == 0 || threadSeconds <= 0) return;
  const double perRead = dialogSeconds / static_cast<double>(state.iterations());
  state.counters["dialog_s"] = perRead;
  state.counters["first_value_ms"] = firstValueSeconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["thread_s"] = threadSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_thread"] = dialogSeconds / threadSeconds;
  state.counters["ratio_one_by_one"] = dialogSeconds / sequentialSeconds;
  if (!pty && dialogRequests > 0 && plainSeconds > 0) {
    state.counters["requests"] = static_cast<double>(dialogRequests) / static_cast<double>(state.iterations());
    state.counters["plain_round_trip_us"] = plainSeconds / static_cast<double>(dialogRequests) * 1e6;
    state.counters["x_plain_round_trips"] = dialogSeconds / plainSeconds;
    if (laterMs > 0 && threadRequests > 0) {
      const double plainRoundTrip = plainSeconds / static_cast<double>(dialogRequests);
      state.counters["x_plain_thread"] = threadSeconds / (plainRoundTrip * static_cast<double>(threadRequests));
    }
    std::sort(plainRatios.begin(), plainRatios.end());
    state.counters["x_plain_min"] = plainRatios.front();
    state.counters["x_plain_median"] = plainRatios[plainRatios.size() / 2];
    state.counters["x_plain_max"] = plainRatios.back();
    const double requestCount = static_cast<double>(dialogRequests);
    state.counters["cpu_us_per_request"] = static_cast<double>(cpuNs) * 1e-3 / requestCount;
    state.counters["link_cpu_us_per_request"] = static_cast<double>(linkCpuNs) * 1e-3 / requestCount;
    state.counters["emulator_cpu_us_per_request"] = static_cast<double>(emulatorCpuNs) * 1e-3 / requestCount;
    state.counters["plain_cpu_us_per_request"] = plainCpuSeconds * 1e6 / requestCount;
    state.counters["plain_emulator_cpu_us_per_request"] = plainEmulatorCpuSeconds * 1e6 / requestCount;
    if (plainCpuSeconds > 0) state.counters["x_plain_cpu"] = static_cast<double>(cpuNs) * 1e-9 / plainCpuSeconds;
  }
  if (pty) {
    const double bytes = static_cast<double>(kParameterRecords * (spfframe::FrameSize(2) + spfframe::FrameSize(60)));
    const double wire = bytes * spfframe::kBitsPerCharacter / kBaudRate;
    state.counters["ratio_wire"] = perRead / wire;
  }
}

void BM_ReadAllDialogOverTcp(benchmark::State& state) { ReadAll(state, false); }
BENCHMARK(BM_ReadAllDialogOverTcp)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReadAllDialogOverTcpLater(benchmark::State& state) { ReadAll(state, false, 500); }
BENCHMARK(BM_ReadAllDialogOverTcpLater)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReadAllDialogOverPty38400(benchmark::State& state) { ReadAll(state, true); }
BENCHMARK(BM_ReadAllDialogOverPty38400)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
  wxApp::SetInstance(new BenchApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return 0;
}
