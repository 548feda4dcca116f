// The main window's transfer commands against the drive emulator over TCP,
// with the parameter views' real dialogs: Read everything, Write values
// (the drive keeps them: a reconnect reads them back), the disconnect
// toggle from menu and tool bar, auto write, and a parameter file written
// to a drive chosen in the connection dialog, which makes the file the
// drive's document.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/filename.h>

#include "app/dialogs/filechoice.h"
#include "app/dialogs/selectcomportdialog.h"
#include "app/startup/windowfactories.h"
#include "documents/emulateddrive.h"
#include "documents/inverterdocument.h"
#include "documents/zelmor/zelmordocument.h"
#include "link/threads/zelmorrequests.h"
#include "emulatorwritelog.h"
#include "mainframetestsupport.h"
#include "model/inverterparametervector.h"
#include "model/parameteridlist.h"
#include "parameters/parameterswindows.h"
#include "qvx/config/qvxwindowconfig.h"
#include "linktypes/spfparameterids.h"
#include "model/parameterkeys.h"
#include "support/dialogdriver.h"
#include "widgets/bars/statusbar.h"

namespace {

using app::MainFrame;
using app::SelectComPortDialog;
using mftest::MainFrames;
using mftest::Pump;
using mftest::Screenshot;
using mftest::PumpUntil;
namespace pkey = qvx::pkey;

class TransfersTest : public mftest::MainFrameTest {
 protected:
  TransfersTest() {
    app::ResetWindowFactories();
    RegisterParametersWindows(app::GetWindowFactories());
    // Every read-everything run is counted with its end code.
    auto& read = app::GetWindowFactories().documentRuns[static_cast<size_t>(app::DocumentRunKind::kReadAll)];
    read = [this, real = read](wxWindow* parent, InverterDocument* document) {
      const int result = real(parent, document);
      reads.push_back(result);
      return result;
    };
  }
  ~TransfersTest() override { app::ResetWindowFactories(); }

