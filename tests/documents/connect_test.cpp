// A device document on its real road: it connects to the drive emulator
// (TCP and the pseudo-terminal) and to the simulated drive, logs in,
// identifies, reads its connect-time ids through the thread's queues, reaches
// data complete, reads the descriptions, writes a value through and reads
// values; a wrong login, a connect that never answers (the time-out on the
// fake clock), a drive that vanishes mid-read and another drive on the same
// address. The threads are real; the timers are fake.

#include <gtest/gtest.h>

#include <cerrno>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "documents/documentcommpause.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "documenttestsupport.h"
#include "emulateddrive.h"
#include "link/threads/zelmorcomthread.h"
#include "link/threads/zelmorevents.h"
#include "link/simulator/zelmorsimulator.h"
#include "model/parameterkeys.h"
#include "platform/syserror.h"

namespace {

namespace pkey = qvx::pkey;
using doctest::PumpUntil;
using doctest::Recorder;
using doctest::Drive;
using doctest::Link;

// The document with the states it passed through.
class StateRecordingDocument : public ZelmorDeviceDocument {
 public:
  void UpdateAllViews(wxView* sender = nullptr, wxObject* hint = nullptr) override {
    if (states.empty() || states.back() != GetState()) states.push_back(GetState());
    ZelmorDeviceDocument::UpdateAllViews(sender, hint);
  }
  // Events queued to the document and not yet handled.
  bool HasQueuedEvents() {
    wxCriticalSectionLocker lock(m_pendingEventsLock);
    return m_pendingEvents != nullptr && !m_pendingEvents->IsEmpty();
  }
  std::vector<int32_t> states;
};

class ConnectTest : public ::testing::Test {
 protected:
  ConnectTest() {
    // Made on the main thread, as the simulator document does.
    ZelmorSimulator::Get();
    doc = std::make_unique<StateRecordingDocument>();
  }
  ~ConnectTest() override { doc.reset(); }

  // Opens the address. The simulated drive serves values, not parameter
  // records: its document holds the parameters of a file (complete) and
  // connects to the simulated drive for its live values.
  bool Open(Link link, const wxString& address) {
    if (link != Link::kSimulator) return doc->OnOpenDocument(address);
    doc->SetDevicePort(DevicePort(address));
    // Stopped again by the document's destructor.
    ZelmorSimulator::Get().Start();
    doc->SetDataComplete();
    doc->Values().CreateObject(0x60049, nullptr);
    return doc->StartCommunication();
  }

  // The first parameter the user may write, with a value inside its limits
  // that differs from the present one.
  uint32_t WritableParameter(double* newValue) {
    ZelmorParameterObjectVector& v = doc->Values();
    for (size_t i = 0; i < v.GetObjectCount(); ++i) {
      const uint32_t id = v.GetIdAt(i);
      if ((id >> 16) != 2 || !doc->CanWriteParameter(id) || !v.HasProperty(id, pkey::kLimitHi)) continue;
      if (v.HasProperty(id, pkey::kValueTable)) continue;
      const double lo = v.GetDouble(id, pkey::kLimitLo, 0), hi = v.GetDouble(id, pkey::kLimitHi, 0);
      if (hi - lo < 2) continue;
      const double current = v.GetDouble(id, pkey::kValue, lo);
      *newValue = current + 1 <= hi ? std::floor(current) + 1 : lo;
      return id;
    }
    return 0;
  }

