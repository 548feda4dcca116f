// The handshake of the Ethernet update on a fake clock, with a scripted
// drive (link), upload worker and window: what the drive is sent and asked,
// what the user sees, for a whole update, its failures, Abort and a retry.

#include "firmware/tftpupdateengine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "firmware/md5.h"
#include "calllog.h"
#include "scratchfolder.h"

namespace {

using Engine = TftpUpdateEngine;

// Records every call of the engine as one line, in order.
struct Recorder : firmwaretest::CallLog, Engine::Link, Engine::Transfer, Engine::Clock, Engine::View {
  bool ethernet = true, connected = true, host = true;
  uint32_t updateStatus = 0, driveState = 2;
  int64_t now = 1000;
  std::vector<uint8_t> image;
  std::string digest;
  int progress = -1;
  bool updateEnabled = true;


  bool IsEthernetConnected() const override { return ethernet && connected; }
  bool IsConnected() const override { return connected; }
  bool GetHost(uint32_t* h) const override {
    *h = 0x0100007F;
    return host;
  }
  void SendDigest(const SPF::Md5Digest& d) override {
    static const char kHex[] = "0123456789abcdef";
    digest.clear();
    for (uint8_t b : d) digest += {kHex[b >> 4], kHex[b & 15]};
    Add("digest");
  }
  void SendStatus(uint8_t status) override { Add("status " + std::to_string(status)); }
  void RequestParameter(uint32_t id) override { Add("read " + Name(id)); }
  uint32_t GetParameterValue(uint32_t id) const override {
    return id == Engine::kUpdateStatusId ? updateStatus : driveState;
  }
  void Watch(uint32_t id) override { Add("watch " + Name(id)); }
  static std::string Name(uint32_t id) {
    return id == Engine::kUpdateStatusId ? "update" : id == Engine::kDriveStateId ? "state" : id == Engine::kSyncId ? "sync" : "?";
  }

  void Start(uint32_t, const std::string& name, std::vector<uint8_t> bytes) override {
    image = std::move(bytes);
    Add("upload " + name);
  }
  void Abort() override { Add("abort upload"); }

  int64_t NowMs() override { return now; }

  void SetStatus(const wxString& text) override { Add("label '" + text.ToStdString() + "'"); }
  void SetProgress(int percent) override { progress = percent; }
  void EnableUpdate(bool enable) override { updateEnabled = enable; }
  void ShowError(const wxString& text) override { Add("error " + text.ToStdString()); }
  void Close() override { Add("close"); }
};

class EngineTest : public testing::Test {
 protected:
  EngineTest() : engine(drive, drive, drive, drive) {}

  std::string WriteImage(const std::string& name, size_t size) {
    std::vector<char> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + size);
    std::ofstream(folder.File(name), std::ios::binary).write(bytes.data(), static_cast<long>(size));
    return folder.File(name);
  }
  // The drive reports a new update status.
  void DriveReports(uint32_t status) {
    drive.updateStatus = status;
    engine.OnParameterChanged(Engine::kUpdateStatusId);
  }
  // The drive took the transfer status; the reads asked for then are
  // answered, the update status holding `status`.
  void DriveTakesStatus(uint32_t status) {
    engine.OnStatusReply(SPF::kOk);
    EXPECT_EQ(drive.Take(), "watch sync; read update; read sync");
    drive.updateStatus = status;
    engine.OnParameterChanged(Engine::kSyncId);
  }
  void DriveState(uint32_t state, bool connected) {
    drive.driveState = state;
    drive.connected = connected;
    engine.OnParameterChanged(Engine::kDriveStateId);
  }

  firmwaretest::ScratchFolder folder;
  Recorder drive;
  Engine engine;
};