  // The drive's document, data complete, in the first main window.
  InverterDocument* Connect(const wxString& address) {
    StartWindow();
    auto* doc = dynamic_cast<InverterDocument*>(manager_->CreateDocument(address, wxDOC_SILENT));
    EXPECT_NE(doc, nullptr);
    if (doc == nullptr) return nullptr;
    EXPECT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 90))
        << doc->GetState();
    Pump(200);
    return doc;
  }

  // A group-2 number the application's level 2 may write, with room
  // between its limits, and a value it does not hold.
  static uint32_t PickWritable(InverterDocument* doc, double* newValue) {
    InverterParameterObjectVector& v = *doc->GetParameterVector();
    for (size_t i = 0; i < v.GetObjectCount(); ++i) {
      const uint32_t id = v.GetIdAt(i);
      if ((id >> 16) != 2 || SPF::IsRecordTextParameter(id) || v.GetLong(id, pkey::kPwlWr, 10) > 2) continue;
      if (v.GetString(id, pkey::kUnit, wxString()) == wxT("ipv4")) continue;
      const double lo = v.GetDouble(id, pkey::kLimitLo, NAN);
      const double hi = v.GetDouble(id, pkey::kLimitHi, NAN);
      const double value = v.GetDouble(id, pkey::kValue, NAN);
      if (!(hi - lo >= 4) || !std::isfinite(value)) continue;
      *newValue = std::round(value == lo + 2 ? lo + 3 : lo + 2);
      return id;
    }
    return 0;
  }

  static double Value(InverterDocument* doc, uint32_t id) {
    return doc->GetParameterVector()->GetDouble(id, pkey::kValue, NAN);
  }

  static void Command(MainFrame* frame, int id, int checked = -1) {
    wxCommandEvent command(wxEVT_MENU, id);
    if (checked >= 0) command.SetInt(checked);
    frame->ProcessWindowEvent(command);
  }

  // Runs `command` while the connection dialog it opens is answered with
  // TCP to 127.0.0.1 and OK; the number of dialogs seen.
  static int ChooseTcpDriveDuring(const std::function<void()>& command) {
    qvtest::DialogDriver driver([&](wxDialog* d) {
      auto* dialog = dynamic_cast<SelectComPortDialog*>(d);
      ASSERT_NE(dialog, nullptr);
      Pump(200);
      dialog->GetInterfaceChoice()->SetSelection(1);
      wxCommandEvent chosen(wxEVT_CHOICE, SelectComPortDialog::kIdInterface);
      chosen.SetEventObject(dialog->GetInterfaceChoice());
      chosen.SetInt(1);
      dialog->GetInterfaceChoice()->ProcessWindowEvent(chosen);
      dialog->GetIpText()->ChangeValue(wxString());
      dialog->GetIpText()->SetValue(wxT("127.0.0.1"));
      Pump(100);
      EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      ok.SetEventObject(dialog->GetOkButton());
      dialog->GetOkButton()->ProcessWindowEvent(ok);
      if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    command();
    return driver.seen;
  }

  // A device file of one writable parameter, saved from the drive with a
  // new value; the value in *after.
  wxString SaveOneParameterFile(const wxString& address, uint32_t* id, double* after) {
    const wxString file = Folder() + wxT("/drive.zel");
    InverterDocument* doc = Connect(address);
    if (doc == nullptr) return wxString();
    *id = PickWritable(doc, after);
    EXPECT_NE(*id, 0u);
    EXPECT_EQ(doc->SetParameterValue(*id, pkey::kValue, qv::TypedValue(*after), false, nullptr, -1), 0);
    qvx::ParameterIdList only;
    only.Add(*id);
    doc->ReplaceParameters(only);
    EXPECT_TRUE(doc->OnSaveDocument(file));
    doc->Modify(false);
    manager_->CloseDocuments(true);
    Pump(200);
    return file;
  }

  // That file opened in a main window of its own; messages cleared.
  struct OpenedFile {
    InverterDocument* file = nullptr;
    MainFrame* frame = nullptr;
    uint32_t id = 0;
    double after = NAN;
  };
  OpenedFile OpenOneParameterFile(const wxString& address) {
    OpenedFile opened;
    const wxString path = SaveOneParameterFile(address, &opened.id, &opened.after);
    if (path.empty()) return opened;
    opened.file = dynamic_cast<InverterDocument*>(manager_->CreateDocument(path, wxDOC_SILENT));
    if (opened.file == nullptr || opened.file->IsDevice()) return OpenedFile();
    opened.frame = WindowOf(opened.file);
    Pump(200);
    messages.clear();
    return opened;
  }

  std::vector<int> reads;
};

TEST_F(TransfersTest, ReadWriteDisconnectAndReconnectAgainstTheEmulator) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  app::AccessLevels::Set(3);  // the disconnect item's level
  InverterDocument* doc = Connect(drive.Address());
  ASSERT_NE(doc, nullptr);
  MainFrame* frame = WindowOf(doc);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(reads, std::vector<int>{wxID_OK}) << "the connect read everything once";

  Command(frame, MainFrame::kIdReadAll);
  Pump(200);
  EXPECT_EQ(reads, (std::vector<int>{wxID_OK, wxID_OK}));
  EXPECT_EQ(doc->GetState(), InverterDocument::kStateComplete);

  double after = NAN;
  const uint32_t id = PickWritable(doc, &after);
  ASSERT_NE(id, 0u);
  ASSERT_EQ(doc->SetParameterValue(id, pkey::kValue, qv::TypedValue(after), false, nullptr, -1), 0);
  ASSERT_TRUE(doc->GetParameterVector()->HasModifiedObjectsOfGroup(2));
  Command(frame, MainFrame::kIdWriteValues);
  Pump(300);

  // Disconnect from the menu: the tool follows and offers the reconnect.
  wxToolBar* tools = frame->GetToolBar();
  ASSERT_NE(tools, nullptr);
  frame->GetMenuBar()->Check(MainFrame::kIdDisconnectItem, true);
  Command(frame, MainFrame::kIdDisconnectItem, 1);
  EXPECT_FALSE(doc->IsDeviceConnected());
  EXPECT_TRUE(tools->GetToolState(MainFrame::kIdDisconnectTool));
  EXPECT_EQ(tools->GetToolShortHelp(MainFrame::kIdDisconnectTool), "Reconnect to device");

  // Forget the value here; the reconnect (from the tool) reads the drive's.
  // Auto write off: it would write the forgotten value on the reconnect.
  ASSERT_NE(frame->GetAutoWriteCheckBox(), nullptr);
  frame->GetAutoWriteCheckBox()->SetValue(false);
  wxCommandEvent box(wxEVT_CHECKBOX, MainFrame::kIdAutoWriteCheck);
  box.SetInt(0);
  frame->ProcessWindowEvent(box);
  ASSERT_FALSE(doc->GetAutoWrite());
  const double before = after - 1;
  ASSERT_EQ(doc->SetParameterValue(id, pkey::kValue, qv::TypedValue(before), false, nullptr, -1), 0);
  tools->ToggleTool(MainFrame::kIdDisconnectTool, false);
  Command(frame, MainFrame::kIdDisconnectTool, 0);
  EXPECT_FALSE(frame->GetMenuBar()->IsChecked(MainFrame::kIdDisconnectItem));
  EXPECT_EQ(tools->GetToolShortHelp(MainFrame::kIdDisconnectTool), "Disconnect from device");
  ASSERT_TRUE(PumpUntil([&] { return doc->IsDeviceConnected(); }, 30));
  EXPECT_EQ(Value(doc, id), before) << "a reconnect reads nothing by itself";
  Command(frame, MainFrame::kIdReadAll);
  EXPECT_EQ(reads.back(), wxID_OK);
  // The values reach the document as queued replies.
  EXPECT_TRUE(PumpUntil([&] { return Value(doc, id) == after; }, 30)) << std::hex << id << " " << Value(doc, id);
  EXPECT_TRUE(messages.empty()) << messages.front();
  Screenshot("transfers-reconnected");
}

