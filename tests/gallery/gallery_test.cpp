// Every window of the program, opened as the program opens it, in English
// and in German: the main window without a document, on the simulated drive,
// on a parameter file and on the drive emulator over TCP with each view of
// its task bar, each task frame, each dialog, the self-commissioning
// wizard's pages (its error page from a measurement that fails), and the
// second family's windows on our drive-support library. Each window is
// checked for controls and texts a user cannot see whole; with
// QV_SCREENSHOT_DIR set each is also saved as a picture (gallery.h).

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/wizard.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/startup/windowfactories.h"
#include "commissioning/selfcommissioning/selfcommissioning.h"
#include "commissioning/selfcommissioning/selfcompages.h"
#include "documents/emulateddrive.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "gallery.h"
#include "languagetest.h"
#include "mainframe/mainframetestsupport.h"
#include "model/parameteridlist.h"
#include "qvx/threads/qvxevents.h"
#include "app/sidebar/taskbarpanel.h"
#include "widgets/windows/messagedialog.h"
#include "widgets/bars/taskbar.h"

namespace {

using app::MainFrame;
using mftest::Pump;
using mftest::PumpUntil;

// Hands the modal dialog on screen to `act` once it has been shown for a
// while (its first drawing done), from the dialog's own event loop.
class Watcher : public wxTimer {
 public:
  explicit Watcher(std::function<void(wxDialog*)> act) : act_(std::move(act)) { Start(50); }
  void Notify() override {
    wxDialog* dialog = gallery::ShownModalDialog();
    if (dialog != seen_) ticks_ = 0;
    seen_ = dialog;
    if (dialog == nullptr || ++ticks_ < 3) return;
    Stop();
    act_(dialog);
  }

 private:
  std::function<void(wxDialog*)> act_;
  wxDialog* seen_ = nullptr;
  int ticks_ = 0;
};

class GalleryTest : public gallery::LanguageTest {
 protected:
  void TearDown() override {
    gallery::LanguageTest::TearDown();
    for (const std::string& fault : faults_) {
      std::cout << "[whole] " << fault << "\n";
      ADD_FAILURE() << fault;
    }
    std::cout << "[whole] " << faults_.size() << " faults in " << taken_ << " windows\n";
  }

  // `tabs`: Tab is pressed through the window (not on a page that moves on
  // by itself while the keys are pressed).
  void Take(wxTopLevelWindow* window, const std::string& name, const std::string& what, bool tabs = true) {
    ASSERT_NE(window, nullptr) << name;
    ++taken_;
    for (std::string& fault : gallery::Take(window, name, what, GetParam())) faults_.push_back(std::move(fault));
    if (tabs && !gallery::Maximised()) {
      for (std::string& fault : gallery::TabThrough(window, name, GetParam())) faults_.push_back(std::move(fault));
    }
  }

  // The main window as a first run opens it, at its first-run size.
  MainFrame* Window() { return StartWindow(); }