TEST_F(EngineTest, AWholeUpdateSendsBothImagesAnswersTheRestartAndClosesWhenTheDriveIsBack) {
  const std::string main = WriteImage("imgrs.bin", 3000);
  const std::string plc = WriteImage("SPSRS.BIN", 700);
  ASSERT_TRUE(engine.CanChooseImage());
  engine.OnImageChosen(wxString::FromUTF8(main));
  EXPECT_EQ(drive.Take(), "label 'Sending IMGRS.BIN'; digest; upload IMGRS.BIN");
  EXPECT_FALSE(drive.updateEnabled);
  EXPECT_EQ(drive.image.size(), 3000u);
  EXPECT_EQ(drive.digest, MD5Hex(drive.image.data(), drive.image.size()));
  EXPECT_TRUE(engine.IsUploading());
  engine.OnUploadProgress(40);
  EXPECT_EQ(drive.progress, 40);
  engine.OnUploadDone(Engine::kSent, "");
  EXPECT_EQ(drive.Take(), "status 1");
  EXPECT_EQ(drive.progress, 100);
  // What the drive held before it took the status is no verdict.
  DriveReports(1);
  EXPECT_EQ(drive.Take(), "");
  DriveTakesStatus(1);
  EXPECT_EQ(drive.Take(), "label 'Sending SPSRS.BIN'; digest; upload SPSRS.BIN");
  EXPECT_EQ(drive.image.size(), 700u);
  engine.OnUploadDone(Engine::kSent, "");
  EXPECT_EQ(drive.Take(), "status 3");
  DriveTakesStatus(1);
  EXPECT_EQ(drive.Take(), "");
  // The same status again triggers nothing a second time.
  DriveReports(1);
  EXPECT_EQ(drive.Take(), "");
  DriveReports(4);
  EXPECT_EQ(drive.Take(), "status 8; label 'Waiting for restart. Do not disconnect device from power!'");
  DriveReports(4);
  EXPECT_EQ(drive.Take(), "");
  EXPECT_FALSE(engine.IsWatchingDriveState());
  engine.OnStatusReply(SPF::kOk);
  EXPECT_EQ(drive.Take(), "watch state");
  // Back in operation before it was seen restarting: the dialog stays.
  DriveState(2, true);
  DriveState(7, true);
  EXPECT_EQ(drive.Take(), "");
  DriveState(0, false);
  EXPECT_EQ(drive.Take(), "");
  DriveState(3, true);
  EXPECT_EQ(drive.Take(), "close");
  EXPECT_FALSE(engine.IsAborted());
}

TEST_F(EngineTest, TheDriveIsPolledEveryTwoHundredMillisecondsOfTheClock) {
  const std::string plc = WriteImage("SPSRS.BIN", 100);
  struct Step {
    int64_t advance;
    const char* reads;
  } steps[] = {{0, "read update"}, {50, ""}, {149, ""}, {1, "read update"}, {199, ""}, {201, "read update"}};
  for (const Step& s : steps) {
    drive.now += s.advance;
    engine.OnTimer();
    EXPECT_EQ(drive.Take(), s.reads) << drive.now;
  }
  // Once the restart was acknowledged the drive state is read as well.
  engine.OnImageChosen(wxString::FromUTF8(plc));
  engine.OnUploadDone(Engine::kSent, "");
  drive.Take();
  DriveTakesStatus(4);
  engine.OnStatusReply(SPF::kOk);
  drive.Take();
  drive.now += 100;
  engine.OnTimer();
  EXPECT_EQ(drive.Take(), "");
  drive.now += 100;
  engine.OnTimer();
  EXPECT_EQ(drive.Take(), "read update; read state");
}

