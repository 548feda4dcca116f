// The device and administration commands of the main window against the
// simulated drive: the device-setting dialogs with their titles, the
// factory-settings questions and the write of the drive's factory file, the
// manuals opened as file addresses, the amortisation calculator.

#include <wx/dialog.h>
#include <wx/filename.h>

#include <vector>

#include "app/startup/launcher.h"
#include "app/startup/windowfactories.h"
#include "documents/inverterdocument.h"
#include "link/simulator/zelmorsimulator.h"
#include "mainframetestsupport.h"
#include "model/parameteridlist.h"

namespace {

using app::MainFrame;
using mftest::Pump;
using mftest::PumpUntil;

// Each test puts recording functions into the window factories, sends menu ids through Command and
// compares what was recorded. The factories are process-wide, so they are reset both before and
// after a test; otherwise a function holding references to one test's locals would stay installed
// for the next.
class DeviceCommandsTest : public mftest::MainFrameTest {
 protected:
  DeviceCommandsTest() {
    ZelmorSimulator::Get();
    app::ResetWindowFactories();
  }
  ~DeviceCommandsTest() override {
    app::ResetWindowFactories();
    qvx::SetMessageHandler(previous_);
  }

  // Starts the window, opens the address and pumps events until the document is complete. The
  // checks here are EXPECT because ASSERT needs a function returning void. The frame therefore
  // comes back after a failure too, and a caller that needs the document has to check it.
  MainFrame* OpenDocument(const wxString& address) {
    MainFrame* frame = StartWindow();
    auto* doc = dynamic_cast<InverterDocument*>(manager_->CreateDocument(address, wxDOC_SILENT));
    EXPECT_NE(doc, nullptr);
    if (doc == nullptr) return frame;
    EXPECT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60));
    Pump(200);
    return frame;
  }

  // Every box is recorded with its buttons and answered with `answer`.
  void AnswerWith(int answer) {
    previous_ = qvx::SetMessageHandler([this, answer](const qvx::MessageRequest& request) {
      std::vector<int> ids;
      // A button entry with id 0 is left out, so the expected lists name only the buttons with a
      // real id, in the order of the request.
      for (const auto& button : request.buttons) {
        if (button.id != 0) ids.push_back(button.id);
      }
      boxes.push_back({request.message, request.caption, ids});
      return answer;
    });
  }

  // The event is processed before this returns, so a test can compare its records on the next line
  // without pumping.
  static void Command(MainFrame* frame, int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    frame->ProcessWindowEvent(command);
  }

  struct Box {
    wxString message;
    wxString caption;
    std::vector<int> buttons;
  };
  // Grows by one entry for each message box; a test that runs a second command clears it first to
  // count from zero again.
  std::vector<Box> boxes;

 private:
  qvx::MessageHandler previous_;
};

TEST_F(DeviceCommandsTest, EachDeviceSettingDialogGetsItsTitleAndTheDocument) {
  std::vector<wxString> shown;
  InverterDocument* seen = nullptr;
  // Every dialog kind gets a recorder, so a command that asks for the wrong kind shows up as a
  // wrong index instead of opening a real dialog. The index is captured by value because the loop
  // variable is gone when the command runs; the null result leaves no dialog to show.
  for (size_t i = 0; i < static_cast<size_t>(app::DocumentDialogKind::kCount); ++i) {
    app::GetWindowFactories().documentDialogs[i] = [&, i](InverterDocument* document, wxWindow*,
                                                          const wxString& title, const wxString& name) -> wxDialog* {
      seen = document;
      shown.push_back(wxString::Format(wxT("%zu %s %s"), i, title, name));
      return nullptr;
    };
  }
  MainFrame* frame = OpenDocument(wxT("simulator.spf:"));
  for (int id : {MainFrame::kIdProfinetName, MainFrame::kIdBluetoothName, MainFrame::kIdBluetoothPin,
                 MainFrame::kIdDeleteErrorHistory, MainFrame::kIdResetEthernetIp, MainFrame::kIdTftpUpdate}) {
    Command(frame, id);
  }
  const wxString app = qvx::GetAppDisplayName();
  using K = app::DocumentDialogKind;
  // Builds the line the recorder writes: index, title, then the dialog's name. With the display
  // name App, kind 0 and the title PROFINET Name give "0 PROFINET Name : App frame". The index
  // comes from the enum, so reordering the kinds does not break the test.
  auto row = [&](K kind, const char* title) {
    return wxString::Format(wxT("%zu %s : %s frame"), static_cast<size_t>(kind), title, app);
  };
  // Comparing whole vectors also fixes the order and the number of the calls: one dialog for each
  // command sent above.
  EXPECT_EQ(shown, (std::vector<wxString>{row(K::kProfinetName, "PROFINET Name"),
                                          row(K::kBluetoothName, "Bluetooth Name"),
                                          row(K::kBluetoothPin, "Bluetooth PIN"),
                                          row(K::kDeleteErrorHistory, "Delete error history"),
                                          row(K::kEthernetipParameterReset, "Reset EtherNet/IP parameter"),
                                          row(K::kTftpFirmwareUpdate, "Firmware update via TFTP")}));
  // Each call overwrites seen, so this checks the document handed to the last command, the TFTP
  // update.
  EXPECT_EQ(seen, frame->GetDocument());
}

