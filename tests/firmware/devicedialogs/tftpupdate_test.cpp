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
#include <wx/mstream.h>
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
#include "documents/zelmor/zelmordevicedocument.h"
#include "firmware/tftpfirmwareupdatedialog.h"
#include "qvx/text/qvxrestext.h"
#include "support/screenshot.h"
#include "widgets/windows/messagedialog.h"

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
    // A picture lets events run: this timer must not act inside itself.
    if (busy_) return;
    busy_ = true;
    Act();
    busy_ = false;
  }
  void Act() {
    wxDialog* top = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxDialog*>(w);
      if (dialog != nullptr && dialog->IsModal() && dialog->IsShownOnScreen()) top = dialog;
    }
    if (top == nullptr) return;
    auto* update = dynamic_cast<TFTPFirmwareUpdateDialog*>(top);
    if (update == nullptr) {
      boxShown = true;
      if (!boxPicture.empty()) qvtest::Screenshot(*top, boxPicture);
      top->EndModal(wxID_CLOSE);  // no other box is expected
      return;
    }
    if ((!pressed_ && (!pressWhen || pressWhen(*update))) ||
        (pressed_ && !pressedAgain && pressAgainWhen && pressAgainWhen() && update->GetUpdateButton()->IsEnabled())) {
      pressedAgain = pressed_;
      pressed_ = true;
      wxCommandEvent press(wxEVT_BUTTON, TFTPFirmwareUpdateDialog::kUpdateId);
      press.SetEventObject(update->GetUpdateButton());
      update->GetUpdateButton()->ProcessWindowEvent(press);
      return;
    }
    maxGauge = std::max(maxGauge, update->GetGauge()->GetValue());
    if (!abortPressed && abortWhen && abortWhen()) {
      abortPressed = true;
      abortPressedAt = wxGetLocalTimeMillis();
      if (closeBox) {
        // The window's close box: a close request to the window.
        update->Close();
      } else {
        wxWindow* abort = update->FindWindow(TFTPFirmwareUpdateDialog::kAbortId);
        wxCommandEvent press(wxEVT_BUTTON, TFTPFirmwareUpdateDialog::kAbortId);
        press.SetEventObject(abort);
        abort->ProcessWindowEvent(press);
      }
      abortHandledIn = (wxGetLocalTimeMillis() - abortPressedAt).ToLong();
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
  // A picture of any other box before it is closed, under this name.
  std::string boxPicture;
  bool boxShown = false;
  // Closes with the close box instead of Abort.
  bool closeBox = false;
  wxLongLong abortPressedAt;
  long abortHandledIn = -1;  // ms the press took
  // Presses Update the first time once this holds (at once without it).
  std::function<bool(const TFTPFirmwareUpdateDialog&)> pressWhen;
  // Presses Update a second time once this holds and Update is enabled.
  std::function<bool()> pressAgainWhen;
  bool pressedAgain = false;
  // Ends the dialog with wxID_ABORT once this holds and no upload runs (for
  // the runs that do not finish by themselves).
  std::function<bool()> endWhen;

 private:
  wxLongLong started_;
  bool busy_ = false;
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
          std::function<bool()> abortWhen = nullptr, std::function<void(User&)> setUp = nullptr) {
    User user;
    int result;
    {
      ChosenFileDialog dialog(doc.get(), frame, chosen);
      user.abortWhen = std::move(abortWhen);
      if (untilMessage) user.endWhen = [this] { return capture.Count() > 0; };
      if (setUp) setUp(user);
      result = dialog.ShowModal();
      if (maxGauge) *maxGauge = user.maxGauge;
      updateEnabledAtEnd = dialog.GetUpdateButton()->IsEnabled();
      gaugeAtEnd = dialog.GetGauge()->GetValue();
      pressedAgain = user.pressedAgain;
    }
    // From the press of Abort (or the close box) until the window is gone.
    if (user.abortPressed) abortToGoneMs = (wxGetLocalTimeMillis() - user.abortPressedAt).ToLong();
    abortHandledMs = user.abortHandledIn;
    return result;
  }

  long abortToGoneMs = -1;
  long abortHandledMs = -1;
  bool pressedAgain = false;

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

