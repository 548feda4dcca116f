// The command texts other windows send to the main window: the language
// (names, parentheses, the number rules) as a table against a document of
// the simulated drive, and "deviceconnect" against the drive emulator over
// TCP with the recent files pruned.

#include <wx/menu.h>

#include <vector>

#include "app/views/inverterdocviewframe.h"
#include "app/startup/windowfactories.h"
#include "documents/emulateddrive.h"
#include "documents/inverterdocument.h"
#include "link/simulator/zelmorsimulator.h"
#include "mainframetestsupport.h"
#include "qvx/threads/qvxevents.h"
#include "qvx/config/qvxwindowconfig.h"

namespace {

using app::MainFrame;
using mftest::MainFrames;
using mftest::Pump;
using mftest::PumpUntil;

// Fixture whose window factories only write down what they were asked for. Returning null keeps
// real panels and dialogs out of the tests, which then compare the recorded calls.
class CommandTextTest : public mftest::MainFrameTest {
 protected:
  CommandTextTest() {
    ZelmorSimulator::Get();
    // The factory table is shared by the whole program, so entries from an earlier test are
    // cleared before new ones go in.
    app::ResetWindowFactories();
    auto& f = app::GetWindowFactories();
    f.parameterPanel = [this](int group, InverterDocument*, wxWindow*, const wxString&) -> MainPanel* {
      groups.push_back(group);
      return nullptr;
    };
    f.parameterDialog = [this](InverterDocument*, uint32_t id, wxWindow*, const wxString& name) -> wxDialog* {
      dialogs.push_back(wxString::Format(wxT("parameter %u %s"), id, name));
      return nullptr;
    };
    f.schematicDialog = [this](InverterDocument*, const wxString& file, wxWindow*, int, const wxString&,
                               const wxPoint&, const wxSize&, long style, const wxString& name) -> wxDialog* {
      dialogs.push_back(wxT("schematic ") + file + wxT(" ") + name);
      EXPECT_EQ(style, wxDEFAULT_FRAME_STYLE);
      return nullptr;
    };
  }
  // The factories hold this pointer, so they must be gone before the fixture is, or a later window
  // would call into a dead object.
  ~CommandTextTest() override { app::ResetWindowFactories(); }

  // A main window showing the simulated drive with complete data.
  MainFrame* OpenDrive() {
    MainFrame* frame = StartWindow();
    // The silent flag keeps the document manager from asking the user anything, which would block
    // the test.
    wxDocument* doc = manager_->CreateDocument(wxT("simulator.spf:"), wxDOC_SILENT);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return the frame.
    EXPECT_NE(doc, nullptr);
    Pump(200);
    return frame;
  }

  // Sent as the windows send them: a posted event, run later.
  static void Send(MainFrame* frame, const wxString& text) {
    // The queue takes ownership of the event, so it is not deleted here. Its handler runs only
    // during the pump that follows, so results may be checked once Send returns.
    wxQueueEvent(frame, new qvxCommandEvent(text));
    Pump(100);
  }

