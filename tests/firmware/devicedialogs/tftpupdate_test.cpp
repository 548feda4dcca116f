// The Ethernet firmware update as a user runs it: the modal dialog on a
// document connected to the drive emulator over TCP, the images chosen as
// in the file dialog, tftpd-hpa as the drive's TFTP server. The emulator checks
// each received image against the digest the dialog sent, asks for the PLC
// image, announces its restart and comes back, and the dialog closes.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/timer.h>

#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../../documents/documenttestsupport.h"
#include "../../documents/emulateddrive.h"
#include "../scratchfolder.h"
#include "../tftpserver.h"
#include "documents/zelmordevicedocument.h"
#include "firmware/tftpfirmwareupdatedialog.h"

namespace {

using firmwaretest::Bytes;

Bytes RandomImage(size_t size, unsigned seed) { return firmwaretest::RandomBytes(size, seed); }

void WriteImage(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Acts on the update dialog as a user: presses Update once, and ends a run
// that hangs.
// The dialog with the file the user picks in its file dialog (GTK's own file
// dialog cannot be answered from a test).
class ChosenFileDialog : public TFTPFirmwareUpdateDialog {
 public:
  ChosenFileDialog(InverterDocument* document, wxWindow* parent, std::string chosen)
      : TFTPFirmwareUpdateDialog(document, parent, GetNameText(), wxT("frame")), chosen_(std::move(chosen)) {}

 protected:
  wxString ChooseImageFile() override { return wxString::FromUTF8(chosen_); }

 private:
  std::string chosen_;
};

class User : public wxTimer {
 public:
  User() : started_(wxGetLocalTimeMillis()) { Start(50); }
  void Notify() override {
    wxDialog* top = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxDialog*>(w);
      if (dialog != nullptr && dialog->IsModal() && dialog->IsShownOnScreen()) top = dialog;
    }
    if (top == nullptr) return;
    auto* update = dynamic_cast<TFTPFirmwareUpdateDialog*>(top);
    if (update == nullptr) {
      top->EndModal(wxID_CLOSE);  // no other box is expected
      return;
    }
    if (!pressed_) {
      pressed_ = true;
      wxCommandEvent press(wxEVT_BUTTON, TFTPFirmwareUpdateDialog::kUpdateId);
      press.SetEventObject(update->GetUpdateButton());
      update->GetUpdateButton()->ProcessWindowEvent(press);
      return;
    }
    maxGauge = std::max(maxGauge, update->GetGauge()->GetValue());
    if (!abortPressed && abortWhen && abortWhen()) {
      abortPressed = true;
      wxWindow* abort = update->FindWindow(TFTPFirmwareUpdateDialog::kAbortId);
      wxCommandEvent press(wxEVT_BUTTON, TFTPFirmwareUpdateDialog::kAbortId);
      press.SetEventObject(abort);
      abort->ProcessWindowEvent(press);
      return;
    }
    const bool timedOut = (wxGetLocalTimeMillis() - started_).ToLong() > 60000;
    if (!ended_ && ((endWhen && endWhen() && !update->IsUploading()) || timedOut)) {
      ended_ = true;
      update->EndModal(wxID_ABORT);
    }
  }
  int maxGauge = 0;
  // Presses Abort once this holds.
  std::function<bool()> abortWhen;
  bool abortPressed = false;
  // Ends the dialog with wxID_ABORT once this holds and no upload runs (for
  // the runs that do not finish by themselves).
  std::function<bool()> endWhen;

 private:
  wxLongLong started_;
  bool pressed_ = false;
  bool ended_ = false;
};

class TftpUpdateTest : public ::testing::Test {
 protected:
  TftpUpdateTest() : frame(new wxFrame(nullptr, wxID_ANY, wxT("update"))) {
    config = new wxFileConfig(wxT("tftptest"), wxString(), wxString::FromUTF8(images.File("settings.ini")));
    previousConfig = wxConfigBase::Set(config);
    config->Write(wxT("/Settings/TftpServerPort"), static_cast<long>(server.Address().port));
    frame->Show();
  }
  ~TftpUpdateTest() override {
    doc.reset();
    frame->Destroy();
    doctest::Pump();
    delete wxConfigBase::Set(previousConfig);
  }