  doctest::AppFixture app;
  doctest::FakeServices services;
  qvx::MessageCapture capture;
  std::unique_ptr<StateRecordingDocument> doc;
};

class ConnectRoad : public ConnectTest, public ::testing::WithParamInterface<Link> {};

TEST_F(ConnectTest, TheSimulatedDriveConnectsAndItsValuesAreFollowed) {
  ASSERT_TRUE(Open(Link::kSimulator, wxT("simulator.spf:")));
  ASSERT_TRUE(PumpUntil([&] { return doc->IsDeviceConnected(); }));
  Recorder speed;
  doc->AddListener(&speed, 7, 0x60049);
  for (int i = 0; i < 3; ++i) {
    const size_t told = speed.Count(0x60049);
    ASSERT_TRUE(doc->RequestParameter(0x60049));
    ASSERT_TRUE(PumpUntil([&] { return speed.Count(0x60049) > told; }));
  }
  EXPECT_TRUE(doc->Values().HasProperty(0x60049, pkey::kTimestamp));
  qvx::ScopeData* scope = doc->GetOscilloscope(1000, 2);
  scope->SetChannelID(0, 0x60049);
  EXPECT_EQ(doc->OscilloscopeCommand(InverterDocument::kScopeStart, 400, 20, false, false, false), 0);
  EXPECT_EQ(doc->GetScopeState(), qvx::ScopeData::eScopeWaitForTrigger);
  // Stopped while the start still waits: done once the thread ran both.
  int64_t start = qv::platform::MonotonicNanoseconds();
  doc->StopOscilloscope();
  EXPECT_LT(qv::platform::MonotonicNanoseconds() - start, 1000000000LL) << "returns once the thread ran the stop";
  EXPECT_NE(doc->GetScopeState(), qvx::ScopeData::eScopeWaitForTrigger);
  doctest::Pump();
  EXPECT_NE(doc->GetScopeState(), qvx::ScopeData::eScopeRunning) << "the late events end stopped too";

  // A running recording stops without a single event handled: the state is
  // the thread's, not the queued stop event's.
  ASSERT_EQ(doc->OscilloscopeCommand(InverterDocument::kScopeStart, 0, 20, true, false, false), 0);
  ASSERT_TRUE(PumpUntil([&] { return doc->GetScopeState() == qvx::ScopeData::eScopeRunning; }));
  ASSERT_TRUE(PumpUntil([&] {
    scope->Update();
    return scope->GetNoOfSamples() >= 5;
  }));
  start = qv::platform::MonotonicNanoseconds();
  doc->StopOscilloscope();
  EXPECT_LT(qv::platform::MonotonicNanoseconds() - start, 1000000000LL);
  EXPECT_EQ(doc->GetScopeState(), qvx::ScopeData::eScopePaused);
  const uint32_t held = scope->GetNoOfSamples();
  EXPECT_GE(held, 5u);
  doctest::Pump();
  EXPECT_EQ(doc->GetScopeState(), qvx::ScopeData::eScopePaused);
  EXPECT_EQ(scope->GetNoOfSamples(), held) << "nothing sampled after the stop";
  EXPECT_EQ(doc->GetState(), InverterDocument::kStateComplete);
  EXPECT_EQ(capture.Count(), 0u);
  doc.reset();
}

TEST_P(ConnectRoad, ConnectsReadsWritesAndFollows) {
  Drive drive;
  ASSERT_TRUE(drive.Start(GetParam()));
  Recorder state;
  doc->AddListener(&state, 1, InverterDocument::kIdConnectionState);
  ASSERT_TRUE(Open(GetParam(), drive.Address()));
  EXPECT_EQ(doc->GetState(), InverterDocument::kStateConnecting);
  EXPECT_EQ(doc->GetConnectTimerInterval(), GetParam() == Link::kTcp ? 10000 : 7000);
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete ||
                                     doc->GetState() == InverterDocument::kStateFailed; }))
      << "state " << doc->GetState();
  ASSERT_EQ(doc->GetState(), InverterDocument::kStateComplete) << capture.Count() << " messages";
  EXPECT_EQ(doc->states, (std::vector<int32_t>{4, 5, 7, 10}));
  EXPECT_FALSE(doc->IsConnectTimerRunning());
  EXPECT_TRUE(doc->IsDeviceConnected());
  EXPECT_GT(doc->Values().GetObjectCount(), 150u);
  EXPECT_TRUE(doc->HasParameter(0xD005C)) << "manual-control parameters made at completion";
  EXPECT_GE(state.Count(InverterDocument::kIdConnectionState), 1u);
  EXPECT_EQ(capture.Count(), 0u);
  ASSERT_TRUE(PumpUntil([&] { return doc->GetDescriptionIndex() == -1; })) << doc->GetDescriptionIndex();

  // A value written through, confirmed by the drive's reply.
  double value = 0;
  const uint32_t id = WritableParameter(&value);
  ASSERT_NE(id, 0u);
  Recorder grid, listener;
  doc->AddListener(&listener, 5, id);
  ASSERT_EQ(doc->SetParameterValue(id, pkey::kValue, qv::TypedValue(value), true, &grid, 42), 0);
  ASSERT_TRUE(PumpUntil([&] { return !grid.notes.empty(); }));
  const size_t toldBeforeReply = listener.Count(id);
  doctest::Pump();
  ASSERT_EQ(grid.notes.size(), 1u) << "the pending reply answered once";
  EXPECT_EQ(grid.notes[0].eventId, 42);
  EXPECT_EQ(grid.notes[0].extra, 0) << "written";
  EXPECT_EQ(listener.Count(id), toldBeforeReply) << "the reply's notification was merged or delivered once";
  EXPECT_FALSE(doc->IsParameterPropertyModified(id, pkey::kValue)) << "confirmed by the reply";

  // Read back from the drive (the emulator keeps what was written).
  doc->Values().SetProperty(id, pkey::kValue, qv::TypedValue(value + 1000), qvx::kSetAssign, nullptr);
  const size_t told = listener.Count(id);
  ASSERT_TRUE(doc->RequestParameter(id));
  ASSERT_TRUE(PumpUntil([&] { return listener.Count(id) > told; }));
  EXPECT_DOUBLE_EQ(doc->Values().GetDouble(id, pkey::kValue, 0), value);

  Recorder drive_state;
  doc->AddListener(&drive_state, 6, InverterDocument::kIdDriveState);
  ASSERT_TRUE(doc->RequestParameter(InverterDocument::kIdDriveState));
  ASSERT_TRUE(PumpUntil([&] { return drive_state.Count(InverterDocument::kIdDriveState) > 0; }));

  // Manual control ends on the drive before the thread stops.
  const uint32_t setpoint = doc->GetSetpointParameterId();
  ASSERT_EQ(doc->SetParameterValue(setpoint, pkey::kManualOverride, qv::TypedValue(true), true, nullptr, 0), 0);
  EXPECT_EQ(services.warnings, 1);
  EXPECT_TRUE(doc->Values().GetBool(setpoint, pkey::kManualOverride, false));

  // Lending the thread to a dialog and taking it back.
  InverterComThread* thread = doc->GetCommThread();
  {
    DocumentCommPause pause;
    pause.Borrow(doc.get());
    EXPECT_EQ(pause.GetThread(), thread);
    EXPECT_FALSE(doc->HasCommThread());
    EXPECT_FALSE(doc->RequestParameter(id)) << "the document's own requests fail meanwhile";
  }
  EXPECT_EQ(doc->GetCommThread(), thread);
  doc->CloseCommunication();
  EXPECT_FALSE(doc->HasCommThread());
  EXPECT_FALSE(doc->Values().GetBool(setpoint, pkey::kManualOverride, true)) << "override off before the stop";
  // Closing and starting again: the whole connect road runs once more.
  {
    DocumentCommPause pause(doc.get());
    EXPECT_FALSE(pause.IsPaused()) << "nothing to pause without a thread";
  }
  ASSERT_TRUE(doc->StartCommunication());
  ASSERT_TRUE(PumpUntil([&] { return doc->IsDeviceConnected(); }));
  {
    DocumentCommPause pause(doc.get());
    EXPECT_TRUE(pause.IsPaused());
    EXPECT_FALSE(doc->HasCommThread());
  }
  EXPECT_TRUE(doc->HasCommThread());
  ASSERT_TRUE(PumpUntil([&] { return doc->IsDeviceConnected(); }));
  doc.reset();  // stops and joins the thread
}

