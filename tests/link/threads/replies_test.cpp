// Where replies go: the target through the reply router (which drops replies
// for a target that is gone), else the thread's reply handler, else nowhere;
// the reply events themselves; the command texts for the main window; and
// the request functions' handling of missing threads and failed posts.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <typeinfo>
#include <vector>

#include "link/threads/zelmorcommands.h"
#include "link/threads/zelmorrequests.h"
#include "qvx/threads/qvxevents.h"
#include "../../qvx/threads/testsupport.h"
#include "threadtestsupport.h"

namespace {

using threadtest::Drive;
using threadtest::Pump;
using threadtest::Recorder;

// Settles earlier tests' releases; the open registrations from then on.
size_t OpenRegistrations() {
  Pump();
  return ReplyRouter::GetOpenCount();
}

// --- Reply routing ------------------------------------------------------------------------------

TEST(ReplyRouting, ReplyOfACommandDeletedBeforeDeliveryStillReachesItsTarget) {
  Drive d;
  const size_t open = OpenRegistrations();
  {
    ZelmorErrorAckCommand command(&d.target);
    EXPECT_EQ(ReplyRouter::GetOpenCount(), open + 1);
    command.Execute(&d.thread);
  }
  EXPECT_TRUE(d.target.events.empty()) << "nothing is delivered before the main thread runs its events";
  Pump();
  ASSERT_EQ(d.target.events.size(), 1u);
  EXPECT_TRUE(d.replies.events.empty());
  EXPECT_EQ(ReplyRouter::GetOpenCount(), open);
}

TEST(ReplyRouting, ReplyForATargetDestroyedBeforeItArrivesIsDropped) {
  Drive d;
  const size_t open = OpenRegistrations();
  auto target = std::make_unique<Recorder>();
  auto early = std::make_unique<ZelmorSetSendPulsMapCommand>(SPF::PulsMapData{}, target.get());
  auto late = std::make_unique<ZelmorErrorAckCommand>(target.get());
  early->Execute(&d.thread);  // two replies wait for the main thread
  target.reset();
  late->Execute(&d.thread);  // runs after its target is gone
  Pump();  // under ASan any touch of the destroyed target is caught
  EXPECT_EQ(ReplyRouter::GetOpenCount(), open + 2) << "the commands still hold their registrations";
  early.reset();
  late.reset();
  Pump();
  EXPECT_EQ(ReplyRouter::GetOpenCount(), open);
  EXPECT_TRUE(d.replies.events.empty()) << "a dropped reply is not handed to the reply handler";
}

TEST(ReplyRouting, WithoutTargetTheReplyGoesToTheReplyHandlerWithoutRegistration) {
  Drive d;
  const size_t open = OpenRegistrations();
  ZelmorErrorAckCommand command(nullptr);
  EXPECT_EQ(ReplyRouter::GetOpenCount(), open);
  command.Execute(&d.thread);
  Pump();
  EXPECT_EQ(d.replies.events.size(), 1u);
  EXPECT_TRUE(d.target.events.empty());
}

TEST(ReplyRouting, WithoutTargetAndReplyHandlerTheReplyIsDropped) {
  Drive d;
  d.thread.SetReplyHandler(nullptr);
  ASSERT_TRUE(ZelmorRequestSendCommand(&d.thread, 0x40, 1));
  EXPECT_EQ(d.RunPosted(), SPF::kOk) << "the command runs";
  EXPECT_EQ(d.library->Count("WR_Table 3"), 1u);
  d.thread.SetReplyHandler(&d.replies);
  ZelmorErrorAckCommand command(nullptr);
  command.PostReply(nullptr, ZelmorErrorAckReplyWxEvent(0));  // no thread either
  Pump();
  EXPECT_TRUE(d.replies.events.empty());
  EXPECT_TRUE(d.target.events.empty());
}

TEST(ReplyRouting, RepliesPostedOnAnotherThreadArriveInOrderOnTheMainThread) {
  Drive d;
  const size_t open = OpenRegistrations();
  constexpr int kCommands = 50;
  // Registrations are made on the main thread, as by the request functions.
  std::vector<std::unique_ptr<ZelmorSendCommandCommand>> commands;
  std::vector<std::unique_ptr<ZelmorSendSetpointCommand>> targeted;
  for (int i = 0; i < kCommands; ++i) {
    commands.push_back(std::make_unique<ZelmorSendCommandCommand>(0x40, static_cast<uint32_t>(i)));
    targeted.push_back(std::make_unique<ZelmorSendSetpointCommand>(i, &d.target));
  }
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < kCommands; ++i) {
      commands[i]->Execute(&d.thread);
      targeted[i]->Execute(&d.thread);
      commands[i].reset();  // deleted on the thread, as the loop does
      targeted[i].reset();
    }
    done = true;
  });
  ASSERT_TRUE(qvtest::WaitFor([&] {
    Pump();
    return done && d.replies.events.size() == kCommands && d.target.events.size() == kCommands;
  }));
  worker.join();
  Pump();
  for (int i = 0; i < kCommands; ++i) {
    const auto* reply = d.replies.As<ZelmorCommandReplyWxEvent>(static_cast<size_t>(i));
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->GetTag(), static_cast<uint32_t>(i));
  }
  EXPECT_EQ(d.library->Count("WR_Table 108"), static_cast<size_t>(kCommands));
  EXPECT_EQ(ReplyRouter::GetOpenCount(), open);
}

