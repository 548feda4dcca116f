// The second family's commands, requests and replies, run on a thread object
// (not started: the test runs its queue) connected to an emulated drive.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "link/threads/zelmorrequests.h"
#include "qvx/threads/qvxthread.h"
#include "quendal/quendalcommands.h"
#include "quendal/quendalcomthread.h"
#include "quendal/quendalrequests.h"
#include "quendaltestsupport.h"

namespace {

using quendaltest::Pump;
using quendaltest::Recorder;

// A thread object connected to the drive at the address, replies to `replies`.
struct Drive {
  // Connect runs directly on the calling thread and before the reply handler is set. Its result is
  // therefore kept in connected, and replies starts empty.
  explicit Drive(const wxString& address) {
    connected = thread.Connect(address);
    thread.SetReplyHandler(&replies);
  }
  // Takes the handler away before the members go. replies is declared before thread, so it is
  // destroyed after it.
  ~Drive() { thread.SetReplyHandler(nullptr); }
  Drive(const Drive&) = delete;
  Drive& operator=(const Drive&) = delete;

  quendaltest::Hooks Hooks() { return quendaltest::Hooks(*thread.GetQuendalConnection().GetDriveSupport()); }
  // Runs everything queued, then delivers the replies.
  int RunQueued() {
    // Counts the passes that found work, which lets a test tell how many commands were really left
    // in the queue.
    int units = 0;
    while (thread.RunOnePass()) ++units;
    // Replies reach the recorder only here, so a test that runs passes without Pump() sees none.
    Pump();
    return units;
  }
  // Reads one id through the value queue; its reply.
  const QuendalValueWxEvent* Read(uint32_t id) {
    // Clearing first keeps Last() from returning an older reply. It also drops the replies to
    // earlier requests, and a pointer from one Read() must not be used after the next.
    replies.events.clear();
    EXPECT_TRUE(QuendalRequestValue(&thread, id));
    RunQueued();
    return replies.Last<QuendalValueWxEvent>();
  }

