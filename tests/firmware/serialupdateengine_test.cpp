/*
 * Drives the serial update engine by hand, without a device, a window or a real clock. A recorder
 * plays both the device and the view and writes down what the engine asks for; the tests answer
 * through the engine's On... methods, in the place of the device thread and the timer, and compare
 * the text that Take returns. Take also empties the log, so a comparison covers what happened
 * since the one before. The recorder's flags must be set before the event that makes the engine
 * read them.
 */
#include "firmware/serialupdateengine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "qvx/config/qvxappservices.h"
#include "calllog.h"
#include "scratchfolder.h"

namespace {

using Engine = SerialUpdateEngine;

// Records every call of the engine as one line, in order.
struct Recorder : firmwaretest::CallLog, Engine::Device, Engine::View {
  // The tests set these by hand to say what the link looks like. With connected alone a good
  // connect report leads to the reset; with bootRate as well it leads to the start of programming.
  bool thread = true, connected = false, bootRate = false;
  std::vector<FlashRecord> records;
  int result = -1;
  bool starts = true;


  bool HasThread() const override { return thread; }
  bool Start() override {
    Add("start");
    return starts;
  }
  // Left out of the log, like SetProgress and StopTimer below, so the expected texts do not depend
  // on these calls.
  void SkipIdentification() override {}
  void PostConnect(const wxString& address) override { Add("connect " + address.ToStdString()); }
  void PostCommand(uint8_t command, uint32_t id) override {
    char text[32];
    std::snprintf(text, sizeof text, "command %02X id %u", command, id);
    Add(text);
  }
  void PostFlashRecord(const FlashRecord& record, bool verify) override {
    // The log line holds just the address, so the record is kept as well for tests that look at
    // its padded buffer.
    records.push_back(record);
    // The address is logged in decimal: the file's 0110 appears as "record 272".
    Add("record " + std::to_string(record.address) + (verify ? " verify" : ""));
  }
  void PostDisconnect() override { Add("disconnect"); }
  bool IsConnected() const override { return connected; }
  bool HasDefaultBaudRate() const override { return bootRate; }
  void RequestStop() override { Add("stop"); }
  void Release() override { Add("release"); }

  void SetStatus(const wxString& text) override { Add("status " + text.ToStdString()); }
  void SetProgress(int) override {}
  void EnableAbort(bool enable) override { Add(enable ? "abort on" : "abort off"); }
  void StartTimer(int ms) override { Add("timer " + std::to_string(ms)); }
  void StopTimer() override {}
  void ShowDeviceError(const wxString& text, SPF::ErrorCode status) override {
    Add("error " + text.ToStdString() + " " + std::to_string(status));
  }
  void ShowConnectError(SPF::ErrorCode status, const wxString& port) override {
    Add("connect error " + std::to_string(status) + " " + port.ToStdString());
  }
  void ReportError(const wxString& text) override { Add("report " + text.ToStdString()); }
  void ReportNoThread() override { Add("no thread"); }
  void EndModal(int r) override {
    result = r;
    Add("end " + std::to_string(r));
  }
};

// A file of two data records (5 and 32 bytes) between a header and S9.
class UpdateTest : public testing::Test {
 protected:
  // Tests that loop over cases call this again to get a new engine and a fresh file. The recorder
  // is not replaced, so its log has to be taken before the next comparison.
  void SetUp() override {
    // The wait belongs to the process, not to an engine; a longer one left by another test would
    // break the expected "timer 4000".
    SRecordFile::ResetProgrammingStartWait();
    path_ = folder_.File("fw.srec");
    // The temporary stream closes at the end of the statement, so the file is complete before an
    // engine reads it. The count 08 of the first data record is 2 address bytes, 5 data bytes and
    // the checksum; 23 in the second is 2 + 32 + 1 = 35.
    std::ofstream(path_) << "S00600004844521B\n"
                            "S10801000102030405E7\n"
                            "S1230110000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1FDB\n"
                            "S9030100FB\n";
    engine_ = std::make_unique<Engine>(rec_, rec_, "serial.spf:COM3", path_);
    engine_->SetTotalLines(4);
    engine_->SetImageKind(1);
  }

  // Start to "programming started": the drive answers at 38400.
  void RunToSending() {
    // The last reply below only begins the 4000 ms wait, so no record is out yet when this
    // returns. A test calls OnTimer once more to have the record at 256 sent.
    engine_->Start();
    rec_.connected = true;
    engine_->OnConnectInfo(0);
    engine_->OnCommandReply(0);
    engine_->OnTimer();
    rec_.bootRate = true;
    engine_->OnConnectInfo(0);
    engine_->OnCommandReply(0);
    rec_.Take();
  }