  void Connect(const std::string& tftpFolder, std::vector<std::string> options = {}) {
    ASSERT_TRUE(server.IsReady());
    options.push_back("--tftp-dir=" + tftpFolder);
    ASSERT_TRUE(drive.Start(doctest::Link::kTcp, options));
    doc = std::make_unique<ZelmorDeviceDocument>();
    ASSERT_TRUE(doc->OnOpenDocument(drive.Address()));
    ASSERT_TRUE(doctest::PumpUntil([&] {
      return doc->GetState() == InverterDocument::kStateComplete || doc->GetState() == InverterDocument::kStateFailed;
    }));
    ASSERT_EQ(doc->GetState(), InverterDocument::kStateComplete);
  }

  // The dialog's end code; with `untilMessage` it is ended once a message
  // was shown; `abortWhen` presses Abort.
  int Run(const std::string& chosen, bool untilMessage = false, int* maxGauge = nullptr,
          std::function<bool()> abortWhen = nullptr) {
    ChosenFileDialog dialog(doc.get(), frame, chosen);
    User user;
    user.abortWhen = std::move(abortWhen);
    if (untilMessage) user.endWhen = [this] { return capture.Count() > 0; };
    const int result = dialog.ShowModal();
    if (maxGauge) *maxGauge = user.maxGauge;
    updateEnabledAtEnd = dialog.GetUpdateButton()->IsEnabled();
    gaugeAtEnd = dialog.GetGauge()->GetValue();
    return result;
  }

  bool updateEnabledAtEnd = false;
  int gaugeAtEnd = -1;
  doctest::AppFixture app;
  doctest::FakeServices services;
  qvx::MessageCapture capture{wxID_OK};
  firmwaretest::ScratchFolder images;
  firmwaretest::Server server{firmwaretest::Server::kHpa};
  doctest::Drive drive;
  wxFrame* frame;
  wxFileConfig* config = nullptr;
  wxConfigBase* previousConfig = nullptr;
  std::unique_ptr<ZelmorDeviceDocument> doc;
};

TEST_F(TftpUpdateTest, BothImagesAtTheirLimitsGoToTheServerAndTheDialogClosesAfterTheRestart) {
  // Lower-case names: the names are compared in upper case, the chosen file
  // is the one sent, and its sibling is found in any case.
  const Bytes main = RandomImage(TFTPFirmwareUpdateDialog::kMainImageLimit, 1);
  const Bytes plc = RandomImage(TFTPFirmwareUpdateDialog::kPlcImageLimit, 2);
  WriteImage(images.File("imgrs.bin"), main);
  WriteImage(images.File("Spsrs.Bin"), plc);
  Connect(server.FilePath(""));
  int maxGauge = 0;
  EXPECT_EQ(Run(images.File("imgrs.bin"), false, &maxGauge), wxID_CANCEL);
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
  EXPECT_EQ(firmwaretest::AwaitFile(server.FilePath("IMGRS.BIN"), main.size()), main);
  EXPECT_EQ(firmwaretest::AwaitFile(server.FilePath("SPSRS.BIN"), plc.size()), plc);
  EXPECT_EQ(maxGauge, 100);
}

TEST_F(TftpUpdateTest, ADigestTheDriveCannotConfirmIsReported) {
  WriteImage(images.File("SPSRS.BIN"), RandomImage(1000, 3));
  // The drive looks for the images elsewhere than where its server stored them.
  Connect(images.File("elsewhere"));
  EXPECT_EQ(Run(images.File("SPSRS.BIN"), true), wxID_ABORT);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Messages()[0].message, wxT("MD5 checksum not OK, please try again!"));
  // "please try again": Update starts a new attempt without closing the dialog.
  EXPECT_TRUE(updateEnabledAtEnd);
  EXPECT_EQ(gaugeAtEnd, 0);
}