  Recorder replies;
  QuendalComThread thread;
  // Starts as a value other than kOk, so only a real connection passes the check.
  SPF::ErrorCode connected = 0xFFFFFFFF;
};

TEST(QuendalCommands, ValueReadsByGroup) {
  Drive drive(wxS("serial.drivesupport:COM3[1]"));
  ASSERT_EQ(drive.connected, SPF::kOk);
  const quendaltest::Hooks hooks = drive.Hooks();
  // Ids that belong to a block are answered with the block's id: 0x70005 becomes 0x70058, 0x70102
  // and 0x170003 become 0x170000, and 0x50033 becomes 0x50000. A receiver must not expect the id
  // it asked for. 0x20063 asks for parameter 99 of a drive with 60, and library status 3 comes
  // back as 515.
  const struct {
    uint32_t id;
    uint32_t replyId;
    SPF::ErrorCode status;
  } cases[] = {
      {0x10002, 0x10002, 0},  {0x10001, 0x10001, 0},  {0x70058, 0x70058, 0}, {0x70005, 0x70058, 0},
      {0x70102, 0x170000, 0}, {0x170003, 0x170000, 0}, {0x50033, 0x50000, 0}, {0x20001, 0x20001, 0},
      {0x603F5, 0x603F5, 0},  {0x20063, 0x20063, 515}, {0x40012, 0x40012, 8}, {0xD005D, 0xD005D, 8},
  };
  for (const auto& c : cases) {
    const int idReads = hooks.Calls("ReadDriveID");
    const QuendalValueWxEvent* reply = drive.Read(c.id);
    ASSERT_NE(reply, nullptr) << std::hex << c.id;
    EXPECT_EQ(reply->GetId(), c.replyId) << std::hex << c.id;
    EXPECT_EQ(reply->GetStatus(), c.status) << std::hex << c.id;
    // Only 0x10002 asks the drive for its id again; the other reads must not cause such a call.
    EXPECT_EQ(hooks.Calls("ReadDriveID") - idReads, c.id == 0x10002 ? 1 : 0) << std::hex << c.id;
  }
  EXPECT_EQ(drive.Read(0x20001)->GetRecord().As<QuendalValueRecord>().value, 3000);
  EXPECT_EQ(drive.Read(0x50000)->GetRecord().As<QuendalDriveInfoRecord>().field[7], 105);
  EXPECT_EQ(drive.Read(0x70058)->GetRecord().As<QuendalDriveStatusRecord>().state, 0u);
  // 0x3F5 is 1013: set 1 times 1000, plus value 13.
  EXPECT_EQ(drive.Read(0x603F5)->GetRecord().As<QuendalValueRecord>().value, 1301) << "actual value 13 of set 1";

  // Without a thread: 4205 and no reply.
  QuendalReadValueCommand command(0x70058);
  // Called directly, as a command without a thread has no queue to run it and no handler to reply
  // to.
  EXPECT_EQ(command.DoExecute(nullptr), SPF::kNoThread);
  QuendalReadParameterListCommand list(nullptr);
  EXPECT_EQ(list.DoExecute(nullptr), SPF::kNoThread);
}

TEST(QuendalCommands, ADriveOfNeitherKindIsNotAddressed) {
  // Connecting to this drive succeeds, so its unsuitable kind shows only in the status of later
  // reads and writes.
  Drive drive(wxS("serial.drivesupport:COM3[3]"));
  ASSERT_EQ(drive.connected, SPF::kOk);
  EXPECT_EQ(drive.Read(0x20001)->GetStatus(), SPF::kUnknownDriveId);
  const uint16_t value = 1;
  ASSERT_TRUE(QuendalRequestSetParameter(&drive.thread, 0x20001, &value, nullptr));
  drive.RunQueued();
  ASSERT_NE(drive.replies.Last<QuendalParameterSetWxEvent>(), nullptr);
  EXPECT_EQ(drive.replies.Last<QuendalParameterSetWxEvent>()->GetStatus(), SPF::kUnknownDriveId);
  // The write was refused before it reached the library.
  EXPECT_EQ(drive.Hooks().Calls("WriteSingleParameterToDrive"), 0);
}

TEST(QuendalCommands, WritesGoToTheKindsAddressAndReadBack) {
  // The drive at [1] numbers its parameters straight through, so 0x20001 is number 1. The one at
  // [2] uses group times 100 plus number: 0x65 is 101, group 1 number 1.
  const struct {
    const char* address;
    uint32_t id;
  } cases[] = {{"serial.drivesupport:COM3[1]", 0x20001}, {"serial.drivesupport:COM3[2]", 0x20065}};
  for (const auto& c : cases) {
    Drive drive(c.address);
    ASSERT_EQ(drive.connected, SPF::kOk);
    Recorder target;
    uint16_t value = 2900;
    ASSERT_TRUE(QuendalRequestSetParameter(&drive.thread, c.id, &value, &target));
    // The variable changes while the first request is still queued. That request still writes
    // 2900, so each request has to copy the value when it is made.
    value = 30001;  // above the drive's maximum
    ASSERT_TRUE(QuendalRequestSetParameter(&drive.thread, c.id, &value, &target));
    drive.RunQueued();
    ASSERT_EQ(target.events.size(), 2u) << "replies go to the given target";
    EXPECT_EQ(target.As<QuendalParameterSetWxEvent>(0)->GetId(), c.id);
    EXPECT_EQ(target.As<QuendalParameterSetWxEvent>(0)->GetStatus(), SPF::kOk);
    EXPECT_EQ(target.As<QuendalParameterSetWxEvent>(1)->GetStatus(), SPF::kWriteRejected);
    // The refused 30001 left the earlier value in place. This reply goes to drive.replies, since a
    // read uses the thread's own handler.
    EXPECT_EQ(drive.Read(c.id)->GetRecord().As<QuendalValueRecord>().value, 2900) << c.address;
  }
}

TEST(QuendalCommands, TheLatestSetpointReplacesAQueuedOneAndIsTruncated) {
  Drive drive(wxS("serial.drivesupport:COM3[1]"));
  ASSERT_EQ(drive.connected, SPF::kOk);
  // Each new setpoint takes the place of the one still waiting, so a fast sequence does not pile
  // up and only 12.7 reaches the drive.
  for (double speed : {10.0, 20.0, 12.7}) ASSERT_TRUE(QuendalRequestSendSetpoint(&drive.thread, nullptr, speed));
  EXPECT_EQ(drive.RunQueued(), 1) << "one setpoint command was left";
  EXPECT_EQ(drive.Hooks().Calls("SetDriveSpeedRef"), 1);
  EXPECT_EQ(drive.Hooks().Setpoint(1), 12);
  // Truncation goes towards zero: -12.7 becomes -12, where rounding down would give -13.
  ASSERT_TRUE(QuendalRequestSendSetpoint(&drive.thread, nullptr, -12.7));
  drive.RunQueued();
  EXPECT_EQ(drive.Hooks().Setpoint(1), -12);
  // Four setpoints were requested but two were sent; a replaced one gets no reply.
  ASSERT_EQ(drive.replies.events.size(), 2u);
  EXPECT_EQ(drive.replies.As<QuendalSendSetpointReplyWxEvent>(1)->GetStatus(), SPF::kOk);

  // The speed passes through single precision, which has 24 significant bits. Just below 2^31 its
  // steps are 128 wide, so 2147483648 - 128 = 2147483520 is the last value that fits. -2^31 is
  // exact in single precision and is also the lowest int32_t, so it is sent.
  const struct {
    double speed;
    bool sent;
    int32_t reference;
  } cases[] = {{12.7, true, 12},
               {-12.7, true, -12},
               {0.99, true, 0},
               {2147483520.0, true, 2147483520},  // the largest single below 2^31
               {2147483647.0, false, 0},          // rounds to 2^31 in single precision
               {-2147483648.0, true, std::numeric_limits<int32_t>::min()},
               {1e12, false, 0},
               {std::nan(""), false, 0}};
  for (const auto& c : cases) {
    int32_t reference = 0;
    EXPECT_EQ(QuendalSendSetpointCommand::ToSpeedReference(c.speed, reference), c.sent) << c.speed;
    // The reference has a meaning only when the conversion reports success.
    if (c.sent) {
      EXPECT_EQ(reference, c.reference) << c.speed;
    }
  }
  ASSERT_TRUE(QuendalRequestSendSetpoint(&drive.thread, nullptr, 1e12));
  drive.RunQueued();
  EXPECT_EQ(drive.replies.Last<QuendalSendSetpointReplyWxEvent>()->GetStatus(), SPF::kWriteRejected);
  // -12 is the reference sent before, which the drive keeps.
  EXPECT_EQ(drive.Hooks().Setpoint(1), -12) << "a reference out of range is not sent";
}

TEST(QuendalCommands, RestoreResetsOnlyAfterSuccessAndRunStopReset) {
  Drive drive(wxS("serial.drivesupport:COM3[1]"));
  ASSERT_EQ(drive.connected, SPF::kOk);
  const quendaltest::Hooks hooks = drive.Hooks();
  // The injected 3 meets the first restore only and arrives as 515, 512 + 3; the second restore
  // runs normally.
  hooks.Inject("RestoreDefaultParamSet", 3);
  ASSERT_TRUE(QuendalRequestRestoreDefaultParamSet(&drive.thread, nullptr));
  drive.RunQueued();
  EXPECT_EQ(drive.replies.Last<QuendalRestoreDefaultParamSetReplyWxEvent>()->GetStatus(), 515u);
  // After a failed restore the drive must not be reset, so the count stays 0 until the second
  // attempt.
  EXPECT_EQ(hooks.Calls("ResetDrive"), 0);
  ASSERT_TRUE(QuendalRequestRestoreDefaultParamSet(&drive.thread, nullptr));
  drive.RunQueued();
  EXPECT_EQ(drive.replies.Last<QuendalRestoreDefaultParamSetReplyWxEvent>()->GetStatus(), SPF::kOk);
  EXPECT_EQ(hooks.Calls("ResetDrive"), 1);

  ASSERT_TRUE(QuendalRequestSendRemoteOnOff(&drive.thread, true, nullptr));
  drive.RunQueued();
  EXPECT_EQ(drive.replies.Last<QuendalSendRemoteOnOffReplyWxEvent>()->GetStatus(), SPF::kOk);
  EXPECT_EQ(drive.Read(0x70058)->GetRecord().As<QuendalDriveStatusRecord>().state, 1u) << "running";
  // Puts the drive at bus address 1 into state 2 with detail 17; the status record returns both
  // numbers.
  hooks.SetState(1, 2, 17);  // tripped
  const QuendalDriveStatusRecord tripped = drive.Read(0x70058)->GetRecord().As<QuendalDriveStatusRecord>();
  EXPECT_EQ(tripped.state, 2u);
  EXPECT_EQ(tripped.stateDetail, 17u);
  ASSERT_TRUE(QuendalRequestSendRemoteOnOff(&drive.thread, true, nullptr));
  drive.RunQueued();
  // Calls other than parameter writes turn library status 5 into 7, so the refusal looks the same
  // as a drive that does not answer.
  EXPECT_EQ(drive.replies.Last<QuendalSendRemoteOnOffReplyWxEvent>()->GetStatus(), 7u) << "a tripped drive refuses";
  ASSERT_TRUE(QuendalRequestResetDrive(&drive.thread, nullptr));
  drive.RunQueued();
  EXPECT_EQ(drive.replies.Last<QuendalResetDriveReplyWxEvent>()->GetStatus(), SPF::kOk);
  // The reset, and not the refused start before it, brought the drive back to state 0.
  EXPECT_EQ(drive.Read(0x70058)->GetRecord().As<QuendalDriveStatusRecord>().state, 0u);
}

TEST(QuendalCommands, TheSelfCommissioningWriteRunsAMeasurement) {
  // The low part of each id is the parameter number: 0x34 is 52, and 0x192 is 402, group 4 number
  // 2.
  const struct {
    const char* address;
    uint32_t id;  // kind 2: P-52, kind 1: P4-02
  } cases[] = {{"serial.drivesupport:COM3[1]", 0x20034}, {"serial.drivesupport:COM3[2]", 0x20192}};
  for (const auto& c : cases) {
    Drive drive(c.address);
    ASSERT_EQ(drive.connected, SPF::kOk);
    // Shortens the measurement to 20 ms, so that the test can wait for its end. The checks for
    // "measuring" and the refused start have to run within that time.
    drive.Hooks().Get<DriveSupportTestSetSelfComMsFn>("DsTestSetSelfComMs")(20);
    const uint16_t start = 1;
    ASSERT_TRUE(QuendalRequestSetParameter(&drive.thread, c.id, &start, nullptr));
    drive.RunQueued();
    // Success means only that the measurement has begun; its progress and end show in the drive
    // state.
    EXPECT_EQ(drive.replies.Last<QuendalParameterSetWxEvent>()->GetStatus(), SPF::kOk) << c.address;
    EXPECT_EQ(drive.Read(0x70058)->GetRecord().As<QuendalDriveStatusRecord>().state, 5u) << "measuring";
    ASSERT_TRUE(QuendalRequestSendRemoteOnOff(&drive.thread, true, nullptr));
    drive.RunQueued();
    EXPECT_EQ(drive.replies.Last<QuendalSendRemoteOnOffReplyWxEvent>()->GetStatus(), 7u) << "no run while measuring";
    // Twice the measuring time, so the run is over at the next read.
    qvx::Thread::Sleep(40);
    EXPECT_EQ(drive.Read(0x70058)->GetRecord().As<QuendalDriveStatusRecord>().state, 0u) << "done";
    EXPECT_EQ(drive.Read(c.id)->GetRecord().As<QuendalValueRecord>().value, 0) << "the start parameter reads 0 again";
    // Sets the longer time again, so that the next drive and later tests do not start with 20 ms.
    drive.Hooks().Get<DriveSupportTestSetSelfComMsFn>("DsTestSetSelfComMs")(2000);
  }
}

// What the wizard needs of a run besides its end: a start only when the drive
// is released and stands, a stop that cancels it, and a run that fails.
TEST(QuendalCommands, TheSelfCommissioningIsRefusedStoppedAndFailed) {
  Drive drive(wxS("serial.drivesupport:COM3[1]"));
  ASSERT_EQ(drive.connected, SPF::kOk);
  const quendaltest::Hooks hooks = drive.Hooks();
  // Asks the library how the last run at bus address 1 ended: 2 for cancelled, 3 for failed. The
  // drive state alone cannot tell a cancelled run from a completed one, as both end in state 0.
  const auto outcome = [&] { return hooks.Get<DriveSupportTestGetSelfComOutcomeFn>("DsTestGetSelfComOutcome")(1); };
  const auto setFault = hooks.Get<DriveSupportTestSetSelfComFaultFn>("DsTestSetSelfComFault");
  const auto state = [&] { return drive.Read(0x70058)->GetRecord().As<QuendalDriveStatusRecord>(); };
  // Writes 1 to the start parameter, runs the queue to its end and returns the status of the
  // write.
  const auto start = [&] {
    const uint16_t one = 1;
    EXPECT_TRUE(QuendalRequestSetParameter(&drive.thread, 0x20034, &one, nullptr));
    drive.RunQueued();
    return drive.replies.Last<QuendalParameterSetWxEvent>()->GetStatus();
  };
  const auto stop = [&] {
    EXPECT_TRUE(QuendalRequestSendRemoteOnOff(&drive.thread, false, nullptr));
    drive.RunQueued();
  };

  // Neither state allows a start. The write has to fail and the state has to stay as it was, so no
  // measurement began.
  for (uint32_t notReleased : {3u, 7u}) {  // awaiting release, release lost
    hooks.SetState(1, notReleased);
    EXPECT_NE(start(), SPF::kOk) << notReleased;
    EXPECT_EQ(state().state, notReleased);
  }
  // State 0 is the one in which the drive is released and stands, so the next start is accepted.
  hooks.SetState(1, 0);

  ASSERT_EQ(start(), SPF::kOk);
  EXPECT_EQ(state().state, 5u);
  stop();
  EXPECT_EQ(state().state, 0u) << "the stop ends the measurement at once";
  EXPECT_EQ(outcome(), 2) << "cancelled";
  // A cancelled run clears the start parameter too, just as a completed one does.
  EXPECT_EQ(drive.Read(0x20034)->GetRecord().As<QuendalValueRecord>().value, 0);

  setFault(0, 31);  // fails at once
  // The start is accepted even though the run fails at once. A caller therefore has to read the
  // drive state to learn of the failure: state 2, with the 31 given above as its detail.
  ASSERT_EQ(start(), SPF::kOk);
  const QuendalDriveStatusRecord tripped = state();
  EXPECT_EQ(tripped.state, 2u);
  EXPECT_EQ(tripped.stateDetail, 31u);
  EXPECT_EQ(outcome(), 3) << "failed";
  setFault(-1, 0);
  // A failed run leaves the drive tripped, and it needs a reset before it returns to state 0.
  ASSERT_TRUE(QuendalRequestResetDrive(&drive.thread, nullptr));
  drive.RunQueued();
  EXPECT_EQ(state().state, 0u);
}

TEST(QuendalCommands, OscilloscopeRequestsReplyWithTheirKind) {
  Drive drive(wxS("serial.drivesupport:COM3[1]"));
  ASSERT_TRUE(QuendalRequestStartOscilloscope(&drive.thread, 1000, 2, false, false, false));
  ASSERT_TRUE(QuendalRequestStopOscilloscope(&drive.thread));
  drive.RunQueued();
  ASSERT_EQ(drive.replies.events.size(), 2u);
  // Start and stop reply with the same event type, so the kind tells them apart: 1 for start, 2
  // for stop. The failed start does not keep the stop behind it from succeeding.
  EXPECT_EQ(drive.replies.As<QuendalOscilloscopeWxEvent>(0)->GetStatus(), SPF::kNoDataBuffer) << "no sample store";
  EXPECT_EQ(drive.replies.As<QuendalOscilloscopeWxEvent>(0)->GetKind(), 1u);
  EXPECT_EQ(drive.replies.As<QuendalOscilloscopeWxEvent>(1)->GetStatus(), SPF::kOk);
  EXPECT_EQ(drive.replies.As<QuendalOscilloscopeWxEvent>(1)->GetKind(), 2u);
  EXPECT_FALSE(QuendalRequestStopOscilloscope(nullptr)) << "no thread, nothing built";
}

TEST(QuendalCommands, ParameterListsOfBothKinds) {
  // The number of entries depends on the drive's kind, so a receiver has to take the size from the
  // reply.
  const struct {
    const char* address;
    size_t count;
  } cases[] = {{"serial.drivesupport:COM3[1]", 60}, {"serial.drivesupport:COM3[2]", 248}};
  for (const auto& c : cases) {
    Drive drive(c.address);
    Recorder target;
    ASSERT_TRUE(QuendalRequestReadParameterList(&drive.thread, &target));
    drive.RunQueued();
    const auto* reply = target.As<QuendalValueListWxEvent>(0);
    ASSERT_NE(reply, nullptr);
    // The connection result is not checked separately in this test; a failed one would show in
    // this status.
    EXPECT_EQ(reply->GetStatus(), SPF::kOk);
    EXPECT_EQ(reply->GetValues().size(), c.count) << c.address;
  }
}

TEST(QuendalCommands, TheFamilyIndependentRequestsUseTheRegistration) {
  // Comes before Create(), which knows the address only by its text and finds the matching thread
  // type through the registration.
  QuendalRegisterLink();
  std::unique_ptr<InverterComThread> thread(InverterComThread::Create(wxS("serial.drivesupport:COM3[1]")));
  ASSERT_NE(dynamic_cast<QuendalComThread*>(thread.get()), nullptr);
  Recorder replies;
  thread->SetReplyHandler(&replies);
  // The cast is good because the dynamic_cast above has just proved the type; RunOnePass is called
  // on the derived class.
  auto* quendal = static_cast<QuendalComThread*>(thread.get());
  // Three requests give four replies. The disconnect runs before the value read, although it was
  // asked for later, because commands go ahead of queued ids. The read then finds the connection
  // closed and opens it again, which adds a second connect report after its own reply.
  ASSERT_TRUE(InverterRequestConnect(thread.get(), wxS("serial.drivesupport:COM3[1]")));
  ASSERT_TRUE(InverterRequestValue(thread.get(), 0x70102));  // queued as the variables block
  ASSERT_TRUE(InverterRequestDisconnect(thread.get()));
  while (quendal->RunOnePass()) {
  }
  Pump();
  ASSERT_EQ(replies.events.size(), 4u);
  EXPECT_EQ(replies.As<QuendalConnectInfoWxEvent>(0)->GetStatus(), SPF::kOk);
  EXPECT_EQ(replies.As<QuendalDisconnectInfoWxEvent>(1)->GetStatus(), SPF::kOk) << "commands before ids";
  EXPECT_EQ(replies.As<QuendalValueWxEvent>(2)->GetId(), 0x170000u);
  EXPECT_EQ(replies.As<QuendalValueWxEvent>(2)->GetStatus(), SPF::kOk) << "the read reconnected";
  ASSERT_NE(replies.As<QuendalConnectInfoWxEvent>(3), nullptr) << "and the reconnection is reported";
  EXPECT_EQ(replies.As<QuendalConnectInfoWxEvent>(3)->GetStatus(), SPF::kOk);
  // replies is declared after thread and is destroyed first, so the thread must not keep its
  // address.
  thread->SetReplyHandler(nullptr);
}

TEST(QuendalThread, ConnectingToTheSameAddressIsDoneOnlyWhileConnected) {
  Drive drive(wxS("serial.drivesupport:COM3[1]"));
  ASSERT_EQ(drive.connected, SPF::kOk);
  // Connecting reads the drive's id, so an unchanged count shows that no new connection was made.
  const int idReads = drive.Hooks().Calls("ReadDriveID");
  EXPECT_EQ(drive.thread.Connect(wxS("serial.drivesupport:COM3[1]")), SPF::kOk);
  EXPECT_EQ(drive.Hooks().Calls("ReadDriveID"), idReads) << "connected: nothing sent";
  drive.thread.Disconnect();
  EXPECT_FALSE(drive.thread.GetConnection()->IsConnected());
  // The address is the same as before, but after Disconnect() that alone must not count as being
  // connected.
  EXPECT_EQ(drive.thread.Connect(wxS("serial.drivesupport:COM3[1]")), SPF::kOk);
  EXPECT_TRUE(drive.thread.GetConnection()->IsConnected()) << "the closed connection connected again";
  // The first drive is still connected here; the id and serial number below show that the thread
  // now holds the data of the second.
  EXPECT_EQ(drive.thread.Connect(wxS("serial.drivesupport:COM3[2]")), SPF::kOk);
  EXPECT_EQ(drive.thread.GetDriveId(), 0x1002u) << "another address: closed, then connected there";
  EXPECT_EQ(drive.thread.GetSerialNumber(), wxS("3104002"));
}

}  // namespace