// The simulated drive answers no parameter record: Read everything says so
// in one message and keeps the link; a read that fails on the way (the
// grid's refresh of one value) keeps it too, and Write values then writes
// and confirms the changed value without a further box.
TEST_F(TransfersTest, OnTheSimulatedDriveReadAndWriteEndWithOneMessage) {
  InverterDocument* doc = Connect(wxT("simulator.spf:"));
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->IsSimulator());
  MainFrame* frame = WindowOf(doc);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return doc->IsDeviceConnected(); }, 30));
  messages.clear();
  reads.clear();

  Command(frame, MainFrame::kIdReadAll);
  Pump(200);
  EXPECT_EQ(reads, std::vector<int>{wxID_CANCEL});
  ASSERT_EQ(messages.size(), 1u) << "one message, not one for each parameter";
  EXPECT_TRUE(messages[0].Contains(wxT("simulated drive"))) << messages[0];
  EXPECT_TRUE(doc->IsDeviceConnected());

  double after = NAN;
  const uint32_t id = PickWritable(doc, &after);
  ASSERT_NE(id, 0u);
  // One value read on its own fails (no record to answer with); the drive
  // state read behind it shows the thread has passed it.
  const double stamp = doc->GetParameterVector()->GetDouble(InverterDocument::kIdDriveState, pkey::kTimestamp, 0);
  ASSERT_TRUE(InverterRequestValue(doc->GetCommThread(), id));
  doc->RequestParameter(InverterDocument::kIdDriveState);
  ASSERT_TRUE(PumpUntil(
      [&] { return doc->GetParameterVector()->GetDouble(InverterDocument::kIdDriveState, pkey::kTimestamp, 0) != stamp; },
      30));
  Pump(300);
  EXPECT_TRUE(doc->IsDeviceConnected());
  // The drive stays the one connected and identified (a lost link would show
  // it disconnected in the status bar until a new connect checked it).
  auto* drive = dynamic_cast<ZelmorDocument*>(doc);
  ASSERT_NE(drive, nullptr);
  EXPECT_TRUE(drive->IsDeviceIdentified());
  ASSERT_NE(frame->GetMainStatusBar(), nullptr);
  EXPECT_NE(frame->GetMainStatusBar()->GetConnectionState(), qvx::StatusBar::kDisconnected);

  ASSERT_EQ(doc->SetParameterValue(id, pkey::kValue, qv::TypedValue(after), false, nullptr, -1), 0);
  ASSERT_TRUE(doc->IsParameterPropertyModified(id, pkey::kValue));
  Command(frame, MainFrame::kIdWriteValues);
  EXPECT_TRUE(PumpUntil([&] { return !doc->IsParameterPropertyModified(id, pkey::kValue); }, 30))
      << "the write was confirmed";
  EXPECT_EQ(Value(doc, id), after);
  EXPECT_EQ(messages.size(), 1u) << messages.back();
  EXPECT_TRUE(doc->IsDeviceConnected());
}