  std::vector<int> groups;
  std::vector<wxString> dialogs;
};

// Numbers follow C: 0x3 is 3, 010 is octal 8, and 3x stops at the x and gives 3. Text without a
// number, or one too large, gives -1. Names are case-sensitive and need parentheses. A known pane
// command with the wrong number of arguments opens nothing, yet its text is still kept as the last
// one.
TEST_F(CommandTextTest, PaneCommandsReadTheirNumberTheCWayAndBecomeTheLastPaneCommand) {
  MainFrame* frame = OpenDrive();
  const struct {
    const char* text;
    std::vector<int> groups;  // asked of the parameter pane
    const char* pane;         // centre pane afterwards ("" unchanged)
    bool kept;
  } cases[] = {
      {"parameterpanel(3)", {3}, "Parameter", true},
      {"parameterpanel(0x3)", {3}, "Parameter", true},
      {"parameterpanel(010)", {8}, "Parameter", true},
      {"parameterpanel(3x)", {3}, "Parameter", true},
      {"parameterpanel(x)", {-1}, "Parameter", true},
      {"parameterpanel(99999999999)", {-1}, "Parameter", true},
      {"parameterpanel(1,2)", {}, "", true},
      {"parameterpanel()", {}, "", true},
      {"ParameterPanel(3)", {}, "", false},
      {"cockpit()", {}, "Schematic", true},
      {"cockpit(1)", {}, "", true},
      {"cockpit", {}, "", false},
      {"scopepanel(7)", {}, "Scope", true},
      {"actualvaluespanel()", {}, "ActualValues", true},
      {"errorpanel()", {}, "ErrorState", true},
      {"controlpanel()", {}, "Control", true},
      {"emptypanel()", {}, "Schematic", true},
      {"developer()", {}, "Developer", true},
      {"simulation()", {}, "Simulation", true},
      {"deviceutilization()", {}, "DeviceUtilization", true},
      {"multipump()", {}, "MultiPump", true},
      {"nosuchcommand()", {}, "", false},
  };
  for (const auto& c : cases) {
    const wxString text = wxString::FromUTF8(c.text);
    groups.clear();
    frame->SetLastPaneCommand(wxT("before"));
    frame->ShowEmptyPane();
    // Starting from a pane that no row expects makes a change visible; otherwise a command that
    // did nothing could pass where the expected pane was already showing.
    frame->RunCommandText(wxT("internalscopepanel()"));  // a pane no case shows
    // The command just run may have stored its own text, so the marker is set again before the
    // real one is sent.
    frame->SetLastPaneCommand(wxT("before"));
    const wxString paneBefore = frame->GetCenterPaneName();
    Send(frame, text);
    EXPECT_EQ(groups, c.groups) << c.text;
    // An empty pane name in the table means the centre must be the same as before the command.
    EXPECT_EQ(frame->GetCenterPaneName(), *c.pane ? wxString::FromUTF8(c.pane) : paneBefore) << c.text;
    EXPECT_EQ(frame->GetLastPaneCommand(), c.kept ? text : wxString(wxT("before"))) << c.text;
  }
}

TEST_F(CommandTextTest, DialogCommandsNeedExactlyOneArgumentAndAreNotKept) {
  MainFrame* frame = OpenDrive();
  frame->SetLastPaneCommand(wxT("before"));
  for (const char* text : {"parameter(131073)", "parameter(3,4)", "parameter()", "schematic(b.xml)",
                           "schematic(a.xml,b.xml)", "schematic(a(1).xml)"}) {
    Send(frame, wxString::FromUTF8(text));
  }
  EXPECT_EQ(dialogs, (std::vector<wxString>{wxT("parameter 131073 frame"), wxT("schematic b.xml frame")}));
  // Dialog commands leave the marker alone, unlike the pane commands above.
  EXPECT_EQ(frame->GetLastPaneCommand(), "before");
}

// The second command must find the view that is already open and reuse it, so both the views of
// that name and the frames made are counted.
TEST_F(CommandTextTest, ErrorWindowOpensTheErrorStateViewOnce) {
  int made = 0;
  // Replaces a single slot of the table and builds a real frame, because the view has to stay open
  // for the second command to find it. The counter is a local of this test, and the fixture clears
  // the factory afterwards.
  app::GetWindowFactories().taskFrames[static_cast<size_t>(app::TaskFrameKind::kErrorState)] =
      [&made](InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
              const wxString& name) -> InverterDocViewFrame* {
    ++made;
    return new InverterDocViewFrame(document, view, parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                                    wxDEFAULT_FRAME_STYLE, name);
  };
  MainFrame* frame = OpenDrive();
  InverterDocument* doc = frame->GetDocument();
  ASSERT_NE(doc, nullptr);
  Send(frame, wxT("errorwindow()"));
  Send(frame, wxT("errorwindow()"));
  int found = 0;
  for (wxList::compatibility_iterator n = doc->GetViews().GetFirst(); n; n = n->GetNext()) {
    // The list hands out plain objects, so each entry is cast to a view before its name is read.
    if (static_cast<wxView*>(n->GetData())->GetViewName() == wxT("errState")) ++found;
  }
  EXPECT_EQ(found, 1);
  EXPECT_EQ(made, 1);
}

TEST_F(CommandTextTest, SideBarCommandsCheckMyControlsAndTheNameIsKeptForTheNextSideBar) {
  MainFrame* frame = OpenDrive();
  wxMenuBar* menus = frame->GetMenuBar();
  // Checked first because the helper below uses this menu item without looking.
  ASSERT_NE(menus->FindItem(MainFrame::kIdMyControls), nullptr);
  // The side bar hidden as the user hides it.
  const auto hide = [&] {
    // Setting the check mark sends no event, so the menu event a click would cause is built by
    // hand and processed at once.
    menus->Check(MainFrame::kIdMyControls, false);
    wxCommandEvent toggle(wxEVT_MENU, MainFrame::kIdMyControls);
    frame->ProcessWindowEvent(toggle);
    // A failed ASSERT leaves only this lambda, and the test itself goes on.
    ASSERT_EQ(frame->GetSideBar(), nullptr);
  };
  hide();
  // Each of the two commands is sent with the side bar hidden, so the mark can only have come back
  // through the command.
  Send(frame, wxT("add2sidebar(131073)"));
  EXPECT_TRUE(menus->IsChecked(MainFrame::kIdMyControls));
  hide();
  Send(frame, wxT("setsidebarname(amortisation)"));
  EXPECT_TRUE(menus->IsChecked(MainFrame::kIdMyControls));
  EXPECT_EQ(frame->GetSideBarName(), "amortisation");
  // Two arguments are refused, so the earlier name stays.
  Send(frame, wxT("setsidebarname(a,b)"));
  EXPECT_EQ(frame->GetSideBarName(), "amortisation");
}

// Covers a command that would fill the pane and one that would connect: without a document neither
// asks a factory, stores its text or opens anything.
TEST_F(CommandTextTest, AWindowWithoutADocumentIgnoresEveryCommand) {
  MainFrame* frame = StartWindow();
  const wxString pane = frame->GetCenterPaneName();
  Send(frame, wxT("parameterpanel(3)"));
  Send(frame, wxT("deviceconnect(tcp.spf:?127.0.0.1)"));
  EXPECT_TRUE(groups.empty());
  EXPECT_TRUE(frame->GetLastPaneCommand().empty());
  EXPECT_EQ(frame->GetCenterPaneName(), pane);
  EXPECT_EQ(manager_->GetDocuments().GetCount(), 0u);
}

// Needs no window, since the function is called on the class itself. The part before the first
// colon is replaced for serial addresses, and port, brackets, speed and suffixes are carried over.
// A bare COM3 gets the serial scheme in front, and an address already in the family comes back
// unchanged.
TEST(DeviceConnectAddress, EveryAddressTakesTheMainFamilysSchemeAndKeepsItsParts) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"serial.auto:COM3[2]|9600#bluetooth?x", "serial.spf:COM3[2]|9600#bluetooth?x"},
      {"serial.drivesupport:COM4[2]#bluetooth", "serial.spf:COM4[2]#bluetooth"},
      {"serial.spf:COM5|38400", "serial.spf:COM5|38400"},
      {"tcp.spf:?1.2.3.4", "tcp.spf:?1.2.3.4"},
      {"COM3", "serial.spf:COM3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MainFrame::MainFamilyAddress(wxString::FromUTF8(c.in)), wxString::FromUTF8(c.out)) << c.in;
  }
}