// The server port as stored: a number from 1 to 65535, else 69, also for a
// text that only begins with a number.
TEST(TftpServerPort, AStoredTextThatIsNoPortGivesTheDefault) {
  const struct {
    const char* text;
    uint16_t port;
  } cases[] = {{"6969", 6969}, {"1", 1},   {"65535", 65535}, {"0", 69},  {"65536", 69},
               {"-5", 69},     {"6x", 69}, {"6tings]", 69},  {"", 69},   {"x", 69}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    wxMemoryInputStream nothing("", 0);
    auto* config = new wxFileConfig(nothing);
    config->Write(wxT("/Settings/TftpServerPort"), wxString::FromUTF8(c.text));
    wxConfigBase* previous = wxConfigBase::Set(config);
    EXPECT_EQ(TFTPFirmwareUpdateDialog::GetServerPort(), c.port);
    delete wxConfigBase::Set(previous);
  }
}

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

// Abort or the close box while the server has stopped answering (its
// acknowledgements lost from block 3 on): the press returns at once and the
// window is gone within a second, whatever the client's time-outs.
TEST_F(TftpUpdateTest, AbortAndCloseDuringAStalledTransferEndWithinOneSecond) {
  WriteImage(images.File("SPSRS.BIN"), RandomImage(TFTPFirmwareUpdateDialog::kPlcImageLimit, 10));
  Connect(server.FilePath(""));
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Abort");
    firmwaretest::Proxy proxy(server.Address(), [](int side, const uint8_t* packet, int size) {
      return side == 1 && size >= 4 && packet[1] == 4 && (packet[2] << 8 | packet[3]) >= 3;
    });
    config->Write(wxT("/Settings/TftpServerPort"), static_cast<long>(proxy.Address().port));
    auto stalledAt = std::make_shared<wxLongLong>(0);
    const auto stalled = [&proxy, stalledAt] {
      if (proxy.DataBlocks() < 3) return false;
      if (*stalledAt == 0) *stalledAt = wxGetLocalTimeMillis();
      // Well inside the client's wait for the lost acknowledgement.
      return (wxGetLocalTimeMillis() - *stalledAt).ToLong() > 400;
    };
    EXPECT_EQ(Run(images.File("SPSRS.BIN"), false, nullptr, stalled, [&](User& u) { u.closeBox = closeBox; }),
              wxID_CANCEL);
    EXPECT_GE(abortHandledMs, 0);
    EXPECT_LT(abortHandledMs, 100);
    EXPECT_GE(abortToGoneMs, 0);
    EXPECT_LT(abortToGoneMs, 1000);
    EXPECT_LT(proxy.DataBlocks(), 10);
    EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
  }
}

// A server that refuses the image with an ERROR packet: its text is the
// second line of the message the user reads.
TEST_F(TftpUpdateTest, TheServersErrorTextReachesTheUser) {
  WriteImage(images.File("SPSRS.BIN"), RandomImage(1000, 11));
  firmwaretest::ScriptedServer refusing([](const Bytes&) {
    return std::vector<Bytes>{firmwaretest::Packet({0, 5, 0, 3}, std::string("Disk full or allocation exceeded\0", 33))};
  });
  config->Write(wxT("/Settings/TftpServerPort"), static_cast<long>(refusing.Address().port));
  Connect(server.FilePath(""));
  EXPECT_EQ(Run(images.File("SPSRS.BIN"), true), wxID_ABORT);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Messages()[0].message, wxT("TFTP Error, please try again!\nDisk full or allocation exceeded"));
}