TEST_F(EngineTest, ABadDigestStopsTheUploadAndUpdateTriesAgainInPlace) {
  const std::string plc = WriteImage("SPSRS.BIN", 1000);
  engine.OnImageChosen(wxString::FromUTF8(plc));
  engine.OnUploadProgress(30);
  drive.Take();
  DriveReports(5);
  EXPECT_EQ(drive.Take(), "abort upload; error MD5 checksum not OK, please try again!; label ''");
  EXPECT_TRUE(engine.IsAborted());
  EXPECT_TRUE(drive.updateEnabled);
  EXPECT_EQ(drive.progress, 0);
  engine.OnUploadDone(Engine::kAborted, "");
  EXPECT_EQ(drive.Take(), "");
  // The retry: a new upload that is not stopped, and the update goes on.
  ASSERT_TRUE(engine.CanChooseImage());
  engine.OnImageChosen(wxString::FromUTF8(plc));
  EXPECT_EQ(drive.Take(), "label 'Sending SPSRS.BIN'; digest; upload SPSRS.BIN");
  EXPECT_FALSE(engine.IsAborted());
  engine.OnUploadDone(Engine::kSent, "");
  EXPECT_EQ(drive.Take(), "status 3");
  DriveTakesStatus(4);
  EXPECT_EQ(drive.Take(), "status 8; label 'Waiting for restart. Do not disconnect device from power!'");
}

TEST_F(EngineTest, AbortStopsTheUploadAndClosesAtOnceWithoutAMessage) {
  const std::string plc = WriteImage("SPSRS.BIN", 1000);
  engine.OnImageChosen(wxString::FromUTF8(plc));
  drive.Take();
  engine.OnAbort();
  EXPECT_EQ(drive.Take(), "abort upload; close");
  engine.OnUploadDone(Engine::kAborted, "");
  EXPECT_EQ(drive.Take(), "");
  EXPECT_FALSE(engine.IsUploading());
}

// What the user reads when an upload fails, with the server's own words on a
// second line; the window is ready for another try.
TEST_F(EngineTest, AFailedUploadShowsTheServersReason) {
  const std::string plc = WriteImage("SPSRS.BIN", 1000);
  struct Case {
    int result;
    const char* why;
    const char* message;
    bool resets;
  } cases[] = {
      {Engine::kStartFailed, "File exists", "TFTP Error, please try again!\nFile exists", true},
      {Engine::kStartFailed, "", "TFTP Error, please try again!", true},
      {Engine::kWriteFailed, "Disk full or allocation exceeded", "TFTP Error, please try again!\nDisk full or allocation exceeded", true},
  };
  for (const Case& c : cases) {
    engine.OnImageChosen(wxString::FromUTF8(plc));
    engine.OnUploadProgress(50);
    drive.Take();
    engine.OnUploadDone(c.result, c.why);
    EXPECT_EQ(drive.Take(), std::string("error ") + c.message + (c.resets ? "; label ''" : "")) << c.message;
    EXPECT_EQ(drive.updateEnabled, c.resets) << c.message;
    EXPECT_EQ(drive.progress, c.resets ? 0 : 50) << c.message;
    EXPECT_FALSE(engine.IsUploading());
  }
}

TEST_F(EngineTest, RefusedRepliesSetTheAbortedFlagAndStopTheWatch) {
  const std::string plc = WriteImage("SPSRS.BIN", 1000);
  engine.OnImageChosen(wxString::FromUTF8(plc));
  drive.Take();
  engine.OnChecksumReply(SPF::kOk);
  EXPECT_EQ(drive.Take(), "");
  engine.OnChecksumReply(1);
  EXPECT_EQ(drive.Take(), "abort upload; error E265 Sending MD5 Checksum failed!");
  EXPECT_TRUE(engine.IsAborted());
  engine.OnUploadDone(Engine::kAborted, "");
  // A restart whose acknowledgement the drive refuses is not watched.
  engine.OnImageChosen(wxString::FromUTF8(plc));
  engine.OnUploadDone(Engine::kSent, "");
  drive.Take();
  DriveTakesStatus(4);
  engine.OnStatusReply(1);
  EXPECT_EQ(drive.Take(),
            "status 8; label 'Waiting for restart. Do not disconnect device from power!'; "
            "error E264 Sending TFTP FW Update status failed!");
  EXPECT_FALSE(engine.IsWatchingDriveState());
}