// A reply posted to the reply handler and not yet handled when the handler
// is cleared or replaced belongs to the earlier binding: it is dropped, also
// when that handler becomes the reply handler again. Setting the handler in
// force once more keeps its replies.
TEST(ReplyRouting, RepliesPostedBeforeTheReplyHandlerChangedAreDropped) {
  Drive d;
  ZelmorErrorAckCommand command(nullptr);
  command.Execute(&d.thread);
  d.thread.SetReplyHandler(nullptr);
  Pump();
  EXPECT_TRUE(d.replies.events.empty()) << "cleared";
  d.thread.SetReplyHandler(&d.replies);
  command.Execute(&d.thread);
  d.thread.SetReplyHandler(&d.target);
  d.thread.SetReplyHandler(&d.replies);
  Pump();
  EXPECT_TRUE(d.replies.events.empty()) << "replaced, then bound again";
  EXPECT_TRUE(d.target.events.empty());
  command.Execute(&d.thread);
  d.thread.SetReplyHandler(&d.replies);  // the handler in force
  Pump();
  EXPECT_EQ(d.replies.events.size(), 1u) << "a reply of the binding in force arrives";
}

// Between fast reads the thread holds its replies and posts them as one
// event: one pass of the main loop delivers them all, in order. What is held
// for a handler that is replaced meanwhile is dropped, as replies already
// posted to it are.
TEST(ReplyRouting, HeldRepliesArriveTogetherInOrderAndAHandlerChangeDropsThem) {
  Drive d;
  Pump();
  d.thread.HoldReplies();
  for (uint32_t tag = 1; tag <= 3; ++tag) d.thread.PostToReplyHandler(ZelmorCommandReplyWxEvent(0, tag));
  Pump();
  EXPECT_TRUE(d.replies.events.empty()) << "held";
  d.thread.FlushReplies();
  // One pending event for the three: a single handling delivers them.
  d.replies.ProcessPendingEvents();
  ASSERT_EQ(d.replies.events.size(), 3u);
  for (uint32_t tag = 1; tag <= 3; ++tag) {
    EXPECT_EQ(d.replies.As<ZelmorCommandReplyWxEvent>(tag - 1)->GetTag(), tag);
  }
  // Flushed, the thread posts each reply at once again.
  d.thread.PostToReplyHandler(ZelmorCommandReplyWxEvent(0, 4));
  Pump();
  ASSERT_EQ(d.replies.events.size(), 4u);
  d.thread.HoldReplies();
  d.thread.PostToReplyHandler(ZelmorCommandReplyWxEvent(0, 5));
  d.thread.SetReplyHandler(&d.target);
  d.thread.PostToReplyHandler(ZelmorCommandReplyWxEvent(0, 6));
  d.thread.FlushReplies();
  Pump();
  EXPECT_EQ(d.replies.events.size(), 4u) << "held for the handler that was replaced";
  ASSERT_EQ(d.target.events.size(), 1u);
  EXPECT_EQ(d.target.As<ZelmorCommandReplyWxEvent>(0)->GetTag(), 6u);
}