  // Members are destroyed in reverse order: the engine goes first, then the recorder it was built
  // on, and the folder with the file last.
  firmwaretest::ScratchFolder folder_;
  std::string path_;
  Recorder rec_;
  std::unique_ptr<Engine> engine_;
};

// The whole path of a good update, one event at a time: connect at 38400, reset, wait, connect at
// 115200, start command, wait, the records, normal mode, disconnect. It ends with 5100, where the
// failing runs of the other tests end with 5101.
TEST_F(UpdateTest, FlashesEveryRecordAndReturnsTheDriveToNormalOperation) {
  engine_->Start();
  EXPECT_EQ(rec_.Take(), "start; status Connect to Device; connect serial.spf:COM3|38400");
  rec_.connected = true;
  engine_->OnConnectInfo(0);
  EXPECT_EQ(rec_.Take(), "status Reset in progress; command 80 id 3");
  engine_->OnCommandReply(0);
  EXPECT_EQ(rec_.Take(), "timer 2000");
  EXPECT_EQ(engine_->GetState(), Engine::kRestartWait);
  engine_->OnTimer();
  EXPECT_EQ(rec_.Take(), "status Connect to Device; connect serial.spf:COM3|115200");
  // From here a good connect report means the boot loader: the engine sends command 04 instead of
  // another reset, and Abort is switched off.
  rec_.bootRate = true;
  engine_->OnConnectInfo(0);
  EXPECT_EQ(rec_.Take(), "status Starting firmware update; abort off; command 04 id 7");
  engine_->OnCommandReply(0);
  EXPECT_EQ(rec_.Take(), "timer 4000");
  engine_->OnTimer();
  EXPECT_EQ(rec_.Take(), "status Firmware update in progress; record 256");
  // The next record goes out only after the reply to the one before, so there is one record on its
  // way at a time.
  engine_->OnFlashRecordReply(0, 256);
  EXPECT_EQ(rec_.Take(), "record 272");
  engine_->OnFlashRecordReply(0, 272);
  EXPECT_EQ(rec_.Take(), "status Resetting normal mode; command 00 id 11");
  engine_->OnCommandReply(0);
  EXPECT_EQ(rec_.Take(), "status Disconnecting; disconnect");
  // The thread is asked to stop once the disconnect is reported, and is released 1500 ms later,
  // just before the window ends.
  engine_->OnDisconnectInfo(0);
  EXPECT_EQ(rec_.Take(), "stop; timer 1500");
  engine_->OnTimer();
  EXPECT_EQ(rec_.Take(), "release; end 5100");
  ASSERT_EQ(rec_.records.size(), 2u);
  // Five data bytes are padded to 16; the 32 of the second record already are a multiple of 16 and
  // stay as they are.
  EXPECT_EQ(rec_.records[0].buffer.GetLength(), 16);
  EXPECT_EQ(rec_.records[1].buffer.GetLength(), 32);
}

TEST_F(UpdateTest, ADriveThatNeverAnswersIsTriedTwiceAtEachRateWithoutAReset) {
  engine_->Start();
  // Start makes the first attempt itself, so three failed reports bring the count to four: two at
  // 38400 and two at 115200.
  for (int i = 0; i < 3; ++i) engine_->OnConnectInfo(7);
  EXPECT_EQ(rec_.Take(),
            "start; status Connect to Device; connect serial.spf:COM3|38400; status Connect to Device; "
            "connect serial.spf:COM3|38400; status Connect to Device; connect serial.spf:COM3|115200; "
            "status Connect to Device; connect serial.spf:COM3|115200");
  // The fourth failure gives up. The message names the port alone, without the rest of the
  // address, and as no link exists the window ends after a short timer with no disconnect before
  // it.
  engine_->OnConnectInfo(7);
  EXPECT_EQ(rec_.Take(), "connect error 7 COM3; timer 100");
  engine_->OnTimer();
  EXPECT_EQ(rec_.Take(), "release; end 5101");
}

TEST_F(UpdateTest, AFailedResetReplyStillWaitsForTheBootLoader) {
  engine_->Start();
  rec_.connected = true;
  engine_->OnConnectInfo(0);
  rec_.Take();
  // Status 7 leads to the same 2000 ms wait as a good reply, with no error shown.
  engine_->OnCommandReply(7);
  EXPECT_EQ(rec_.Take(), "timer 2000");
}

// The link the drive drops as it restarts (its answer to the reset lost, the
// thread reporting the loss after it) is no failure: the wait goes on to the
// boot loader's connect.
TEST_F(UpdateTest, ALostAnswerToTheResetStillWaitsForTheBootLoader) {
  engine_->Start();
  rec_.connected = true;
  engine_->OnConnectInfo(0);
  rec_.Take();
  rec_.connected = false;
  engine_->OnCommandReply(SPF::kOffline);
  // One timer entry is expected for both reports together, so the wait is neither broken off nor
  // started twice.
  engine_->OnConnectInfo(SPF::kOffline);
  EXPECT_EQ(rec_.Take(), "timer 2000");
  engine_->OnTimer();
  EXPECT_EQ(rec_.Take(), "status Connect to Device; connect serial.spf:COM3|115200");
}

// A request that meets a lost link tells the failure; the thread's report of
// the loss behind it adds no second message, and the result stays a failure.
TEST_F(UpdateTest, ALinkLostOnTheWayIsToldOnce) {
  struct Case {
    const char* name;
    // Brings the engine from the first record on its way to the request that fails; error is the
    // message expected for it, ending in 3, the value of kOffline.
    std::function<void(Engine&, Recorder&)> fail;
    const char* error;
  } cases[] = {
      {"flash record", [](Engine& e, Recorder& r) {
         r.connected = false;
         e.OnFlashRecordReply(SPF::kOffline, 256);
       }, "error Programming at #00000100 failed. 3"},
      {"normal mode", [](Engine& e, Recorder& r) {
         // Both records are answered first, so the lost reply is the one to command 00 and the
         // message names no address.
         e.OnFlashRecordReply(0, 256);
         e.OnFlashRecordReply(0, 272);
         EXPECT_EQ(r.Take(), "record 272; status Resetting normal mode; command 00 id 11");
         r.connected = false;
         e.OnCommandReply(SPF::kOffline);
       }, "error Programming failed. 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    RunToSending();
    engine_->OnTimer();
    rec_.Take();
    c.fail(*engine_, rec_);
    // These events take the engine to its end whichever request failed. The steps in between may
    // differ, so the log is searched below and not compared as a whole.
    engine_->OnConnectInfo(SPF::kOffline);
    engine_->OnDisconnectInfo(0);
    engine_->OnTimer();
    const std::string log = rec_.Take();
    EXPECT_NE(log.find(c.error), std::string::npos) << log;
    EXPECT_EQ(log.find("connect error"), std::string::npos) << log;
    // The search begins one character after the start of the expected message, so it skips that
    // message's own "error" and finds only a second one.
    EXPECT_EQ(log.find("error", log.find(c.error) + 1), std::string::npos) << "one message: " << log;
    EXPECT_NE(log.find("end 5101"), std::string::npos) << log;
  }
}

TEST_F(UpdateTest, AbortTakesEffectAtTheNextConnectReport) {
  engine_->Start();
  rec_.connected = true;
  engine_->OnConnectInfo(0);
  engine_->OnCommandReply(0);
  // The abort comes during the 2000 ms wait and just sets a mark: the timer still leads to the
  // connect at 115200, and only the report of that connect turns the engine to the reset.
  engine_->OnAbort();
  EXPECT_TRUE(engine_->IsAborted());
  engine_->OnTimer();
  rec_.Take();
  rec_.bootRate = true;
  engine_->OnConnectInfo(0);
  // Id 11 is the return to normal mode in both outcomes, but an aborted or failed update sends
  // command 80 where a complete one sends 00.
  EXPECT_EQ(rec_.Take(), "status Resetting normal mode; command 80 id 11");
  EXPECT_EQ(engine_->GetResult(), 5101);
}

TEST_F(UpdateTest, AFailedRecordIsReportedAndTheDriveIsReset) {
  RunToSending();
  engine_->OnTimer();
  rec_.Take();
  // Status 41 for the first record: the message gives its address in hex, 256 as #00000100, and
  // the record at 272 is never sent.
  engine_->OnFlashRecordReply(41, 256);
  EXPECT_EQ(rec_.Take(), "error Programming at #00000100 failed. 41; status Resetting normal mode; command 80 id 11");
  engine_->OnCommandReply(0);
  engine_->OnDisconnectInfo(0);
  engine_->OnTimer();
  EXPECT_EQ(rec_.Take(), "status Disconnecting; disconnect; stop; timer 1500; release; end 5101");
}

TEST_F(UpdateTest, LeavesAfterAFailureByTheWayTheLinkAllows) {
  struct Case {
    bool connected, bootRate;
    const char* after;
  };
  const Case cases[] = {
      {false, false, "timer 100"},
      {true, false, "status Disconnecting; disconnect"},
      {true, true, "status Resetting normal mode; command 80 id 11"},
  };
  for (const Case& c : cases) {
    SetUp();
    RunToSending();
    // Set after RunToSending, which switches both flags on itself.
    rec_.connected = c.connected;
    rec_.bootRate = c.bootRate;
    // The engine is waiting for the 4000 ms timer here, so even a reply with status 0 counts as a
    // failure; the message carries 1.
    engine_->OnCommandReply(0);  // a reply in a state that expects none
    EXPECT_EQ(rec_.Take(), std::string("error Programming failed. 1; ") + c.after);
  }
}

TEST_F(UpdateTest, NoThreadOrNoFileStartsNothing) {
  rec_.thread = false;
  engine_->Start();
  EXPECT_EQ(rec_.Take(), "no thread; end 5101");

  // A recorder of its own, since the fixture's one now reports no thread and would hide the
  // missing file.
  Recorder other;
  Engine missing(other, other, "serial.spf:COM3", folder_.File("missing.srec"));
  missing.Start();
  EXPECT_EQ(other.Take(), "report E1003 Can not open '" + folder_.File("missing.srec") + "'!");
  // The missing file is only reported: no end is logged and the state does not move on.
  EXPECT_EQ(missing.GetState(), Engine::kConstructed);

  // A thread that does not start sends nothing and ends as without one.
  Recorder refusing;
  refusing.starts = false;
  Engine unstarted(refusing, refusing, "serial.spf:COM3", folder_.File("fw.srec"));
  unstarted.Start();
  // Unlike the case without a thread, this one was asked to start, so it is released before the
  // end.
  EXPECT_EQ(refusing.Take(), "start; no thread; release; end 5101");
}

// The file is checked again, whole, when the update starts: one that went
// bad after the first check sends nothing and never touches the drive.
TEST_F(UpdateTest, AFileThatChangedAfterItsCheckSendsNothing) {
  // Replaces the good file after the engine was built with its path; the contents are read again
  // in Start, before the thread is started, so the log has no "start".
  std::ofstream(path_) << "S00600004844521B\n"
                          "S10801000102030405E7\n"
                          "S9030100FB\n"
                          "S10801040102030405E0\n";
  engine_->Start();
  EXPECT_EQ(rec_.Take(), "report Syntax error in file.\nline 4: text after the end record of line 3; release; end 5101");
  EXPECT_TRUE(rec_.records.empty());
}

TEST_F(UpdateTest, KindThreeResetsWithC2) {
  // Replaces kind 1 from SetUp, whose reset command is 80; the id stays 3.
  engine_->SetImageKind(3);
  engine_->Start();
  rec_.connected = true;
  engine_->OnConnectInfo(0);
  EXPECT_EQ(rec_.Take(), "start; status Connect to Device; connect serial.spf:COM3|38400; status Reset in progress; command C2 id 3");
}

// Once a kind-2 image was checked (at level 4), every start of programming
// in the process waits 6000 ms instead of 4000 ms.
TEST_F(UpdateTest, AKindTwoImageLengthensTheProgrammingStartWait) {
  struct Level4 : qvx::AppServices {
    int GetAccessLevel() const override { return 4; }
  } level4;
  qvx::AppServices* previous = qvx::SetAppServices(&level4);
  const std::string kind2 = folder_.File("kind2.srec");
  // The first data byte, 02, makes this a kind-2 image.
  std::ofstream(kind2) << "S00600004844521B\nS1060100020304EF\nS9030100FB\n";
  uint32_t lines = 0;
  int kind = 0;
  EXPECT_TRUE(SRecordFile::Check(kind2, &lines, &kind));
  // Put back at once, as level4 is a local object and must not stay installed after the test.
  qvx::SetAppServices(previous);
  // The engine still flashes the kind-1 file from SetUp; the check of the other file alone has
  // changed the wait, and the check made by Start does not shorten it again.
  engine_->Start();
  rec_.connected = true;
  engine_->OnConnectInfo(0);
  engine_->OnCommandReply(0);
  engine_->OnTimer();
  rec_.bootRate = true;
  engine_->OnConnectInfo(0);
  rec_.Take();
  engine_->OnCommandReply(0);
  EXPECT_EQ(rec_.Take(), "timer 6000");
  SRecordFile::ResetProgrammingStartWait();
}

TEST_F(UpdateTest, TheWindowCannotCloseWhileTheBootLoaderRuns) {
  EXPECT_TRUE(engine_->CanClose());
  RunToSending();
  EXPECT_FALSE(engine_->CanClose());
  engine_->OnTimer();
  engine_->OnFlashRecordReply(0, 256);
  engine_->OnFlashRecordReply(0, 272);
  engine_->OnCommandReply(0);
  engine_->OnDisconnectInfo(0);
  // Closing is allowed as soon as the disconnect is reported, before the last 1500 ms timer has
  // run.
  EXPECT_TRUE(engine_->CanClose());
}

}  // namespace