TEST_F(EngineTest, FilesTheDriveCannotTakeAreRefusedBeforeAnythingIsSent) {
  firmwaretest::ScratchFolder alone, tooLarge;
  struct Case {
    std::string path;
    const char* message;
  } cases[] = {
      {WriteImage("FIRMWARE.BIN", 10), "Not supported file!"},
      {WriteImage("SPSRS.BIN", Engine::kPlcImageLimit + 1), "File size too large!"},
      {[&] {
         std::ofstream(alone.File("IMGRS.BIN")) << "x";
         return alone.File("IMGRS.BIN");
       }(),
       "Corresponding PLC file does not exist!"},
      // The PLC image that would follow the main image.
      {[&] {
         std::ofstream(tooLarge.File("IMGRS.BIN")) << "x";
         std::ofstream(tooLarge.File("SPSRS.BIN")) << std::string(Engine::kPlcImageLimit + 1, 'x');
         return tooLarge.File("IMGRS.BIN");
       }(),
       "File size too large!"},
  };
  for (const Case& c : cases) {
    engine.OnImageChosen(wxString::FromUTF8(c.path));
    const std::string log = drive.Take();
    EXPECT_NE(log.find(std::string("error ") + c.message), std::string::npos) << log;
    EXPECT_EQ(log.find("upload"), std::string::npos) << log;
    EXPECT_EQ(log.find("digest"), std::string::npos) << log;
    EXPECT_TRUE(drive.updateEnabled) << "another file can be chosen after: " << log;
  }
  drive.ethernet = false;
  EXPECT_FALSE(engine.CanChooseImage());
  EXPECT_EQ(drive.Take(), "error No connection to device!");
}

// The drive's update status is a verdict only on an image this dialog sent,
// read after the drive took its transfer status: what it still holds from an
// earlier attempt (opened again after an update that failed half way, or a
// retry whose verdict has the same value) neither starts nor hides anything.
TEST_F(EngineTest, OnlyTheDrivesAnswerToThisImageCounts) {
  WriteImage("IMGRS.BIN", 3000);
  WriteImage("SPSRS.BIN", 700);
  const wxString main = wxString::FromUTF8(folder.File("IMGRS.BIN"));
  // Left from before the dialog opened: nothing happens.
  for (uint32_t status : {1u, 2u, 4u, 5u}) DriveReports(status);
  EXPECT_EQ(drive.Take(), "");
  EXPECT_TRUE(drive.updateEnabled);
  // The drive asks for the PLC image, whose upload fails.
  engine.OnImageChosen(main);
  engine.OnUploadDone(Engine::kSent, "");
  EXPECT_EQ(drive.Take(), "label 'Sending IMGRS.BIN'; digest; upload IMGRS.BIN; status 1");
  DriveTakesStatus(1);
  EXPECT_EQ(drive.Take(), "label 'Sending SPSRS.BIN'; digest; upload SPSRS.BIN");
  engine.OnUploadDone(Engine::kWriteFailed, "");
  EXPECT_EQ(drive.Take(), "error TFTP Error, please try again!; label ''");
  // Update again: the drive asks for the PLC image again, with the same 1.
  engine.OnImageChosen(main);
  engine.OnUploadDone(Engine::kSent, "");
  EXPECT_EQ(drive.Take(), "label 'Sending IMGRS.BIN'; digest; upload IMGRS.BIN; status 1");
  DriveTakesStatus(1);
  EXPECT_EQ(drive.Take(), "label 'Sending SPSRS.BIN'; digest; upload SPSRS.BIN");
  // A bad digest twice in a row is told twice.
  for (int attempt = 0; attempt < 2; ++attempt) {
    engine.OnUploadDone(Engine::kSent, "");
    EXPECT_EQ(drive.Take(), "status 3");
    DriveTakesStatus(5);
    EXPECT_EQ(drive.Take(), "error MD5 checksum not OK, please try again!; label ''") << attempt;
    engine.OnImageChosen(wxString::FromUTF8(folder.File("SPSRS.BIN")));
    EXPECT_EQ(drive.Take(), "label 'Sending SPSRS.BIN'; digest; upload SPSRS.BIN");
  }
}

}  // namespace