// A thread of its own that posts replies to the thread's reply handler, as
// many as it is given to post.
class PostingWorker {
 public:
  explicit PostingWorker(InverterComThread& thread)
      : worker_([this, &thread] {
          ZelmorErrorAckCommand command(nullptr);
          while (!stop_.load()) {
            if (toPost.load() > 0) {
              command.PostReply(&thread, ZelmorErrorAckReplyWxEvent(0));
              toPost.fetch_sub(1);
              posted.fetch_add(1);
            } else {
              std::this_thread::yield();
            }
          }
        }) {}
  ~PostingWorker() {
    stop_ = true;
    worker_.join();
  }
  std::atomic<int> toPost{0};
  std::atomic<int> posted{0};

 private:
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

// Dialogs that are the reply handler come and go while the thread posts:
// once a handler is cleared nothing more is posted to it, so destroying it
// right after is safe (ThreadSanitizer and AddressSanitizer see a use of a
// destroyed handler otherwise).
TEST(ReplyRouting, HandlersDestroyedWhileRepliesAreInFlightGetNothingMore) {
  Drive d;
  d.thread.SetReplyHandler(nullptr);
  PostingWorker worker(d.thread);
  std::atomic<int>& toPost = worker.toPost;
  size_t delivered = 0;
  for (int i = 0; i < 300; ++i) {
    auto handler = std::make_unique<Recorder>();
    d.thread.SetReplyHandler(handler.get());
    toPost = 8;
    while (toPost.load() > 5) std::this_thread::yield();
    if (i % 2 == 0) {
      Pump();
      delivered += handler->events.size();
    }
    // The worker is still posting: cleared and destroyed under its hands,
    // with replies still queued to it on odd rounds.
    d.thread.SetReplyHandler(nullptr);
    handler.reset();
    while (toPost.load() > 0) std::this_thread::yield();
    Pump();
  }
  Pump();
  EXPECT_GT(delivered, 0u);
}

// A reply handler that lets its thread go only in its own destructor, as a
// document does: the destructors of the classes made from it have begun by
// then, and each one that begins rewrites the object's vtable pointer. The
// thread, posting meanwhile, must touch nothing of the handler's class
// (ThreadSanitizer sees a race otherwise), and what it queued is dropped
// with the handler.
class OwningHandler : public Recorder {
 public:
  explicit OwningHandler(InverterComThread& thread) : thread_(thread) {}
  ~OwningHandler() override { thread_.SetReplyHandler(nullptr); }
  // Once the whole object is made.
  void Bind() { thread_.SetReplyHandler(this); }

 private:
  InverterComThread& thread_;
};

class HandlerMadeFromTheOwner : public OwningHandler {
 public:
  HandlerMadeFromTheOwner(InverterComThread& thread, const std::atomic<int>& posted)
      : OwningHandler(thread), posted_(posted) {}
  ~HandlerMadeFromTheOwner() override {
    // The thread posts a few replies while this destructor runs.
    const int before = posted_.load();
    while (posted_.load() < before + 3) std::this_thread::yield();
  }