INSTANTIATE_TEST_SUITE_P(Links, ConnectRoad, ::testing::Values(Link::kTcp, Link::kPty),
                         [](const ::testing::TestParamInfo<Link>& info) {
                           return info.param == Link::kTcp ? "Tcp" : "Pty";
                         });

TEST_F(ConnectTest, AWrongLoginFailsWithItsMessage) {
  Drive drive;
  ASSERT_TRUE(drive.Start(Link::kTcp, {"--login=ANOTHER"}));
  ASSERT_TRUE(Open(Link::kTcp, drive.Address()));
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateFailed; }));
  EXPECT_FALSE(doc->IsConnectTimerRunning());
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_FALSE(doc->IsDeviceConnected());
}

// A refused or unreachable connect says where it tried and why it failed.
TEST_F(ConnectTest, AFailedTcpConnectNamesTheAddressThePortAndTheSystemsReason) {
  // A port on which nothing listens: the connect is refused.
  const int port = doctest::UnusedTcpPort();
  ASSERT_GT(port, 0);
  ::setenv("QV_SPF_TCP_PORT", std::to_string(port).c_str(), 1);
  ASSERT_TRUE(Open(Link::kTcp, wxT("tcp.spf:?127.0.0.9")));
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateFailed; }));
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Messages()[0].message,
            wxString::Format(wxT("E102 Cannot open socket on IP address '127.0.0.9'!\n127.0.0.9:%d: "), port) +
                wxString::FromUTF8(qv::platform::SystemErrorText(ECONNREFUSED)));
  ::unsetenv("QV_SPF_TCP_PORT");
}