// Abort during the transfer: the drive's server hears "Aborted by user" (a
// proxy in front of tftpd-hpa acknowledges slowly, like a busy drive, and
// keeps the client's ERROR packet), the dialog closes and nothing is
// reported.
TEST_F(TftpUpdateTest, AbortDuringTheTransferTellsTheServerAndClosesTheDialog) {
  const Bytes main = RandomImage(TFTPFirmwareUpdateDialog::kMainImageLimit, 6);
  WriteImage(images.File("IMGRS.BIN"), main);
  WriteImage(images.File("SPSRS.BIN"), RandomImage(100, 7));
  firmwaretest::Proxy proxy(server.Address(), nullptr, 5);
  config->Write(wxT("/Settings/TftpServerPort"), static_cast<long>(proxy.Address().port));
  Connect(server.FilePath(""));
  int maxGauge = 0;
  EXPECT_EQ(Run(images.File("IMGRS.BIN"), false, &maxGauge, [&] { return proxy.DataBlocks() >= 20; }), wxID_CANCEL);
  ASSERT_TRUE(doctest::PumpUntil([&] { return proxy.HasClientError(); }));
  EXPECT_EQ(proxy.ClientError(), firmwaretest::Packet({0, 0}, std::string("Aborted by user\0", 16)));
  EXPECT_LT(proxy.DataBlocks(), static_cast<int>(main.size() / 512));
  EXPECT_LT(maxGauge, 100);
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
}

// The drive refuses the transfer status after the main image: E264, and the
// update goes no further (no PLC image).
TEST_F(TftpUpdateTest, ARefusedTransferStatusIsReported) {
  const Bytes main = RandomImage(5000, 8);
  WriteImage(images.File("IMGRS.BIN"), main);
  WriteImage(images.File("SPSRS.BIN"), RandomImage(100, 9));
  Connect(server.FilePath(""), {"--fault-refuse-table=225"});
  EXPECT_EQ(Run(images.File("IMGRS.BIN"), true), wxID_ABORT);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Messages()[0].message, wxT("E264 Sending TFTP FW Update status failed!"));
  EXPECT_EQ(firmwaretest::AwaitFile(server.FilePath("IMGRS.BIN"), main.size()), main);
  EXPECT_TRUE(firmwaretest::ReadFile(server.FilePath("SPSRS.BIN")).empty());
}

TEST_F(TftpUpdateTest, FilesTheDriveCannotTakeAreRefusedBeforeAnythingIsSent) {
  Connect(server.FilePath(""));
  struct Case {
    const char* name;
    size_t size;
    bool withPlc;
    const wchar_t* message;
  } cases[] = {
      {"IMGRS.BIN", TFTPFirmwareUpdateDialog::kMainImageLimit + 1, true, L"File size too large!"},
      {"SPSRS.BIN", TFTPFirmwareUpdateDialog::kPlcImageLimit + 1, false, L"File size too large!"},
      {"IMGRS.BIN", 100, false, L"Corresponding PLC file does not exist!"},
      {"FIRMWARE.BIN", 100, false, L"Not supported file!"},
  };
  for (const Case& c : cases) {
    firmwaretest::ScratchFolder folder;
    WriteImage(folder.File(c.name), RandomImage(c.size, 4));
    if (c.withPlc) WriteImage(folder.File("SPSRS.BIN"), RandomImage(100, 5));
    capture.Clear();
    EXPECT_EQ(Run(folder.File(c.name), true), wxID_ABORT) << c.name;
    ASSERT_EQ(capture.Count(), 1u) << c.name;
    EXPECT_EQ(capture.Messages()[0].message, c.message) << c.name;
  }
  EXPECT_TRUE(firmwaretest::ReadFile(server.FilePath("IMGRS.BIN")).empty());
  EXPECT_TRUE(firmwaretest::ReadFile(server.FilePath("SPSRS.BIN")).empty());
}

}  // namespace