 private:
  const std::atomic<int>& posted_;
};

TEST(ReplyRouting, AHandlerWhoseDestructionHasBegunIsNotTouchedByTheThreadsPosts) {
  Drive d;
  d.thread.SetReplyHandler(nullptr);
  PostingWorker worker(d.thread);
  size_t delivered = 0;
  for (int i = 0; i < 20; ++i) {
    auto handler = std::make_unique<HandlerMadeFromTheOwner>(d.thread, worker.posted);
    handler->Bind();
    worker.toPost = 3;
    while (worker.toPost.load() > 0) std::this_thread::yield();
    Pump();
    delivered += handler->events.size();
    worker.toPost = 1000000;  // the thread goes on posting while the handler goes
    handler.reset();
    worker.toPost = 0;
    Pump();
  }
  Pump();
  EXPECT_GT(delivered, 0u);
  EXPECT_TRUE(d.replies.events.empty());
}

TEST(ReplyRouting, NullTargetTakesNoTicketAndUnknownTicketsAreIgnored) {
  const size_t open = OpenRegistrations();
  EXPECT_EQ(ReplyRouter::Register(nullptr), 0u);
  ReplyRouter::Post(0, ZelmorErrorAckReplyWxEvent(0));
  ReplyRouter::Release(0);
  ReplyRouter::Post(0xFFFFFFF0u, ZelmorErrorAckReplyWxEvent(0));
  ReplyRouter::Release(0xFFFFFFF0u);
  Pump();
  EXPECT_EQ(ReplyRouter::GetOpenCount(), open);
}

// --- Reply events -----------------------------------------------------------------------------

TEST(ReplyEvents, CloneOfAValueEventKeepsTheWholeDataArea) {
  ZelmorValueWxEvent event(0);
  SPF::ValueData& value = event.GetValueData();
  for (size_t i = 0; i < SPF::ValueData::kDataSize; ++i) value.Data()[i] = static_cast<uint8_t>(i * 13 + 1);
  value.SetId(0x1C0000);
  value.SetStatus(41);
  value.SetKind(3);
  std::unique_ptr<wxEvent> copy(event.Clone());
  const auto* clone = dynamic_cast<const ZelmorValueWxEvent*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->GetValueData() == value);
  EXPECT_EQ(clone->GetValueData().Data()[SPF::ValueData::kDataSize - 1], value.Data()[SPF::ValueData::kDataSize - 1]);
  EXPECT_EQ(clone->GetId(), 0x1C0000u);
  EXPECT_EQ(clone->GetStatus(), 41u);
  EXPECT_EQ(clone->GetValueData().GetKind(), 3u);
  EXPECT_EQ(clone->GetEventType(), zelmorEVT_VALUE);
}

TEST(ReplyEvents, EveryClassHasItsOwnTypeWindowId0AndClonesAsItself) {
  const std::vector<std::shared_ptr<wxEvent>> events = {
      std::make_shared<ZelmorConnectInfoWxEvent>(3),
      std::make_shared<ZelmorDisconnectInfoWxEvent>(0),
      std::make_shared<ZelmorErrorAckReplyWxEvent>(0),
      std::make_shared<ZelmorDeleteErrorHistoryReplyWxEvent>(0),
      std::make_shared<ZelmorResetEthernetipParameterReplyWxEvent>(0),
      std::make_shared<ZelmorSendTFTPStatusReplyWxEvent>(0),
      std::make_shared<ZelmorSendTFTPMD5ChecksumReplyWxEvent>(0),
      std::make_shared<ZelmorSendLUTDataReplyWxEvent>(0),
      std::make_shared<ZelmorSendPulsMapDataReplyWxEvent>(0),
      std::make_shared<ZelmorStartSelfComReplyWxEvent>(0),
      std::make_shared<ZelmorStopSelfComReplyWxEvent>(0),
      std::make_shared<ZelmorContinueSelfComReplyWxEvent>(0),
      std::make_shared<ZelmorAckMultipumpErrorsReplyWxEvent>(0),
      std::make_shared<ZelmorRequestDriveTypFlagsReplyWxEvent>(0),
      std::make_shared<ZelmorInitSimulationReplyWxEvent>(0),
      std::make_shared<ZelmorResetSimulationReplyWxEvent>(0),
      std::make_shared<ZelmorSendSetpointReplyWxEvent>(0),
      std::make_shared<ZelmorSendRemoteOnOffReplyWxEvent>(0),
      std::make_shared<ZelmorValueWxEvent>(0),
      std::make_shared<ZelmorParameterSetWxEvent>(0, 1),
      std::make_shared<ZelmorCommandReplyWxEvent>(0, 5, 0xC0),
      std::make_shared<ZelmorWriteFlashRecordReplyWxEvent>(0, 0x100),
      std::make_shared<ZelmorOscilloscopeWxEvent>(0, 1),
  };
  std::set<wxEventType> types;
  for (const auto& event : events) {
    const wxEvent& original = *event;
    SCOPED_TRACE(typeid(original).name());
    EXPECT_EQ(event->GetId(), 0);
    types.insert(event->GetEventType());
    std::unique_ptr<wxEvent> clone(event->Clone());
    const wxEvent& copy = *clone;
    EXPECT_TRUE(typeid(copy) == typeid(original));
    EXPECT_EQ(clone->GetEventType(), event->GetEventType());
  }
  EXPECT_EQ(types.size(), events.size());
}