TEST_F(ConnectTest, NoAnswerInTimeGivesE100OnTheFakeClock) {
  Drive drive;
  ASSERT_TRUE(drive.Start(Link::kTcp));
  ASSERT_TRUE(Open(Link::kTcp, drive.Address()));
  ASSERT_EQ(services.timers.size(), 1u);
  ASSERT_TRUE(services.timers[0]->IsRunning());
  services.timers[0]->Fire();  // before any reply was handled
  EXPECT_EQ(doc->GetState(), InverterDocument::kStateFailed);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_TRUE(capture.Messages()[0].message.StartsWith(wxT("E100 ")));
  doctest::Pump();
  EXPECT_EQ(doc->GetState(), InverterDocument::kStateFailed) << "a late reply changes nothing";
}

TEST_F(ConnectTest, ADriveThatVanishesMidReadEndsInFailedNeverHangs) {
  Drive drive;
  // The drive stops answering after 60 frames: log-in and identification
  // pass, the read of all parameters does not.
  ASSERT_TRUE(drive.Start(Link::kTcp, {"--fault-drop-after=60"}));
  ASSERT_TRUE(Open(Link::kTcp, drive.Address()));
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateFailed; }))
      << "state " << doc->GetState();
  EXPECT_FALSE(doc->IsReadingAll());
  EXPECT_EQ(doc->states.back(), InverterDocument::kStateFailed);
  EXPECT_NE(std::find(doc->states.begin(), doc->states.end(), InverterDocument::kStateConnected), doc->states.end());
}

// Closing the communication and starting it again at once, while the old
// thread's connect reply still waits in the document's queue: that reply
// belongs to a thread that is gone and must not be taken for the new one's
// (whose drive, not yet identified, would pass for another drive).
TEST_F(ConnectTest, AReplyOfTheThreadBeforeARestartIsNotTakenForTheNewThreads) {
  Drive drive;
  ASSERT_TRUE(drive.Start(Link::kTcp));
  ASSERT_TRUE(Open(Link::kTcp, drive.Address()));
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }))
      << "state " << doc->GetState();
  ASSERT_TRUE(PumpUntil([&] { return doc->GetDescriptionIndex() == -1; }));
  ASSERT_FALSE(doc->Values().GetString(0x50006, pkey::kValue, wxString()).empty()) << "the drive's serial number";
  doc->CloseCommunication();
  ASSERT_TRUE(doc->StartCommunication());
  // The connect reply is posted, not yet handled.
  const int64_t end = qv::platform::MonotonicNanoseconds() + 20000000000LL;
  while (!doc->HasQueuedEvents() && qv::platform::MonotonicNanoseconds() < end) qv::platform::SleepMilliseconds(1);
  ASSERT_TRUE(doc->HasQueuedEvents());
  doc->CloseCommunication();
  ASSERT_TRUE(doc->StartCommunication());
  ASSERT_TRUE(PumpUntil([&] { return doc->GetConnectStatus(nullptr) || !doc->HasCommThread(); }));
  EXPECT_TRUE(doc->HasCommThread()) << "not taken for another drive";
  EXPECT_TRUE(doc->IsDevice());
  ASSERT_TRUE(PumpUntil([&] { return doc->IsDeviceConnected(); }));
  SPF::ErrorCode status = SPF::kUndefinedError;
  EXPECT_TRUE(doc->GetConnectStatus(&status));
  EXPECT_EQ(status, SPF::kOk);
  EXPECT_EQ(capture.Count(), 0u);
}