TEST_F(CommandTextTest, DeviceConnectOpensTheDriveInANewWindowAndDropsEveryAddressFromTheRecentFiles) {
  doctest::Drive drive;
  // The emulator must be listening before the command is sent, as the connection goes to it.
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  MainFrame* frame = OpenDrive();
  // The qualified call picks the base class version, which returns the plain document pointer
  // compared further down.
  wxDocument* first = frame->qvx::DocFrame::GetDocument();
  // Of these five, the three with a serial or TCP scheme must disappear. The file path and the
  // bare COM5, which has no scheme, stay.
  for (const wxChar* entry : {wxT("/tmp/x.zel"), wxT("serial.spf:COM1"), wxT("COM5"), wxT("tcp.spf:?1.2.3.4"),
                              wxT("serial.drivesupport:COM4[2]")}) {
    manager_->AddFileToHistory(entry);
  }
  Send(frame, wxT("deviceconnect(tcp.spf:?127.0.0.1)"));
  // ASSERT, because the next line reads the last list entry and needs the new document to be
  // there.
  ASSERT_EQ(manager_->GetDocuments().GetCount(), 2u);
  auto* doc = dynamic_cast<InverterDocument*>(manager_->GetDocuments().GetLast()->GetData());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetDevicePort().ToString(), "tcp.spf:?127.0.0.1");
  EXPECT_EQ(frame->qvx::DocFrame::GetDocument(), first) << "the sender keeps its document";
  MainFrame* other = WindowOf(doc);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, frame);
  // The document exists before its data has been read, so the test pumps events until the state is
  // complete or the wait runs out.
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60))
      << doc->GetState();
  std::vector<wxString> history;
  for (size_t i = 0; i < manager_->GetHistoryFilesCount(); ++i) history.push_back(manager_->GetHistoryFile(i));
  // The file history holds the newest first.
  EXPECT_EQ(history, (std::vector<wxString>{wxT("COM5"), wxT("/tmp/x.zel")}));
}