TEST(ReplyEvents, NewValueCarriersStartAsANewBlockWithTheStatus) {
  ZelmorValueWxEvent value;
  EXPECT_EQ(value.GetStatus(), SPF::kUndefinedError);
  EXPECT_EQ(value.GetId(), 0u);
  ZelmorParameterSetWxEvent set(7, 3);
  EXPECT_EQ(set.GetStatus(), 7u);
  EXPECT_EQ(set.GetMode(), 3u);
  EXPECT_EQ(set.GetValueData().GetU32(0), 0u);
  EXPECT_EQ(set.GetValueData().GetKind(), 0u);
}

TEST(CommandTexts, AddToSidebarAndCommandTextArePostedAsCommandEvents) {
  Recorder window;
  ZelmorPostAddToSidebar(&window, 131077);
  ZelmorPostCommandText(&window, wxT("open"), wxT("pump.par"));
  ZelmorPostAddToSidebar(nullptr, 1);
  ZelmorPostCommandText(nullptr, wxT("open"), wxT("x"));
  EXPECT_TRUE(window.events.empty()) << "posted, not sent";
  Pump();
  ASSERT_EQ(window.events.size(), 2u);
  const auto* first = window.As<wxCommandEvent>(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetEventType(), qvxEVT_COMMAND);
  EXPECT_EQ(first->GetString(), wxT("add2sidebar(131077)"));
  EXPECT_EQ(window.As<wxCommandEvent>(1)->GetString(), wxT("open(pump.par)"));
}

// --- Request functions ---------------------------------------------------------------------------

