// A producer thread plays the communication thread: it stores state, set-up
// and block records in the document's device-side store and reports each
// through the document's kind of notifier, while the GUI thread handles the
// reports (the document's event table), reads the records and reads the
// set-up as the live panel does for every command. Every record
// read is whole (no mix of two writes), and the reports arrive as listener
// notifications of their kind (a notification still waiting takes the
// next of its id), the last one showing the last record.

#include <gtest/gtest.h>
#include <wx/app.h>

#include <atomic>
#include <thread>
#include <vector>

#include "documents/oscilloscopenotifiers.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "platform/clock.h"
#include "scope/device/internalscopesignals.h"

namespace {

class Listener : public wxEvtHandler {
 public:
  explicit Listener(qv::ScopeRawData* raw) : raw_(raw) {
    Bind(wxEVT_COMMAND_ENTER, [this](wxCommandEvent& e) {
      const auto id = static_cast<uint32_t>(e.GetInt());
      if (id == InverterDocument::kIdInternalScopeState) {
        const qv::InternalScopeStatus s = raw_->GetInternalScopeStatus();
        torn += s.state != s.dataAddress || s.state != s.oldestPosition;
        ++states;
        lastState = s.state;
      } else if (id == InverterDocument::kIdInternalScopeData) {
        const qv::InternalScopeBlock b = raw_->GetInternalScopeBlock();
        for (float v : b.values) torn += v != b.values[0];
        ++blocks;
        lastBlock = b.values[0];
      }
    });
  }
  int states = 0;
  int blocks = 0;
  int torn = 0;
  uint32_t lastState = 0;
  float lastBlock = 0;

 private:
  qv::ScopeRawData* raw_;
};

TEST(InternalScopeThreads, RecordsAndReportsCrossWhole) {
  ZelmorDeviceDocument doc;
  qv::ScopeRawData* raw =
      doc.GetInternalOscilloscope(scope::kInternalScopeRows, scope::kInternalScopeChannels)->GetRawData();
  // What the document hands to its communication thread.
  InternalOscilloscopeEventNotifier notifier(&doc);
  Listener listener(raw);
  doc.AddListener(&listener, 6186, InverterDocument::kIdInternalScopeState);
  doc.AddListener(&listener, 6186, InverterDocument::kIdInternalScopeData);

  constexpr int kRounds = 3000;
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (int n = 1; n <= kRounds; ++n) {
      const auto u = static_cast<uint32_t>(n);
      raw->SetInternalScopeStatus({u, u, u});
      qv::InternalScopeSetup setup = raw->GetInternalScopeSetup();
      setup.deviceWord = u;
      setup.prescaler = u;
      raw->SetInternalScopeSetup(setup);
      notifier.OnStateRead();
      qv::InternalScopeBlock block;
      for (float& v : block.values) v = static_cast<float>(n);
      raw->SetInternalScopeBlock(block);
      notifier.OnDataBlockRead();
    }
    done = true;
  });
  int tornSetups = 0;
  const int64_t end = qv::platform::MonotonicNanoseconds() + 60LL * 1000000000LL;
  while ((!done || listener.lastBlock < kRounds || listener.lastState < kRounds) && qv::platform::MonotonicNanoseconds() < end) {
    const qv::InternalScopeSetup s = raw->GetInternalScopeSetup();
    tornSetups += s.deviceWord != s.prescaler;
    wxAppConsole::GetInstance()->ProcessPendingEvents();
  }
  producer.join();
  for (int i = 0; i < 5; ++i) wxAppConsole::GetInstance()->ProcessPendingEvents();
  EXPECT_EQ(tornSetups, 0);
  EXPECT_EQ(listener.torn, 0);
  EXPECT_EQ(listener.lastState, static_cast<uint32_t>(kRounds));
  EXPECT_EQ(listener.lastBlock, static_cast<float>(kRounds));
  EXPECT_GT(listener.states, 0);
  EXPECT_LE(listener.blocks, kRounds);
  doc.RemoveListener(&listener);
}

}  // namespace