// The thread reports a lost link right behind the read that failed and
// connects again at its next request: when the report is handled the link
// may be up again. The report alone ends the read of all parameters.
TEST_F(ConnectTest, ALossReportedDuringTheReadOfAllParametersFailsItEvenWhenTheLinkIsBackAlready) {
  Drive drive;
  // One answer of the read comes late: the document stays in state 7 with
  // its link up meanwhile.
  ASSERT_TRUE(drive.Start(Link::kTcp, {"--fault-late=40:3000"}));
  ASSERT_TRUE(Open(Link::kTcp, drive.Address()));
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateConnected; }))
      << "state " << doc->GetState();
  ASSERT_TRUE(doc->IsDeviceConnected());
  ASSERT_TRUE(doc->IsReadingAll());
  ZelmorConnectInfoWxEvent lost(SPF::kOffline);
  doc->ProcessEvent(lost);
  EXPECT_EQ(doc->GetState(), InverterDocument::kStateFailed);
  EXPECT_FALSE(doc->IsReadingAll());
  EXPECT_FALSE(doc->HasCommThread() && doc->GetCommThread()->IsRunning()) << "the thread is stopped";
}

TEST_F(ConnectTest, AnotherDriveOnTheAddressGetsADocumentOfItsOwn) {
  Drive drive;
  ASSERT_TRUE(drive.Start(Link::kTcp));
  doc->Values().CreateObject(0x50006, nullptr);
  doc->Values().SetProperty(0x50006, pkey::kValue, TextValue(wxT("ZD99X00000001")), qvx::kSetAssign, nullptr);
  ASSERT_TRUE(Open(Link::kTcp, drive.Address()));
  ASSERT_TRUE(PumpUntil([&] { return !doc->IsDevice(); }));
  EXPECT_FALSE(doc->HasCommThread());
  EXPECT_TRUE(doc->GetFilename().EndsWith(wxT(" ZD99X00000001"))) << doc->GetFilename();
  EXPECT_EQ(doc->GetState(), InverterDocument::kStateConnecting) << "the state stays";
}

TEST_F(ConnectTest, AConnectReplyIsJudgedByTheDriveThatConnectRead) {
  // By the time the main thread takes a reply, the link may have lost that
  // drive and be reading it, or another one, again: what the reply read counts.
  Drive drive;
  ASSERT_TRUE(drive.Start(Link::kTcp));
  ASSERT_TRUE(Open(Link::kTcp, drive.Address()));
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateConnected; }))
      << "state " << doc->GetState();
  const auto* link = dynamic_cast<ZelmorComThread*>(doc->GetCommThread());
  ASSERT_NE(link, nullptr);
  const SPF::DriveIdentity linked = link->GetSpfConnection().GetDriveIdentity();
  const wxString serial = SPF::GetSerialText(linked.identification2);
  ASSERT_FALSE(serial.empty());
  doc->Values().CreateObject(0x50006, nullptr);
  doc->Values().SetProperty(0x50006, pkey::kValue, TextValue(serial), qvx::kSetAssign, nullptr);

  SPF::DriveIdentity other = linked;
  std::memcpy(other.identification2.Bytes() + SPF::Identification2::kSerial1Offset, "ZD99X00000001", 13);
  ZelmorConnectInfoWxEvent reply(SPF::kOk);
  reply.SetDrive(other);
  doc->ProcessEvent(reply);
  EXPECT_FALSE(doc->IsDevice()) << "another drive answered that connect, whatever the link shows now";
  EXPECT_TRUE(doc->GetFilename().EndsWith(wxT(" ") + serial)) << doc->GetFilename();
}

}  // namespace
