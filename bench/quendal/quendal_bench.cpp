// The second family's communication thread with our drive-support library:
// how long a value read takes from its request on the main thread to its
// reply leaving the thread, and what one PC-side sample of four channels
// (speed and another status channel, a variables channel, one actual value:
// one status, one variables and one single-value read) costs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "platform/event.h"
#include "qv/numbers/scoperawdata.h"
#include "quendal/quendalcomthread.h"
#include "quendal/quendalevents.h"
#include "quendal/quendalrequests.h"
#include "support/threadclock.h"

namespace {

using benchsupport::EnsureWx;

constexpr char kAddress[] = "serial.drivesupport:COM3[1]";

// Takes the replies as they are queued on the thread and signals each.
class Signalling : public wxEvtHandler {
 public:
  void QueueEvent(wxEvent* event) override {
    delete event;
    replied->Set();
  }
  std::unique_ptr<qv::platform::AutoResetEvent> replied = qv::platform::AutoResetEvent::Create();
};

void BM_ValueReadRoundTrip(benchmark::State& state) {
  EnsureWx();
  QuendalComThread thread;
  Signalling replies;
  thread.SetReplyHandler(&replies);
  if (thread.Start() != 0 || !QuendalRequestConnect(&thread, wxString(kAddress)) || !replies.replied->Wait(5000)) {
    state.SkipWithError("no connection");
    return;
  }
  for (auto _ : state) {
    if (!QuendalRequestValue(&thread, 0x20001) || !replies.replied->Wait(1000)) {
      state.SkipWithError("no reply");
      break;
    }
  }
  thread.SetReplyHandler(nullptr);
  thread.RequestStop();
  thread.WaitWhileRunning(40, 50);
}
BENCHMARK(BM_ValueReadRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SampleOfFourChannels(benchmark::State& state) {
  EnsureWx();
  qv::ScopeRawData data(1000, 4, true);
  data.SetInvalidID(0);
  uint32_t channel = 0;
  for (uint32_t id : {0x70101u, 0x70005u, 0x70102u, 0x60003u}) data.SetChannelID(channel++, id);
  QuendalComThread thread;
  uint64_t now = 1;
  thread.SetClock([&now] { return now; });
  thread.SetScopeData(&data, nullptr);
  if (thread.Connect(wxString(kAddress)) != 0 || thread.StartOscilloscope(1000, 2, true, false, false) != 0) {
    state.SkipWithError("no sampling");
    return;
  }
  for (auto _ : state) {
    ++now;
    thread.SampleOscilloscope();
  }
  state.SetItemsProcessed(state.iterations());
  thread.SetScopeData(nullptr, nullptr);
}
BENCHMARK(BM_SampleOfFourChannels)->Unit(benchmark::kMicrosecond);

}  // namespace