TEST(RequestFunctions, NullThreadGivesFalseAndBuildsNothing) {
  Recorder target;
  const size_t open = OpenRegistrations();
  const SPF::ParameterRecord record;
  EXPECT_FALSE(ZelmorRequestConnect(nullptr, wxT("serial.spf:COM3"), &target));
  EXPECT_FALSE(ZelmorRequestDisconnect(nullptr));
  EXPECT_FALSE(ZelmorRequestValue(nullptr, 0x20001));
  EXPECT_FALSE(ZelmorRequestValueFirst(nullptr, 0x20001));
  EXPECT_FALSE(ZelmorRequestGroup11Values(nullptr));
  EXPECT_FALSE(ZelmorRequestAllParameters(nullptr));
  EXPECT_FALSE(ZelmorRequestSetParameter(nullptr, record, 1, 0));
  EXPECT_FALSE(ZelmorRequestSetMMIData(nullptr, record, 1));
  EXPECT_FALSE(ZelmorRequestSetName(nullptr, 0x20001, wxT("x")));
  EXPECT_FALSE(ZelmorRequestReadBluetoothPin(nullptr));
  EXPECT_FALSE(ZelmorRequestWriteBluetoothPin(nullptr, 1));
  EXPECT_FALSE(ZelmorRequestSendLUT(nullptr, SPF::LutData{}, SPF::LutHeader{}, &target));
  EXPECT_FALSE(ZelmorRequestSendPulsMap(nullptr, SPF::PulsMapData{}, &target));
  EXPECT_FALSE(ZelmorRequestInitSimulation(nullptr, &target));
  EXPECT_FALSE(ZelmorRequestResetSimulation(nullptr, &target));
  EXPECT_FALSE(ZelmorRequestWriteSimulation(nullptr, 1, &target, 1.0f));
  EXPECT_FALSE(ZelmorRequestWriteIOStimulation(nullptr, 1, SPF::StimulationBlock24{}, SPF::StimulationBlock12{},
                                               &target));
  EXPECT_FALSE(ZelmorRequestErrorAck(nullptr, &target));
  EXPECT_FALSE(ZelmorRequestDeleteErrorHistory(nullptr, &target, 1));
  EXPECT_FALSE(ZelmorRequestResetEthernetipParameter(nullptr, &target));
  EXPECT_FALSE(ZelmorRequestPutTFTPStatus(nullptr, &target, 1));
  EXPECT_FALSE(ZelmorRequestSendTFTPMD5Checksum(nullptr, &target, SPF::Md5Digest{}));
  EXPECT_FALSE(ZelmorRequestSendCommand(nullptr, 0x40, 1));
  EXPECT_FALSE(ZelmorRequestReboot(nullptr, 1, &target));
  EXPECT_FALSE(ZelmorRequestSendSetpoint(nullptr, &target, 1.0));
  EXPECT_FALSE(ZelmorRequestSendRemoteOnOff(nullptr, 1, true, &target));
  EXPECT_FALSE(ZelmorRequestWriteFlashRecord(nullptr, 0, SPF::Buffer{}, false));
  EXPECT_FALSE(ZelmorRequestStartSelfCom(nullptr, &target));
  EXPECT_FALSE(ZelmorRequestStopSelfCom(nullptr, &target));
  EXPECT_FALSE(ZelmorRequestContinueSelfCom(nullptr, &target));
  EXPECT_FALSE(ZelmorRequestAckMultipumpErrors(nullptr, &target));
  EXPECT_FALSE(ZelmorRequestDriveTypFlags(nullptr, &target));
  EXPECT_FALSE(ZelmorRequestStartOscilloscope(nullptr, 1, 1, false, false, false));
  EXPECT_FALSE(ZelmorRequestStopOscilloscope(nullptr));
  EXPECT_FALSE(ZelmorRequestInternalScopeConfigure(nullptr, 1, 0, 0, 0.0, 0));
  EXPECT_FALSE(ZelmorRequestInternalScopeMode2(nullptr, 0, 0, 0.0, 0));
  EXPECT_FALSE(ZelmorRequestInternalScopeState(nullptr));
  EXPECT_FALSE(ZelmorRequestInternalScopeData(nullptr, 0, 0, 0));
  EXPECT_FALSE(InverterRequestConnect(nullptr, wxT("serial.spf:COM3")));
  EXPECT_FALSE(InverterRequestDisconnect(nullptr));
  EXPECT_FALSE(InverterRequestValue(nullptr, 1));
  EXPECT_FALSE(InverterRequestValueFirst(nullptr, 1));
  EXPECT_EQ(ReplyRouter::GetOpenCount(), open) << "no command was built";
}

TEST(RequestFunctions, CommandNotQueuedIsFreedAndReportedAsFalse) {
  Drive d;
  const size_t open = OpenRegistrations();
  d.thread.refuse = true;
  EXPECT_FALSE(ZelmorRequestErrorAck(&d.thread, &d.target));
  EXPECT_FALSE(ZelmorRequestSendCommand(&d.thread, 0x40, 1));
  EXPECT_TRUE(d.thread.posted.empty());
  Pump();
  EXPECT_EQ(ReplyRouter::GetOpenCount(), open) << "the unqueued command was deleted";
  EXPECT_TRUE(d.target.events.empty());
  EXPECT_TRUE(d.library->calls.empty());
}