TEST_F(TransfersTest, AutoWriteSwitchedOnWritesTheModifiedValuesAtOnce) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  InverterDocument* doc = Connect(drive.Address());
  ASSERT_NE(doc, nullptr);
  MainFrame* frame = WindowOf(doc);
  double after = NAN;
  const uint32_t id = PickWritable(doc, &after);
  ASSERT_NE(id, 0u);
  ASSERT_EQ(doc->SetParameterValue(id, pkey::kValue, qv::TypedValue(after), false, nullptr, -1), 0);
  wxMenuBar* menus = frame->GetMenuBar();
  ASSERT_NE(menus->FindItem(MainFrame::kIdAutoWriteItem), nullptr);
  ASSERT_TRUE(menus->IsEnabled(MainFrame::kIdAutoWriteItem));
  menus->Check(MainFrame::kIdAutoWriteItem, true);
  Command(frame, MainFrame::kIdAutoWriteItem, 1);
  EXPECT_TRUE(doc->GetAutoWrite());
  // What the drive holds now: read it into a second document.
  Pump(300);
  auto* second = dynamic_cast<InverterDocument*>(manager_->CreateDocument(drive.Address(), wxDOC_SILENT));
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return second->GetState() == InverterDocument::kStateComplete; }, 90));
  EXPECT_EQ(Value(second, id), after) << std::hex << id;

  // Switching it off writes nothing.
  ASSERT_EQ(doc->SetParameterValue(id, pkey::kValue, qv::TypedValue(after + 1), false, nullptr, -1), 0);
  menus->Check(MainFrame::kIdAutoWriteItem, false);
  Command(frame, MainFrame::kIdAutoWriteItem, 0);
  EXPECT_FALSE(doc->GetAutoWrite());
}

TEST_F(TransfersTest, AParameterFileWrittenToAChosenDriveBecomesThatDrivesDocument) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  const OpenedFile opened = OpenOneParameterFile(drive.Address());
  ASSERT_NE(opened.frame, nullptr);
  InverterDocument* doc = opened.file;
  MainFrame* frame = opened.frame;
  const uint32_t id = opened.id;
  const double after = opened.after;
  EXPECT_EQ(ChooseTcpDriveDuring([&] { Command(frame, MainFrame::kIdWriteValues); }), 1);
  for (const wxString& m : messages) ADD_FAILURE() << m;
  EXPECT_EQ(WindowOf(doc), frame) << "the same document";
  EXPECT_EQ(doc->GetDevicePort().ToString(), "tcp.spf:?127.0.0.1");
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 90))
      << doc->GetState();
  EXPECT_TRUE(doc->IsDeviceConnected());
  EXPECT_EQ(Value(doc, id), after) << "read back from the drive";
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(TransfersTest, ADownloadedFileIsReplacedByANewDriveDocumentAndClosedUnasked) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  const OpenedFile file = OpenOneParameterFile(drive.Address());
  ASSERT_NE(file.frame, nullptr);
  wxDocument* opened = file.file;
  MainFrame* frame = file.frame;
  const uint32_t id = file.id;
  const double after = file.after;
  EXPECT_EQ(ChooseTcpDriveDuring([&] { Command(frame, MainFrame::kIdDownloadData); }), 1);
  for (const wxString& m : messages) ADD_FAILURE() << m;
  ASSERT_EQ(manager_->GetDocuments().GetCount(), 1u) << "the file is closed";
  auto* doc = dynamic_cast<InverterDocument*>(manager_->GetDocuments().GetFirst()->GetData());
  ASSERT_NE(doc, nullptr);
  EXPECT_NE(static_cast<wxDocument*>(doc), opened);
  EXPECT_EQ(WindowOf(doc), frame);
  EXPECT_EQ(frame->GetView()->GetDocument(), doc);
  EXPECT_EQ(doc->GetDevicePort().ToString(), "tcp.spf:?127.0.0.1");
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 90))
      << doc->GetState();
  EXPECT_EQ(Value(doc, id), after) << "read back from the drive";
  EXPECT_EQ(MainFrames().size(), 1u);
  Screenshot("transfers-downloaded");
}