// The drive finds the first upload damaged (a proxy changes one byte of
// block 2 on its way): "MD5 checksum not OK", and Update pressed again in the
// same dialog sends the image whole; the drive restarts and the dialog
// closes by itself.
TEST_F(TftpUpdateTest, UpdatePressedAgainAfterABadDigestFinishesTheUpdate) {
  const Bytes plc = RandomImage(5000, 12);
  WriteImage(images.File("SPSRS.BIN"), plc);
  auto damaged = std::make_shared<bool>(false);
  firmwaretest::Proxy proxy(server.Address(), [damaged](int side, uint8_t* packet, int size) {
    if (side == 0 && size > 10 && packet[1] == 3 && packet[3] == 2 && !*damaged) {
      *damaged = true;
      packet[10] ^= 0xFF;
    }
    return int{firmwaretest::Proxy::kForward};
  });
  // The first attempt goes through the proxy; the second straight to the
  // server (the proxy follows one transfer only).
  config->Write(wxT("/Settings/TftpServerPort"), static_cast<long>(proxy.Address().port));
  Connect(server.FilePath(""));
  EXPECT_EQ(Run(images.File("SPSRS.BIN"), false, nullptr, nullptr,
                [&](User& u) {
                  u.pressAgainWhen = [&] {
                    if (capture.Count() == 0) return false;
                    config->Write(wxT("/Settings/TftpServerPort"), static_cast<long>(server.Address().port));
                    return true;
                  };
                }),
            wxID_CANCEL);
  EXPECT_TRUE(pressedAgain);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Messages()[0].message, wxT("MD5 checksum not OK, please try again!"));
  EXPECT_TRUE(*damaged);
  EXPECT_EQ(firmwaretest::AwaitFile(server.FilePath("SPSRS.BIN"), plc.size()), plc);
}

// The PLC image does not reach the drive (a proxy in front of the server
// drops its write requests), and the drive, which took the main image, goes
// on asking for the PLC image. The dialog opened again updates the drive as the first
// time: the drive's request left from before starts nothing, and its answer
// to the main image sent again, the same request, sends the PLC image.
TEST_F(TftpUpdateTest, AnUpdateWhosePlcImageFailedIsDoneInTheDialogOpenedAgain) {
  const Bytes plc = RandomImage(3000, 13);
  WriteImage(images.File("IMGRS.BIN"), RandomImage(5000, 14));
  WriteImage(images.File("SPSRS.BIN"), plc);
  firmwaretest::Proxy proxy(server.Address(), [](int side, const uint8_t* packet, int size) {
    const std::string plcRequest("\0\2SPSRS.BIN", 11);
    return side == 0 && size > 11 && std::string(reinterpret_cast<const char*>(packet), 11) == plcRequest;
  });
  config->Write(wxT("/Settings/TftpServerPort"), static_cast<long>(proxy.Address().port));
  Connect(server.FilePath(""));
  EXPECT_EQ(Run(images.File("IMGRS.BIN"), true), wxID_ABORT);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Messages()[0].message, wxT("TFTP Error, please try again!\nCould not connect to server"));
  EXPECT_TRUE(updateEnabledAtEnd) << "please try again";
  capture.Clear();
  config->Write(wxT("/Settings/TftpServerPort"), static_cast<long>(server.Address().port));
  // Update is pressed, as by a user, once the dialog has read the drive.
  EXPECT_EQ(Run(images.File("IMGRS.BIN"), false, nullptr, nullptr,
                [](User& u) {
                  u.pressWhen = [](const TFTPFirmwareUpdateDialog& d) { return d.GetEngine().GetLastDriveStatus() == 1; };
                }),
            wxID_CANCEL);
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
  EXPECT_EQ(firmwaretest::AwaitFile(server.FilePath("SPSRS.BIN"), plc.size()), plc);
}

// The batch update's question before it overwrites newer firmware; made at
// start-up, as the program's own texts are, so that a loaded table reaches it.
const qvx::ResText NewerFirmwareQuestion(
    wxT("MainFrame"), wxT("cmd.FirmwareUpdate.question"),
    wxT("Firmware in device ('$1') is newer than firmware file ('$2')!\nAre you sure you want to overwrite the firmware?"));