  ZelmorDeviceDocument* OpenEmulator(std::vector<std::string> options = {},
                                     doctest::Link link = doctest::Link::kTcp, int baudRate = 1000000) {
    options.push_back("--release=on");
    options.push_back("--selfcom-ms=1500");
    if (!drive_.Start(link, options, baudRate)) return nullptr;
    auto* doc = dynamic_cast<ZelmorDeviceDocument*>(manager_->CreateDocument(drive_.Address(), wxDOC_SILENT));
    if (doc == nullptr) return nullptr;
    EXPECT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60));
    Pump(500);
    return doc;
  }

  // Each group of the main window's task bar opened in turn.
  void EachTaskBarView(MainFrame* frame, const std::string& prefix, const std::string& what) {
    app::TaskBarPanel* panel = frame->GetTaskBarPanel();
    ASSERT_NE(panel, nullptr);
    qvx::TaskBar* bar = panel->GetTaskBar();
    std::vector<std::pair<int, wxString>> groups;
    size_t position = 0;
    for (int id = bar->GetFirstGroupId(position); id != 0; id = bar->GetNextGroupId(position)) {
      groups.emplace_back(id, bar->FindGroup(id)->GetName());
    }
    for (size_t i = 0; i < groups.size(); ++i) {
      bar->SelectGroup(groups[i].first);
      Pump(1200);
      Take(frame, prefix + "-view" + std::to_string(i + 1), what + ", task bar view \"" +
                                                               groups[i].second.utf8_string() + "\"");
    }
  }

  // Opens a modal dialog with `open` and takes it in; `end` ends it (by
  // default Cancel). A progress dialog that ends by itself may be gone
  // before it can be taken (`mayPass`).
  void Modal(const std::string& name, const std::string& what, const std::function<void()>& open,
             const std::function<void(wxDialog*)>& end = nullptr, bool mayPass = false) {
    if (!Wanted(name)) return;
    bool shown = false;
    Watcher watcher([&](wxDialog* dialog) {
      shown = true;
      // A dialog that ends by itself may be gone before Tab went round.
      Take(dialog, name, what, !mayPass);
      if (end) {
        end(dialog);
      } else if (dialog->IsModal()) {
        dialog->EndModal(wxID_CANCEL);
      }
    });
    open();
    Pump(200);
    if (mayPass && !shown) std::cout << "[gallery] " << name << " ended before it could be taken\n";
    EXPECT_TRUE(shown || mayPass) << name << " did not open" << (messages.empty() ? "" : ": ")
                       << (messages.empty() ? wxString() : messages.back());
  }

  // QV_GALLERY_ONLY=name,name... takes only the dialogs named (to look at
  // one of them over and over).
  static bool Wanted(const std::string& name) {
    const char* only = std::getenv("QV_GALLERY_ONLY");
    return only == nullptr || ("," + std::string(only) + ",").find("," + name + ",") != std::string::npos;
  }

  void Menu(MainFrame* frame, int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(frame);
    frame->ProcessWindowEvent(command);
  }

  void CommandText(MainFrame* frame, const wxString& text) {
    qvxCommandEvent command(text);
    frame->ProcessWindowEvent(command);
  }

  doctest::Drive drive_;
  std::vector<std::string> faults_;
  int taken_ = 0;
};

TEST_P(GalleryTest, TheMainWindow) {
  MainFrame* frame = Window();
  Pump(500);
  Take(frame, "main-empty", "main window without a document (start page)");
  wxDocument* simulator = manager_->CreateDocument(wxT("simulator.spf:"), wxDOC_SILENT);
  ASSERT_NE(simulator, nullptr);
  Pump(2500);
  Take(frame, "main-simulator", "main window on the simulated drive");
  EachTaskBarView(frame, "main-simulator", "main window on the simulated drive");
  // What the simulated drive holds, saved to a parameter file and opened
  // with no drive at hand.
  const wxString file = Folder() + wxT("/gallery.zel");
  ASSERT_TRUE(simulator->OnSaveDocument(file));
  simulator->Modify(false);
  CloseEverything();

  frame = Window();
  ASSERT_NE(manager_->CreateDocument(file, wxDOC_SILENT), nullptr);
  Pump(1500);
  Take(frame, "main-file", "main window on a parameter file");
  EachTaskBarView(frame, "main-file", "main window on a parameter file");
  CloseEverything();

  frame = Window();
  ASSERT_NE(OpenEmulator(), nullptr);
  Take(frame, "main-emulator", "main window on the drive emulator over TCP");
  EachTaskBarView(frame, "main-emulator", "main window on the drive emulator");
}