// Unlike deviceconnect, this drops only entries of the scheme being opened, so serial.spf:COM1
// survives a TCP connection. The match is on the beginning of the text, which is why tcp.spfx goes
// too. The opened address is kept in the window settings and does not appear among the recent
// files.
TEST_F(CommandTextTest, OpeningADeviceDropsTheRecentFilesOfItsSchemeAndKeepsTheAddress) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  MainFrame* frame = StartWindow();
  for (const wxChar* entry : {wxT("tcp.spf:?1.2.3.4"), wxT("serial.spf:COM1"), wxT("/tmp/a.zel"), wxT("tcp.spfx")}) {
    manager_->AddFileToHistory(entry);
  }
  frame->OpenDevice(drive.Address());
  std::vector<wxString> history;
  for (size_t i = 0; i < manager_->GetHistoryFilesCount(); ++i) history.push_back(manager_->GetHistoryFile(i));
  // Newest first: the path was added after the serial address, so it leads.
  EXPECT_EQ(history, (std::vector<wxString>{wxT("/tmp/a.zel"), wxT("serial.spf:COM1")}));
  wxString filter;
  ASSERT_TRUE(qvx::ReadWindowConfig(frame, wxT("FilterSelect"), &filter));
  EXPECT_EQ(filter, drive.Address());
  ASSERT_EQ(manager_->GetDocuments().GetCount(), 1u);
  auto* doc = dynamic_cast<InverterDocument*>(manager_->GetDocuments().GetFirst()->GetData());
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60));
}

}  // namespace

#include "scope/scopewindows.h"

namespace {

using app::MainFrame;
using mftest::Pump;

// Here the real scope windows are registered in place of recording factories, since the test
// follows an actual diagram from the centre pane into its own frame.
class ScopeViewTest : public mftest::MainFrameTest {
 protected:
  ScopeViewTest() {
    ZelmorSimulator::Get();
    app::ResetWindowFactories();
    // Comes after the reset, which would otherwise wipe out the entries just registered.
    RegisterScopeWindows(app::GetWindowFactories());
  }
  ~ScopeViewTest() override { app::ResetWindowFactories(); }
};

// The device-side scope is shown in one place at a time: first in the centre by command, then in
// its own frame by menu event, after which the centre must be back at the schematic.
TEST_F(ScopeViewTest, TheDeviceSideScopeLeavesTheCentreWhenItsFrameOpens) {
  MainFrame* frame = StartWindow();
  ASSERT_NE(manager_->CreateDocument(wxT("simulator.spf:"), wxDOC_SILENT), nullptr);
  Pump(200);
  InverterDocument* doc = frame->GetDocument();
  ASSERT_NE(doc, nullptr);
  // Skipping ends the test here and reports it as skipped, not failed, when the drive has no scope
  // of its own.
  if (!doc->HasInternalScope()) GTEST_SKIP() << "the simulated drive records nothing itself";
  EXPECT_FALSE(frame->IsInternalScopeDiagramShown());
  frame->RunCommandText(wxT("internalscopepanel()"));
  Pump(100);
  EXPECT_TRUE(frame->IsInternalScopeDiagramShown());
  // The two scope diagrams are told apart, so showing the device-side one must not count as
  // showing the other.
  EXPECT_FALSE(frame->IsScopeDiagramShown());
  wxCommandEvent open(wxEVT_MENU, MainFrame::kIdInternalScope);
  frame->ProcessWindowEvent(open);
  Pump(200);
  EXPECT_FALSE(frame->IsInternalScopeDiagramShown());
  EXPECT_EQ(frame->GetCenterPaneName(), "Schematic");
  // The diagram must have moved and not just closed, so the document now has to own a view of this
  // name.
  EXPECT_NE(doc->FindView(wxT("internalOscilOnline")), nullptr);
}

}  // namespace