// Pictures (with QV_SCREENSHOT_DIR set) of the update's question, its
// progress and its results, in English and in German, shown as the user
// sees them: the program's own message box, the dialog half way through an
// upload, the box of a bad digest and of a server's refusal. One picture a
// test (the screen is read once per process here, so each is best taken by
// a run of its own: --gtest_filter=*Pictures*/N).
class TftpUpdatePictures : public TftpUpdateTest, public testing::WithParamInterface<int> {};

TEST_P(TftpUpdatePictures, OfTheQuestionTheProgressAndTheResults) {
  if (qvtest::ScreenshotFolder().empty()) GTEST_SKIP() << "QV_SCREENSHOT_DIR is not set";
  const int picture = GetParam() % 4;
  const std::string language = GetParam() < 4 ? "en" : "de";
  const std::string suffix = "-" + language;
  WriteImage(images.File("IMGRS.BIN"), RandomImage(TFTPFirmwareUpdateDialog::kMainImageLimit, 20));
  WriteImage(images.File("SPSRS.BIN"), RandomImage(3000, 21));
  // The drive looks for the images where the server does not store them:
  // every digest is bad.
  Connect(images.File("elsewhere"));
  const wxString table = wxT(QV_SOURCE_ROOT "/resources/zelmorpc.text.csv");
  qvx::ResText::ClearNonBrandTexts();
  ASSERT_TRUE(qvx::ResText::LoadLanguageFile(
      (language == "de" ? wxT("Deutsch|de_DE|4|") : wxT("English|en_US|3|")) + table, nullptr, false));
  // Loading the table says nothing.
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
  capture.Clear();
  // From here on the boxes are the program's own, on screen.
  const qvx::MessageHandler captured = qvx::SetMessageHandler(nullptr);
  qvx::InstallMessageDialog();
  if (picture == 0) {
    User user;
    user.boxPicture = "firmware-question" + suffix;
    qvx::ShowMessage(frame, NewerFirmwareQuestion.Format(wxT("02.10"), wxT("02.05")), qvx::GetAppDisplayName(),
                     0x2040018);
    EXPECT_TRUE(user.boxShown);
  } else if (picture == 1) {
    firmwaretest::Proxy proxy(server.Address(), nullptr, 5);
    config->Write(wxT("/Settings/TftpServerPort"), static_cast<long>(proxy.Address().port));
    bool shot = false;
    Run(images.File("IMGRS.BIN"), false, nullptr, [&] {
      for (wxWindow* w : wxTopLevelWindows) {
        auto* update = dynamic_cast<TFTPFirmwareUpdateDialog*>(w);
        if (update == nullptr || update->GetGauge()->GetValue() < 30) continue;
        qvtest::Screenshot(*update, "tftp-progress" + suffix);
        shot = true;
        return true;
      }
      return false;
    });
    EXPECT_TRUE(shot);
  } else if (picture == 2) {
    bool shown = false;
    Run(images.File("SPSRS.BIN"), false, nullptr, nullptr, [&](User& u) {
      u.boxPicture = "tftp-result-md5" + suffix;
      u.endWhen = [&u, &shown] { return shown = u.boxShown; };
    });
    EXPECT_TRUE(shown);
  } else {
    firmwaretest::ScriptedServer refusing([](const Bytes&) {
      return std::vector<Bytes>{firmwaretest::Packet({0, 5, 0, 3}, std::string("Disk full or allocation exceeded\0", 33))};
    });
    config->Write(wxT("/Settings/TftpServerPort"), static_cast<long>(refusing.Address().port));
    bool shown = false;
    Run(images.File("SPSRS.BIN"), false, nullptr, nullptr, [&](User& u) {
      u.boxPicture = "tftp-result-refused" + suffix;
      u.endWhen = [&u, &shown] { return shown = u.boxShown; };
    });
    EXPECT_TRUE(shown);
  }
  qvx::SetMessageHandler(captured);
  qvx::ResText::ClearNonBrandTexts();
}
INSTANTIATE_TEST_SUITE_P(EnglishThenGerman, TftpUpdatePictures, testing::Range(0, 8));

}  // namespace