// The task frames of the main window's View menu, one after the other.
TEST_P(GalleryTest, TheTaskFrames) {
  MainFrame* frame = Window();
  ASSERT_NE(OpenEmulator(), nullptr);
  const struct {
    int id;
    const char* name;
    const char* what;
  } views[] = {
      {MainFrame::kIdParameter, "frame-parameters", "parameter frame"},
      {MainFrame::kIdParameterAdmin, "frame-parameter-administration", "parameter administration frame"},
      {MainFrame::kIdMmiAdmin, "frame-mmi-administration", "operator-panel administration frame"},
      {MainFrame::kIdActualValues, "frame-actual-values", "actual values frame"},
      {MainFrame::kIdDeviceInfo, "frame-device-information", "device information frame"},
      {MainFrame::kIdErrorState, "frame-error-state", "error state frame"},
      {MainFrame::kIdControl, "frame-control", "control frame"},
      {MainFrame::kIdOscilloscope, "frame-oscilloscope", "PC oscilloscope frame"},
      {MainFrame::kIdInternalScope, "frame-device-oscilloscope", "device oscilloscope frame"},
      {MainFrame::kIdDeveloper, "frame-developer", "developer frame"},
      {MainFrame::kIdUtilization, "frame-utilization", "device utilization frame"},
      {MainFrame::kIdMultiPump, "frame-multipump", "multi-pump frame"},
  };
  for (const auto& view : views) {
    const std::vector<wxWindow*> before = gallery::ShownWindows();
    // No frame is laid out in less room than it needs as it first shows
    // (the toolkit complains when it is).
    const size_t complaintsBefore = gallery::ToolkitComplaints().size();
    Menu(frame, view.id);
    Pump(1500);
    EXPECT_EQ(gallery::ToolkitComplaints().substr(complaintsBefore), "") << view.name;
    const std::vector<wxTopLevelWindow*> opened = gallery::NewWindows(before);
    EXPECT_EQ(opened.size(), 1u) << view.name;
    for (wxTopLevelWindow* window : opened) {
      Take(window, view.name, view.what);
      window->Close(true);
    }
    Pump(300);
  }
}

// A small S-record file of the drive's firmware image kind 1.
std::string FirmwareFile(const wxString& folder) {
  const std::string path = (folder + wxT("/gallery.s19")).utf8_string();
  std::ofstream out(path);
  const auto line = [&](const std::string& type, std::vector<int> bytes) {
    int sum = 0;
    std::string text = type;
    char hex[3];
    for (int b : bytes) {
      sum += b;
      std::snprintf(hex, sizeof hex, "%02X", b & 0xFF);
      text += hex;
    }
    std::snprintf(hex, sizeof hex, "%02X", (~sum) & 0xFF);
    out << text << hex << "\n";
  };
  line("S0", {0x05, 0x00, 0x00, 0x46, 0x57});
  for (int address = 0; address < 0x200; address += 16) {
    std::vector<int> record = {19, address >> 8, address & 0xFF};
    for (int i = 0; i < 16; ++i) record.push_back((address + i) & 0xFF);
    line("S1", record);
  }
  line("S9", {0x03, 0x00, 0x00});
  return path;
}