TEST_F(TransfersTest, FileDownloadWritesTheChosenFileThroughTheCurrentDrive) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  uint32_t id = 0;
  double after = NAN;
  const wxString path = SaveOneParameterFile(drive.Address(), &id, &after);
  ASSERT_FALSE(path.empty());
  InverterDocument* doc = Connect(drive.Address());
  ASSERT_NE(doc, nullptr);
  MainFrame* frame = WindowOf(doc);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(Value(doc, id), after) << "the drive still holds its own value";
  messages.clear();

  std::vector<app::FileChoiceRequest> requests;
  wxString answer;
  const app::FileChooser before = app::SetFileChooser([&](wxWindow*, const app::FileChoiceRequest& request) {
    requests.push_back(request);
    return answer;
  });
  // Cancel: nothing is stored or sent.
  Command(frame, MainFrame::kIdFileDownload);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].save);
  EXPECT_EQ(requests[0].title, "Select download file");
  EXPECT_TRUE(requests[0].wildcard.StartsWith(wxT("All download files (*.zel;*.zelmot;*.zeldownload)")))
      << requests[0].wildcard;
  wxString folder;
  EXPECT_FALSE(qvx::ReadWindowConfig(frame, wxT("PathParameter"), &folder) && !folder.empty());

  // The current document's connection takes the file: no connection dialog.
  answer = path;
  {
    // The transfer's own progress dialog closes by itself; no connection
    // dialog may come.
    qvtest::DialogDriver* watch = nullptr;
    qvtest::DialogDriver driver([&](wxDialog* d) {
      if (dynamic_cast<SelectComPortDialog*>(d) == nullptr) {
        watch->Start(20);
        return;
      }
      ADD_FAILURE() << "the connection dialog was shown";
      d->EndModal(wxID_CANCEL);
    });
    watch = &driver;
    Command(frame, MainFrame::kIdFileDownload);
  }
  app::SetFileChooser(before);
  ASSERT_EQ(requests.size(), 2u);
  ASSERT_TRUE(qvx::ReadWindowConfig(frame, wxT("PathParameter"), &folder));
  EXPECT_EQ(folder, wxFileName(path).GetPath());
  for (const wxString& m : messages) ADD_FAILURE() << m;

  // What the drive holds now: read it into a second document.
  Pump(300);
  auto* second = dynamic_cast<InverterDocument*>(manager_->CreateDocument(drive.Address(), wxDOC_SILENT));
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return second->GetState() == InverterDocument::kStateComplete; }, 90));
  EXPECT_EQ(Value(second, id), after) << std::hex << id;
}

}  // namespace


namespace {

// A whole device file saved from the drive goes back to it without a
// refusal: by Write values and by Download, at the user's and the
// developer's level. Operator-panel records go only from level 3 on, as the
// link writes them only then.
TEST_F(TransfersTest, AWholeDeviceFileSavedFromTheDriveIsWrittenBackWithoutARefusal) {
  struct Case {
    int level;
    int command;
    bool panelRecords;
  };
  const Case cases[] = {
      {2, MainFrame::kIdWriteValues, false},
      {2, MainFrame::kIdDownloadData, false},
      {5, MainFrame::kIdWriteValues, false},
      {5, MainFrame::kIdDownloadData, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", command " << c.command);
    const std::string log = std::string(Folder().utf8_str()) + "/writes" + std::to_string(c.command) +
                            std::to_string(c.level) + ".log";
    doctest::Drive drive;
    ASSERT_TRUE(drive.Start(doctest::Link::kTcp, {"--write-log=" + log}));
    app::AccessLevels::Set(c.level);
    const wxString path = Folder() + wxT("/whole.zel");
    {
      InverterDocument* doc = Connect(drive.Address());
      ASSERT_NE(doc, nullptr);
      EXPECT_TRUE(doc->OnSaveDocument(path));
      doc->Modify(false);
      manager_->CloseDocuments(true);
      Pump(200);
    }
    auto* file = dynamic_cast<InverterDocument*>(manager_->CreateDocument(path, wxDOC_SILENT));
    ASSERT_NE(file, nullptr);
    ASSERT_FALSE(file->IsDevice());
    MainFrame* frame = WindowOf(file);
    ASSERT_NE(frame, nullptr);
    Pump(200);
    messages.clear();
    EXPECT_EQ(ChooseTcpDriveDuring([&] { Command(frame, c.command); }), 1);
    for (const wxString& m : messages) ADD_FAILURE() << m;

    const std::vector<mftest::LoggedWrite> writes = mftest::ReadWriteLog(log);
    size_t parameters = 0;
    size_t panel = 0;
    for (const mftest::LoggedWrite& w : writes) {
      EXPECT_EQ(w.status, 0u) << "table " << w.table << " index " << w.index;
      if (w.table == mftest::kParameterTable) ++parameters;
      if (w.table == mftest::kOperatorPanelTable) ++panel;
    }
    EXPECT_GT(parameters, 100u);
    EXPECT_EQ(panel > 0, c.panelRecords) << panel;
    // Either way the window ends with the drive's document.
    InverterDocument* now = frame->GetDocument();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->IsDevice());
    EXPECT_TRUE(PumpUntil([&] { return now->GetState() == InverterDocument::kStateComplete; }, 90));
    CloseEverything();
  }
}

}  // namespace