TEST_F(DeviceCommandsTest, FactorySettingsAskFirstAndWriteTheFactoryFilesWritableParameters) {
  std::vector<qvx::ParameterIdList> writes;
  // Takes the place of the parameter write: it keeps the id list, checks the address and reports
  // OK, so nothing is sent to the drive.
  app::GetWindowFactories().writeParameters = [&](wxWindow*, InverterDocument*, InverterParameterObjectVector&,
                                                  const qvx::ParameterIdList& ids, int, int, qvx::ParameterIdList*,
                                                  int, const wxString& address) {
    writes.push_back(ids);
    EXPECT_EQ(address, "simulator.spf:");
    return static_cast<int>(wxID_OK);
  };
  MainFrame* frame = OpenDocument(wxT("simulator.spf:"));
  InverterDocument* doc = frame->GetDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_FALSE(doc->GetFactorySettingsFile().empty());
  const wxString question = wxT("You really want the device to factory settings? \nAll settings will be deleted!");

  // Not modified: the two-button question; Abort writes nothing.
  doc->Modify(false);
  AnswerWith(wxID_ABORT);
  Command(frame, MainFrame::kIdFactorySettings);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, question);
  EXPECT_EQ(boxes[0].caption, wxT("Factory Settings : ") + qvx::GetAppDisplayName());
  EXPECT_EQ(boxes[0].buttons, (std::vector<int>{wxID_OK, wxID_ABORT}));
  EXPECT_TRUE(writes.empty());

  // Modified: the three-button question; the reset writes at once.
  boxes.clear();
  doc->Modify(true);
  AnswerWith(wxID_OK);
  Command(frame, MainFrame::kIdFactorySettings);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, question + wxT("\n\nIt is recommended to save the settings first!"));
  EXPECT_EQ(boxes[0].buttons, (std::vector<int>{wxID_SAVE, wxID_OK, wxID_ABORT}));
  ASSERT_EQ(writes.size(), 1u);
  // Checked first, because the loop below would pass without testing anything on an empty list.
  EXPECT_FALSE(writes[0].IsEmpty());
  // The upper 16 bits of each id must be 2: 0x0002000A shifted right by 16 gives 2 and passes,
  // 0x0003000A gives 3 and fails.
  for (uint32_t id : writes[0]) EXPECT_EQ(id >> 16, 2u) << std::hex << id;
}

TEST_F(DeviceCommandsTest, AManualOpensAsAFileAddressAndTheCalculatorAsADialog) {
  const wxString program = Folder() + wxT("/program");
  ASSERT_TRUE(wxFileName::Mkdir(program + wxT("/manuals"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
  // The temporary file object closes at the end of this statement, so the manual is complete on
  // disk before the window starts.
  wxFile(program + wxT("/manuals/guide.pdf"), wxFile::write).Write(wxT("%PDF"));
  app::SetProgramFolder(program);
  std::vector<wxString> opened;
  const app::UrlLauncher before = app::SetUrlLauncher([&](const wxString& url) {
    opened.push_back(url);
    return true;
  });
  int calculators = 0;
  // Unlike the device-setting dialogs, the calculator is asked for with an empty title.
  app::GetWindowFactories().amortisationDialog = [&](wxWindow*, const wxString& title,
                                                     const wxString& name) -> wxDialog* {
    ++calculators;
    EXPECT_TRUE(title.empty());
    EXPECT_EQ(name, "frame");
    return nullptr;
  };
  MainFrame* frame = StartWindow();
  ASSERT_EQ(frame->GetManualFiles().size(), 1u);
  // A manual's command id is kIdFirstManual plus its index in the list. With one manual, index 0
  // opens guide.pdf and index 1 has no entry; the single address in opened shows that the second
  // command launched nothing.
  Command(frame, MainFrame::kIdFirstManual);
  Command(frame, MainFrame::kIdFirstManual + 1);  // no such manual
  Command(frame, MainFrame::kIdAmortisation);
  app::SetUrlLauncher(before);
  app::SetProgramFolder(wxString());
  EXPECT_EQ(opened, std::vector<wxString>{wxT("file://") + program + wxT("/manuals/guide.pdf")});
  EXPECT_EQ(calculators, 1);
}

}  // namespace