// The dialogs of the menus, the tool bar and the pages' command texts.
TEST_P(GalleryTest, TheDialogs) {
  // Under a window manager no dialog is laid out in less room than it
  // needs before its first showing (the toolkit complains when it is).
  const size_t complaintsBefore = gallery::ToolkitComplaints().size();
  MainFrame* frame = Window();
  ZelmorDeviceDocument* doc = OpenEmulator();
  ASSERT_NE(doc, nullptr);
  Modal("dialog-connect", "connection dialog (Device > Connect)", [&] { Menu(frame, MainFrame::kIdConnect); });
  Modal("dialog-access-level", "access level dialog", [&] { Menu(frame, MainFrame::kIdAccessLevel); });
  Modal("dialog-about", "about box", [&] { Menu(frame, wxID_ABOUT); });
  Modal("dialog-amortisation", "amortisation calculator", [&] { Menu(frame, MainFrame::kIdAmortisation); });
  Modal("dialog-profinet-name", "PROFINET name dialog", [&] { Menu(frame, MainFrame::kIdProfinetName); });
  Modal("dialog-bluetooth-name", "Bluetooth name dialog", [&] { Menu(frame, MainFrame::kIdBluetoothName); });
  Modal("dialog-bluetooth-pin", "Bluetooth PIN dialog", [&] { Menu(frame, MainFrame::kIdBluetoothPin); });
  Modal("dialog-delete-error-history", "delete error history dialog",
        [&] { Menu(frame, MainFrame::kIdDeleteErrorHistory); });
  Modal("dialog-ethernetip-reset", "EtherNet/IP parameter reset dialog",
        [&] { Menu(frame, MainFrame::kIdResetEthernetIp); });
  Modal("dialog-tftp-update", "firmware update over Ethernet", [&] { Menu(frame, MainFrame::kIdTftpUpdate); });
  const std::string firmware = FirmwareFile(Folder());
  Modal("dialog-firmware-update", "firmware update over the serial line", [&] {
    const auto& factories = app::GetWindowFactories();
    uint32_t lines = 0;
    int kind = 0;
    wxString problem;
    ASSERT_TRUE(factories.firmwareFileCheck(wxString::FromUTF8(firmware), &lines, &kind, &problem)) << problem;
    wxDialog* dialog = factories.firmwareUpdateDialog(frame, wxT("serial.spf:COM9"), wxString::FromUTF8(firmware),
                                                      lines, kind);
    dialog->ShowModal();
    dialog->Destroy();
  });
  Modal("dialog-control-warning", "warning before manual control",
        [&] { app::GetWindowFactories().controlWarningDialog(frame); });
  Modal("dialog-parameter", "parameter dialog of a page's command text", [&] { CommandText(frame, wxT("parameter(1)")); });
  Modal("dialog-schematic", "page dialog of a page's command text",
        [&] { CommandText(frame, wxT("schematic(standard.xml)")); });
  qvx::ParameterIdList ids;
  for (uint32_t index = 1; index <= 12; ++index) ids.Add(0x20000u | index);
  Modal("dialog-different-values", "question before saving differing data sets", [&] {
    app::GetWindowFactories().differentValuesDialog(frame, *doc, ids);
  });
  wxArrayString details;
  details.Add(wxT("E216 Parameter 1.001: value out of range"));
  details.Add(wxT("E219 Parameter 1.002: no answer"));
  Modal("dialog-message-details", "error box with details", [&] {
    qvx::MessageDialog box(frame, wxT("E102 The drive does not answer."), wxT("Inverter"), 0x20400);
    box.SetDetails(&details);
    box.ShowModal();
  });
  EXPECT_EQ(gallery::ToolkitComplaints().substr(complaintsBefore), "");
}

// The dialogs of transfers that end by themselves, over a serial line at
// 38400 baud, where each takes some seconds: long enough to be taken whole
// (over TCP they may end before their picture). The read of all
// parameters after the connect, the write of every value (the question
// before it answered Yes), the read of the operator-panel data.
TEST_P(GalleryTest, TheTransferDialogs) {
  MainFrame* frame = StartWindow();
  bool reading = false;
  Watcher read([&](wxDialog* dialog) {
    reading = true;
    if (Wanted("dialog-read-all")) Take(dialog, "dialog-read-all", "reading all parameters after the connect", false);
  });
  ZelmorDeviceDocument* doc = OpenEmulator({}, doctest::Link::kPty, 38400);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(reading);
  const qvx::MessageHandler previous = qvx::SetMessageHandler([this](const qvx::MessageRequest& request) {
    messages.push_back(request.message);
    return static_cast<int>(wxID_YES);
  });
  Modal("dialog-write", "writing the parameters (Device > Write)", [&] { Menu(frame, MainFrame::kIdWriteValues); },
        [](wxDialog*) {}, true);
  qvx::SetMessageHandler(previous);
  PumpUntil([&] { return gallery::ShownModalDialog() == nullptr; }, 120);
  Modal("dialog-read-mmi-data", "reading the operator-panel data",
        [&] { app::RunDocumentRun(app::DocumentRunKind::kReadMmiData, frame, doc); }, nullptr, true);
  PumpUntil([&] { return gallery::ShownModalDialog() == nullptr; }, 120);
}

