// The firmware update dialog flashes an S-record file made by srec_cat into
// the drive emulator over its pseudo-terminal, as a user would start it: a
// modal dialog on screen, its own communication thread, the real waits.

#include "firmware/firmwareupdatedialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "../../app/desktop.h"
#include "../scratchfolder.h"
#include "emulatorprocess.h"
#include "link/spf/spfconnection.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxrestext.h"
#include "support/runcommand.h"
#include "support/screenshot.h"
#include "widgets/windows/windowgeometry.h"

namespace {

constexpr int kComPort = 9;
const wxString kAddress = wxString::Format(wxT("serial.spf:COM%d"), kComPort);

// An unattended run: errors go to the log, no box waits for a click.
class QuietServices : public qvx::AppServices {
 public:
  QuietServices() : previous_(qvx::SetAppServices(this)) {}
  ~QuietServices() override { qvx::SetAppServices(previous_); }
  bool IsQuiet() const override { return true; }
  void ReportError(wxWindow*, const wxString& text) override { errors.push_back(text); }
  std::vector<wxString> errors;

 private:
  qvx::AppServices* previous_;
};

// A 4 KiB image of kind 1 with the version block of 2.07 at 0x100, as srec_cat
// writes it in S1 records of 32 data bytes.
std::string MakeFirmwareFile(const firmwaretest::ScratchFolder& folder) {
  std::vector<uint8_t> image(4096);
  std::mt19937 random(29);
  for (auto& b : image) b = static_cast<uint8_t>(random());
  image[0] = 1;  // image kind
  const uint8_t block[] = {'Q', 'V', 'F', 'W', 0x07, 0x02};
  std::copy(std::begin(block), std::end(block), image.begin() + 0x100);
  const std::string bin = folder.File("fw.bin");
  std::ofstream(bin, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
  const std::string srec = folder.File("fw.s19");
  int status = -1;
  qvtest::RunCommand("srec_cat '" + bin + "' -binary -o '" + srec + "' -motorola -address-length=2 -obs=32 -header FW -execution-start-address=0", &status);
  EXPECT_EQ(status, 0) << "srec_cat (package srecord)";
  return srec;
}

// Watches the dialog while it runs: the close box is refused once the drive
// is in its boot loader, and a screenshot is taken there when asked for.
class Watcher : public wxTimer {
 public:
  explicit Watcher(FirmwareUpdateDialog& dialog) : dialog_(dialog) { Start(50); }
  void Notify() override {
    if (closeTried || dialog_.GetEngine().GetState() != SerialUpdateEngine::kSending) return;
    closeTried = true;
    closeRefused = !dialog_.Close() && dialog_.IsShown();
    abortDisabled = !dialog_.FindWindow(FirmwareUpdateDialog::kAbortButtonId)->IsEnabled();
    qvtest::Screenshot(dialog_, "firmware-update-sending");
  }
  bool closeTried = false;
  bool closeRefused = false;
  bool abortDisabled = false;

 private:
  FirmwareUpdateDialog& dialog_;
};

class FirmwareUpdateDialogTest : public ::testing::Test {
 protected:
  void StartDrive(std::vector<std::string> options) {
    options.push_back("--pty");
    std::string error;
    ASSERT_TRUE(emulator_.Start(options, &error)) << error;
    ::setenv("QV_SERIAL_PORTS", ("COM" + std::to_string(kComPort) + "=" + emulator_.PtyPath()).c_str(), 1);
  }
  // Checks the file, shows the dialog modally and returns its result.
  // *lockedIn: while the records are sent, the close box is refused and
  // Abort disabled.
  int RunUpdate(const std::string& file, bool* lockedIn = nullptr) {
    uint32_t lines = 0;
    int kind = 0;
    EXPECT_TRUE(FirmwareUpdateDialog::CheckFile(file, &lines, &kind));
    EXPECT_EQ(kind, 1);
    FirmwareUpdateDialog dialog(nullptr, kAddress, file);
    dialog.SetTotalLines(lines);
    dialog.SetImageKind(kind);
    Watcher watcher(dialog);
    const int result = dialog.ShowModal();
    if (lockedIn) *lockedIn = watcher.closeRefused && watcher.abortDisabled;
    return result;
  }
  uint32_t DriveVersion() {
    SPF::Connection connection;
    EXPECT_EQ(connection.SetPortAndConnect(DevicePort(kAddress)), SPF::kOk);
    return connection.GetFirmwareVersion();
  }

  firmwaretest::ScratchFolder folder_;
  QuietServices services_;
  driveemu::EmulatorProcess emulator_;
};

TEST_F(FirmwareUpdateDialogTest, FlashesTheFileAndTheDriveReportsItsNewVersion) {
  const std::string file = MakeFirmwareFile(folder_);
  StartDrive({});
  ASSERT_EQ(DriveVersion(), (1u << 16) | 52);
  bool lockedIn = false;
  EXPECT_EQ(RunUpdate(file, &lockedIn), SerialUpdateEngine::kOk);
  EXPECT_TRUE(lockedIn) << "neither close box nor Abort leave the boot loader half programmed";
  EXPECT_TRUE(services_.errors.empty()) << services_.errors.front();
  EXPECT_EQ(DriveVersion(), (2u << 16) | 7);
}

TEST_F(FirmwareUpdateDialogTest, ADriveThatStopsAnsweringMidUpdateFailsCleanly) {
  const std::string file = MakeFirmwareFile(folder_);
  StartDrive({"--fault-flash-hang-after=20"});
  EXPECT_EQ(RunUpdate(file), SerialUpdateEngine::kCancel);
  // One message: the record that met the silence tells it, the lost link
  // behind it is no second failure.
  ASSERT_EQ(services_.errors.size(), 1u) << services_.errors.back();
  EXPECT_NE(services_.errors.front().Find(wxT("Programming at #00000280 failed.")), wxNOT_FOUND)
      << services_.errors.front();
}

// The drive's answer to the reset comes too late (it restarts into its boot
// loader meanwhile): the update goes on at the boot loader's rate and ends
// with the new version in the drive.
TEST_F(FirmwareUpdateDialogTest, ALostAnswerToTheResetStillFlashesTheDrive) {
  const std::string file = MakeFirmwareFile(folder_);
  // The third request of the update: online and login come first.
  StartDrive({"--fault-late=3:3000"});
  EXPECT_EQ(RunUpdate(file), SerialUpdateEngine::kOk);
  EXPECT_TRUE(services_.errors.empty()) << services_.errors.front();
  EXPECT_EQ(DriveVersion(), (2u << 16) | 7);
}

TEST_F(FirmwareUpdateDialogTest, AFailedFlashRecordIsReportedWithItsAddressAndEndsWith5101) {
  const std::string file = MakeFirmwareFile(folder_);
  StartDrive({"--fault-flash-fail=3"});
  EXPECT_EQ(RunUpdate(file), SerialUpdateEngine::kCancel);
  ASSERT_EQ(services_.errors.size(), 1u);
  // Status 39 is the drive refusing the message.
  EXPECT_EQ(services_.errors.front(), wxT("E239 Programming at #00000040 failed. Message can't be processed!"));
}

// Runs `act` on the dialog from the event loop, every 20 ms until it says done.
class Poller : public wxTimer {
 public:
  explicit Poller(std::function<bool()> act) : act_(std::move(act)) { Start(20); }
  void Notify() override {
    if (act_()) Stop();
  }

 private:
  std::function<bool()> act_;
};

TEST_F(FirmwareUpdateDialogTest, AbortWhileConnectingEndsWith5101AndLeavesTheDriveAsItWas) {
  const std::string file = MakeFirmwareFile(folder_);
  StartDrive({});
  FirmwareUpdateDialog dialog(nullptr, kAddress, file);
  // Pressed before the first connect report, where Abort takes effect.
  wxCommandEvent click(wxEVT_BUTTON, FirmwareUpdateDialog::kAbortButtonId);
  click.SetEventObject(dialog.FindWindow(FirmwareUpdateDialog::kAbortButtonId));
  dialog.ProcessWindowEvent(click);
  EXPECT_EQ(dialog.ShowModal(), SerialUpdateEngine::kCancel);
  EXPECT_TRUE(dialog.GetEngine().IsAborted());
  EXPECT_EQ(DriveVersion(), (1u << 16) | 52) << "no reset was sent: the drive answers at 38400";
}

TEST_F(FirmwareUpdateDialogTest, AFileGoneBeforeTheStartIsReportedAndTheCloseBoxEndsWith5101) {
  const std::string file = MakeFirmwareFile(folder_);
  StartDrive({});
  FirmwareUpdateDialog dialog(nullptr, kAddress, file);
  std::remove(file.c_str());
  Poller close([&] {
    if (services_.errors.empty()) return false;
    dialog.Close();
    return true;
  });
  EXPECT_EQ(dialog.ShowModal(), SerialUpdateEngine::kCancel);
  ASSERT_EQ(services_.errors.size(), 1u);
  EXPECT_NE(services_.errors.front().Find(wxT("E1003")), wxNOT_FOUND) << services_.errors.front();
  EXPECT_EQ(dialog.GetEngine().GetState(), SerialUpdateEngine::kConstructed) << "nothing was started";
}

// Under a window manager, as a user runs it, the dialog rebuilds its status
// text and fits itself to it while shown, at every step. After each of its
// layouts (each size the toolkit gives it while shown, and every 10 ms while
// it is on screen) it has the room its controls need and every control is
// wider than nothing. The steps come fastest on a port with no drive (four
// connects, one after the other, right after the dialog shows), where the
// toolkit's answers to one fit meet the next; a whole update follows.
TEST_F(FirmwareUpdateDialogTest, UnderAWindowManagerEveryStatusLeavesTheDialogWhole) {
  // As the program starts up.
  qvx::SizeDialogsBeforeFirstShow();
  apptest::WindowManager manager;
  ASSERT_TRUE(apptest::WindowManager::Running()) << "openbox did not take the screen";
  const std::string file = MakeFirmwareFile(folder_);
  uint32_t lines = 0;
  int kind = 0;
  ASSERT_TRUE(FirmwareUpdateDialog::CheckFile(file, &lines, &kind));
  // Over a main window, as the program opens it.
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("Inverter"), wxDefaultPosition, wxSize(1000, 700));
  frame->Show();
  std::vector<std::string> faults;
  int sizes = 0, looks = 0;
  const auto run = [&](int expected) {
    FirmwareUpdateDialog dialog(frame, kAddress, file);
    dialog.SetTotalLines(lines);
    dialog.SetImageKind(kind);
    const auto status = [&] {
      auto* text = dynamic_cast<wxStaticText*>(dialog.FindWindow(wxT("staticText")));
      return text != nullptr ? text->GetLabel().utf8_string() : std::string("-");
    };
    dialog.Bind(wxEVT_SIZE, [&](wxSizeEvent& event) {
      event.Skip();
      if (!dialog.IsShown()) return;
      ++sizes;
      const wxSize needed = dialog.GetSizer()->GetMinSize();
      const wxSize client = dialog.GetClientSize();
      if (client.x < needed.x || client.y < needed.y) {
        faults.push_back("at \"" + status() + "\" the toolkit gave " + std::to_string(client.x) + " x " +
                         std::to_string(client.y) + " px, its controls need " + std::to_string(needed.x) + " x " +
                         std::to_string(needed.y));
      }
    });
    Poller look([&] {
      if (!dialog.IsShownOnScreen()) return false;
      ++looks;
      for (wxWindow* child : dialog.GetChildren()) {
        if (child->IsShown() && (child->GetSize().x <= 0 || child->GetSize().y <= 0)) {
          faults.push_back("at \"" + status() + "\" " + child->GetName().utf8_string() + " has " +
                           std::to_string(child->GetSize().x) + " x " + std::to_string(child->GetSize().y) + " px");
        }
      }
      return false;
    });
    look.Start(10);
    EXPECT_EQ(dialog.ShowModal(), expected);
    // The last status stands as the dialog ended.
    EXPECT_GE(dialog.GetClientSize().x, dialog.GetSizer()->GetMinSize().x) << status();
  };
  ::setenv("QV_SERIAL_PORTS", ("COM" + std::to_string(kComPort) + "=" + folder_.File("no-such-port")).c_str(), 1);
  for (int round = 0; round < 20; ++round) run(SerialUpdateEngine::kCancel);
  EXPECT_EQ(services_.errors.size(), 20u);
  services_.errors.clear();
  StartDrive({});
  run(SerialUpdateEngine::kOk);
  frame->Destroy();
  EXPECT_GT(sizes, 0) << "the toolkit never sized the dialog while shown";
  EXPECT_GT(looks, 100);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
  EXPECT_TRUE(services_.errors.empty()) << services_.errors.front();
}

// Pictures (with QV_SCREENSHOT_DIR set) of the update half way through its
// records, in English (0) and in German (1), as the user sees it (the screen
// is read once per process: one a run, --gtest_filter=*Pictures*/N).
class FirmwareUpdatePictures : public FirmwareUpdateDialogTest, public testing::WithParamInterface<int> {};

TEST_P(FirmwareUpdatePictures, OfTheProgress) {
  if (qvtest::ScreenshotFolder().empty()) GTEST_SKIP() << "QV_SCREENSHOT_DIR is not set";
  const std::string language = GetParam() == 1 ? "de" : "en";
  const std::string file = MakeFirmwareFile(folder_);
  StartDrive({});
  qvx::ResText::ClearNonBrandTexts();
  ASSERT_TRUE(qvx::ResText::LoadLanguageFile(
      (language == "de" ? wxT("Deutsch|de_DE|4|") : wxT("English|en_US|3|")) +
          wxString(wxT(QV_SOURCE_ROOT "/resources/zelmorpc.text.csv")),
      nullptr, false));
  uint32_t lines = 0;
  int kind = 0;
  ASSERT_TRUE(FirmwareUpdateDialog::CheckFile(file, &lines, &kind));
  FirmwareUpdateDialog dialog(nullptr, kAddress, file);
  dialog.SetTotalLines(lines);
  dialog.SetImageKind(kind);
  bool shot = false, busy = false;
  Poller picture([&] {
    // A picture lets events run: the poller must not act inside itself.
    auto* gauge = dynamic_cast<wxGauge*>(dialog.FindWindow(wxT("gauge")));
    if (busy || gauge == nullptr || gauge->GetValue() < 40) return false;
    busy = true;
    qvtest::Screenshot(dialog, "firmware-update-progress-" + language);
    return shot = true;
  });
  EXPECT_EQ(dialog.ShowModal(), SerialUpdateEngine::kOk);
  EXPECT_TRUE(shot);
  qvx::ResText::ClearNonBrandTexts();
}
INSTANTIATE_TEST_SUITE_P(EnglishThenGerman, FirmwareUpdatePictures, testing::Range(0, 2));

}  // namespace