TEST(RequestFunctions, InternalScopeRequestsCarryTheirModeAndSettings) {
  Drive d;
  ASSERT_TRUE(ZelmorRequestInternalScopeConfigure(&d.thread, 1, 2, 3, 4.5, 6));
  ASSERT_TRUE(ZelmorRequestInternalScopeConfigure(&d.thread, 2, 2, 3, 4.5, 6));
  ASSERT_TRUE(ZelmorRequestInternalScopeMode2(&d.thread, 2, 3, 4.5, 6));
  ASSERT_TRUE(ZelmorRequestInternalScopeState(&d.thread));
  ASSERT_TRUE(ZelmorRequestInternalScopeData(&d.thread, 3, 1, 2));
  ASSERT_EQ(d.thread.posted.size(), 5u);
  for (const auto& command : d.thread.posted) {
    const auto& posted = *command;
    EXPECT_TRUE(typeid(posted) == typeid(ZelmorInternalScopeCommand));
  }
}

// A thread of the second family, as that family registers it.
class SecondFamilyThread : public InverterComThread {
 public:
  SPF::ErrorCode Connect(const wxString&) override { return 0; }
  Connection* GetConnection() override { return nullptr; }
  const Connection* GetConnection() const override { return nullptr; }
  wxString GetSerialNumber() override { return wxString(); }
  SPF::ErrorCode StartOscilloscope(uint32_t, uint32_t, bool, bool, bool) override { return 0; }
  SPF::ErrorCode StopOscilloscope() override { return 0; }
  bool PostCommand(qvx::CommandPtr& command, uint32_t) override {
    posted.push_back(std::move(command));
    return true;
  }
  std::vector<qvx::CommandPtr> posted;

 private:
  wxDECLARE_ABSTRACT_CLASS(SecondFamilyThread);
};
wxIMPLEMENT_ABSTRACT_CLASS(SecondFamilyThread, InverterComThread);

class SecondFamilyCommand : public InverterCommandProcessor {
 public:
  explicit SecondFamilyCommand(const wxString& address) : address(address) {}
  void Execute(qvx::DeviceComThread*) override {}
  wxString address;
};

TEST(RequestFunctions, FamilyIndependentConnectAndDisconnectChooseTheFamilyByClass) {
  Drive d;
  EXPECT_TRUE(InverterRequestConnect(&d.thread, wxT("serial.spf:COM4")));
  EXPECT_TRUE(InverterRequestDisconnect(&d.thread));
  ASSERT_EQ(d.thread.posted.size(), 2u);
  const auto& connect = *d.thread.posted[0];
  const auto& disconnect = *d.thread.posted[1];
  ASSERT_TRUE(typeid(connect) == typeid(ZelmorConnectCommand));
  EXPECT_EQ(static_cast<ZelmorConnectCommand&>(*d.thread.posted[0]).GetTargetHandler(), nullptr);
  EXPECT_TRUE(typeid(disconnect) == typeid(ZelmorDisconnectCommand));

  SecondFamilyThread second;
  EXPECT_FALSE(InverterRequestConnect(&second, wxT("serial.drivesupport:COM1"))) << "no second family registered";
  EXPECT_FALSE(InverterRequestDisconnect(&second));

  SecondFamilyLink link;
  link.threadClass = wxCLASSINFO(SecondFamilyThread);
  link.makeConnectCommand = [](const wxString& address) -> qvx::CommandPtr {
    return std::make_unique<SecondFamilyCommand>(address);
  };
  link.makeDisconnectCommand = []() -> qvx::CommandPtr { return std::make_unique<SecondFamilyCommand>(wxT("-")); };
  RegisterSecondFamily(link);
  EXPECT_TRUE(InverterRequestConnect(&second, wxT("serial.drivesupport:COM1")));
  EXPECT_TRUE(InverterRequestDisconnect(&second));
  EXPECT_TRUE(InverterRequestValue(&second, 0x30002));
  RegisterSecondFamily(SecondFamilyLink());
  ASSERT_EQ(second.posted.size(), 2u);
  EXPECT_EQ(static_cast<SecondFamilyCommand&>(*second.posted[0]).address, wxT("serial.drivesupport:COM1"));
  EXPECT_EQ(static_cast<SecondFamilyCommand&>(*second.posted[1]).address, wxT("-"));
  EXPECT_EQ(d.thread.posted.size(), 2u) << "the main family's thread got nothing more";
}

}  // namespace