// The self-commissioning wizard page by page, Next wherever it is enabled,
// to a finished identification; then a measurement that fails, for the
// error page (the pages both runs show are pictured once, in the first).
TEST_P(GalleryTest, TheSelfCommissioningWizard) {
  std::set<int> taken;
  for (const bool fails : {false, true}) {
    MainFrame* frame = Window();
    ZelmorDeviceDocument* doc = OpenEmulator(fails ? std::vector<std::string>{"--selfcom-fault=40"}
                                                   : std::vector<std::string>{});
    ASSERT_NE(doc, nullptr);
    int ticks = 0;
    SelfComPageId last = SelfComPageId::kIntro;
    int onPage = 0;
    wxTimer user;
    bool busy = false;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      // Taking a page in runs the event loop, and with it this timer.
      if (busy) return;
      const struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
      } guard(busy);
      wxDialog* dialog = gallery::ShownModalDialog();
      auto* wizard = dynamic_cast<SelfCommissioning*>(dialog);
      if (wizard == nullptr) return;
      SelfComPageBase* page = wizard->GetShownPage();
      if (page == nullptr) return;
      const SelfComPageId id = page->GetPageId();
      onPage = id == last ? onPage + 1 : 0;
      last = id;
      if (onPage < 4) return;
      if (taken.insert(static_cast<int>(id)).second) {
        const bool waits = id == SelfComPageId::kIntro || id == SelfComPageId::kConfig || id == SelfComPageId::kDone ||
                           id == SelfComPageId::kError;
        Take(wizard, "wizard-page" + std::to_string(static_cast<int>(id)),
             "self-commissioning wizard, page " + std::to_string(static_cast<int>(id)), waits);
        // Taking the picture runs the event loop, and the wizard may have
        // moved on meanwhile (the drive finishes its reset by itself): the
        // next tick looks at the page it shows now, or Next would finish a
        // Done page never taken.
        if (wizard->GetShownPage() != page) return;
      }
      if (++ticks > 600 || id == SelfComPageId::kDone || id == SelfComPageId::kError) {
        wizard->EndModal(wxID_CANCEL);
        return;
      }
      auto* next = dynamic_cast<wxButton*>(wizard->FindWindow(wxID_FORWARD));
      if (next == nullptr || !next->IsEnabled() || !next->IsShown()) return;
      wxCommandEvent press(wxEVT_BUTTON, wxID_FORWARD);
      press.SetEventObject(next);
      next->ProcessWindowEvent(press);
      onPage = 0;
    });
    user.Start(100);
    Menu(frame, MainFrame::kIdCommissioning);
    user.Stop();
    EXPECT_TRUE(taken.count(static_cast<int>(fails ? SelfComPageId::kError : SelfComPageId::kDone)) == 1)
        << "the last page shown is " << static_cast<int>(last) << "; "
        << (messages.empty() ? wxString() : messages.back());
    CloseEverything();
  }
}

// A drive of the second family through our drive-support library.
TEST_P(GalleryTest, TheSecondFamily) {
  MainFrame* frame = Window();
  wxDocument* doc = manager_->CreateDocument(wxT("serial.drivesupport:COM5[1]"), wxDOC_SILENT);
  ASSERT_NE(doc, nullptr) << (messages.empty() ? wxString() : messages.back());
  auto* drive = dynamic_cast<InverterDocument*>(doc);
  ASSERT_NE(drive, nullptr);
  PumpUntil([&] { return drive->GetState() == InverterDocument::kStateComplete; }, 60);
  Pump(800);
  Take(frame, "second-main", "main window on a second-family drive");
  EachTaskBarView(frame, "second-main", "main window on a second-family drive");
  for (const auto& view : {std::make_pair(MainFrame::kIdParameter, "second-frame-parameters"),
                           std::make_pair(MainFrame::kIdErrorState, "second-frame-error-state"),
                           std::make_pair(MainFrame::kIdActualValues, "second-frame-actual-values")}) {
    const std::vector<wxWindow*> before = gallery::ShownWindows();
    Menu(frame, view.first);
    Pump(1500);
    for (wxTopLevelWindow* window : gallery::NewWindows(before)) {
      Take(window, view.second, std::string("second family: ") + window->GetTitle().utf8_string());
      window->Close(true);
    }
    Pump(300);
  }
  Modal("second-dialog-commissioning", "second family: self-commissioning wizard",
        [&] { Menu(frame, MainFrame::kIdCommissioning); });
}

INSTANTIATE_TEST_SUITE_P(Languages, GalleryTest, testing::Values("en_US", "de_DE"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(0, 2);
                         });

}  // namespace
