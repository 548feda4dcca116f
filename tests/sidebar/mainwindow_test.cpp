// Both panes in a real main window on the drive emulator over TCP: the full layout
// docks the side bar (the defaults, the error list, the log button from
// level 3) on the right and the task bar on the left; the refresh tick asks
// the side bar's values; hiding a pane stores its layout and its list; the
// pane's close button hides it through the Window menu.

#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "app/sidebar/sidebarpanel.h"
#include "app/sidebar/taskbarpanel.h"
#include "app/startup/windowfactories.h"
#include "controls/items/controlitemtool.h"
#include "controls/schematic/schematicmainpanel.h"
#include "controls/controlstestsupport.h"
#include "documents/documenttestsupport.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/emulateddrive.h"
#include "mainframe/mainframetestsupport.h"
#include "qvx/threads/qvxevents.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/config/qvxwindowconfig.h"
#include "widgets/bars/refreshtimer.h"
#include "support/wholewindow.h"
#include "widgets/windows/tipwindow.h"

namespace {

using app::MainFrame;
using mftest::Pump;
using mftest::PumpUntil;


class MainWindowPanesTest : public mftest::MainFrameTest {
 protected:
  // A drive reached through the document manager, as the connect command
  // opens it, once its data is complete.
  ZelmorDeviceDocument* OpenDrive() {
    if (!drive.Start(doctest::Link::kTcp)) return nullptr;
    wxDocument* document = manager_->CreateDocument(drive.Address(), wxDOC_SILENT);
    auto* doc = dynamic_cast<ZelmorDeviceDocument*>(document);
    if (doc == nullptr) return nullptr;
    EXPECT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60));
    Pump(300);
    return doc;
  }

  doctest::Drive drive;
};

TEST_F(MainWindowPanesTest, ADriveGetsBothPanesAndTheRefreshAsksTheSideBar) {
  app::AccessLevels::Set(3);
  MainFrame* frame = StartWindow();
  frame->SetSize(1270, 760);
  ZelmorDeviceDocument* doc = OpenDrive();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(WindowOf(doc), frame);
  app::SideBarPanel* sideBar = frame->GetSideBarPanel();
  app::TaskBarPanel* taskBar = frame->GetTaskBarPanel();
  ASSERT_NE(sideBar, nullptr);
  ASSERT_NE(taskBar, nullptr);
  EXPECT_TRUE(sideBar->IsShown());
  EXPECT_EQ(sideBar->GetDocument(), doc);
  EXPECT_EQ(sideBar->GetItemIds(), (std::vector<uint32_t>{0x30005, 0x30001, 0x60049, 0x6004A, 0x6004B}));
  EXPECT_NE(sideBar->GetErrorItem(), nullptr);
  ASSERT_NE(sideBar->GetLogButton(), nullptr);
  EXPECT_TRUE(sideBar->GetLogButton()->IsEnabled());
  wxAuiPaneInfo& sidePane = frame->GetPaneManager().GetPane(wxT("SideBar"));
  ASSERT_TRUE(sidePane.IsOk());
  EXPECT_EQ(sidePane.window, sideBar);
  EXPECT_EQ(sidePane.caption, "My Controls");
  EXPECT_EQ(sidePane.dock_direction, wxAUI_DOCK_RIGHT);
  EXPECT_FALSE(sidePane.IsTopDockable());
  wxAuiPaneInfo& taskPane = frame->GetPaneManager().GetPane(wxT("TaskBar"));
  ASSERT_TRUE(taskPane.IsOk());
  EXPECT_EQ(taskPane.caption, "Tasks");
  EXPECT_EQ(taskPane.dock_direction, wxAUI_DOCK_LEFT);
  EXPECT_EQ(taskBar->GetConfigKey(), "Taskbar");
  EXPECT_NE(taskBar->GetGroupNumber(app::TaskBarPanel::kIdParameter), 0);
  // The refreshed values reach the side bar's items: the cycle's end comes back.
  doctest::Recorder told;
  doc->AddListener(&told, 1, app::SideBarPanel::kCycleId);
  wxCommandEvent tick(qvxEVT_REFRESH_TIMER, MainFrame::kIdRefresh);
  frame->ProcessWindowEvent(tick);
  ASSERT_TRUE(PumpUntil([&] { return !told.notes.empty(); }, 10));
  taskBar->SelectParameterGroup();
  Pump(300);
  ctltest::Screenshot("mainwindow-sidebar-taskbar");

  // Hidden through the pane's close button: the layout and the list are kept.
  ASSERT_TRUE(sideBar->AddParameter(0x20001));
  wxAuiManagerEvent close(wxEVT_AUI_PANE_CLOSE);
  close.SetPane(&sidePane);
  close.SetManager(&frame->GetPaneManager());
  frame->ProcessWindowEvent(close);
  ASSERT_TRUE(PumpUntil([&] { return frame->GetSideBarPanel() == nullptr; }, 5));
  EXPECT_FALSE(frame->GetMenuBar()->IsChecked(MainFrame::kIdMyControls));
  wxString layout;
  EXPECT_TRUE(qvx::ReadWindowConfig(frame, wxT("Sidebar"), &layout));
  EXPECT_TRUE(layout.Contains(wxT("name=SideBar"))) << layout;
  frame->GetMenuBar()->Check(MainFrame::kIdMyControls, true);
  frame->ShowSideBar();
  ASSERT_NE(frame->GetSideBarPanel(), nullptr);
  EXPECT_EQ(frame->GetSideBarPanel()->GetItemIds(),
            (std::vector<uint32_t>{0x30005, 0x30001, 0x60049, 0x6004A, 0x6004B, 0x20001}));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(MainWindowPanesTest, CommandTextsAddToTheSideBarAndRenameIt) {
  MainFrame* frame = StartWindow();
  ZelmorDeviceDocument* doc = OpenDrive();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(WindowOf(doc), frame);
  const auto send = [&](const wxString& text) {
    wxQueueEvent(frame, new qvxCommandEvent(text));
    Pump(200);
  };
  app::SideBarPanel* bar = frame->GetSideBarPanel();
  ASSERT_NE(bar, nullptr);
  const std::vector<uint32_t> before = bar->GetItemIds();
  ASSERT_EQ(bar->FindItem(0x20001), -1);
  send(wxT("add2sidebar(131073)"));
  std::vector<uint32_t> expected = before;
  expected.push_back(0x20001);
  EXPECT_EQ(bar->GetItemIds(), expected) << "appended at the end";
  send(wxT("add2sidebar(0x20001)"));
  EXPECT_EQ(bar->GetItemIds(), expected) << "an id already shown is not added again";

  // A new name loads the list stored under it: none yet.
  send(wxT("setsidebarname(amortisation)"));
  ASSERT_EQ(frame->GetSideBarPanel(), bar);
  EXPECT_EQ(bar->GetName(), "amortisation");
  EXPECT_EQ(bar->FindItem(0x20001), -1);
}

// At the first-run size every window of the side bar's items (labels and
// value fields) lies whole inside the side bar's visible area, in English
// and in German.
TEST_F(MainWindowPanesTest, AtTheFirstRunSizeEverySideBarItemIsWholeInsideTheSideBar) {
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  for (const wxString& language : {wxString("en_US"), wxString("de_DE")}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(qvx::ResText::LoadTexts(language, nullptr));
    MainFrame* frame = StartWindow();
    frame->SetSize(1000, 700);
    auto* doc = dynamic_cast<ZelmorDeviceDocument*>(manager_->CreateDocument(drive.Address(), wxDOC_SILENT));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60));
    ASSERT_EQ(WindowOf(doc), frame);
    app::SideBarPanel* sideBar = frame->GetSideBarPanel();
    ASSERT_NE(sideBar, nullptr);
    Pump(300);
    ASSERT_EQ(sideBar->GetItemCount(), 5);
    const wxRect visible(wxPoint(0, 0), sideBar->GetClientSize());
    for (int i = 0; i < sideBar->GetItemCount(); ++i) {
      wxWindow* item = sideBar->GetItem(i)->GetItemWindow();
      for (wxWindow* child : item->GetChildren()) {
        if (!child->IsShown()) continue;
        const wxRect rect(sideBar->ScreenToClient(child->GetScreenPosition()), child->GetSize());
        EXPECT_TRUE(visible.Contains(rect)) << child->GetName() << " of item " << i << " at " << rect.x << ","
                                            << rect.y << " " << rect.width << "x" << rect.height << " in "
                                            << visible.width << "x" << visible.height;
      }
    }
    ctltest::Screenshot(("mainwindow-sidebar-first-run-" + language).utf8_str());
    CloseEverything();
  }
  ASSERT_TRUE(qvx::ResText::LoadTexts("en_US", nullptr));
}

}  // namespace

namespace {

bool IsInside(const wxWindow* window, const wxWindow* ancestor) {
  for (; window != nullptr; window = window->GetParent()) {
    if (window == ancestor) return true;
  }
  return false;
}

// A new main window puts the focus on the first control of its page (the
// first the keyboard reaches there), never on the access level shown in the
// status bar, and a real Tab moves it on, without and with a document.
TEST_F(MainWindowPanesTest, TheFocusStartsOnTheWindowsFirstControlAndTabMovesIt) {
  MainFrame* frame = StartWindow();
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "without a document" : "on the simulated drive");
    if (pass == 1) {
      ASSERT_NE(manager_->CreateDocument(wxT("simulator.spf:"), wxDOC_SILENT), nullptr);
      Pump(1000);
      frame = mftest::MainFrames().at(0);
    }
    frame->Raise();
    wxUIActionSimulator sim;
    sim.MouseMove(frame->GetScreenRect().GetPosition() + wxPoint(300, 5));
    Pump(300);
    std::vector<wxWindow*> stops;
    qvtest::KeyboardStops(frame->GetCenterWindow(), stops);
    ASSERT_GE(stops.size(), 2u);
    wxWindow* focus = wxWindow::FindFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(IsInside(focus, frame->GetMainStatusBar())) << "the status bar holds the focus";
    EXPECT_TRUE(IsInside(focus, frame));
    EXPECT_EQ(focus, stops.front()) << "the focus is on " << wxString(focus->GetClassInfo()->GetClassName()) << " " << focus->GetName() << ", the first control is " << wxString(stops.front()->GetClassInfo()->GetClassName()) << " "
                                    << stops.front()->GetName();
    sim.Char(WXK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() != focus && wxWindow::FindFocus() != nullptr; }, 5))
        << "Tab moved nothing";
  }
}

}  // namespace


namespace {

// The page a main window shows in its centre pane for its document, at the
// first-run size beside both side panes: shrunk to its smallest scale (it is
// too wide at its natural size), with no scroll bar, and every item of the
// page, also those inside others, whole in the visible part of the pane.
void ExpectWholePage(app::MainFrame* frame, size_t leastItems) {
  ASSERT_TRUE(frame->GetPaneManager().GetPane(wxT("SideBar")).IsShown());
  ASSERT_TRUE(frame->GetPaneManager().GetPane(wxT("TaskBar")).IsShown());
  auto* pane = dynamic_cast<wxScrolledWindow*>(frame->GetCenterWindow());
  ASSERT_NE(pane, nullptr);
  SchematicMainPanel* page = nullptr;
  for (wxWindow* child : pane->GetChildren()) {
    if (page == nullptr) page = dynamic_cast<SchematicMainPanel*>(child);
  }
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->IsAutoScaling());
  EXPECT_DOUBLE_EQ(page->GetMinScale(), 0.8);
  EXPECT_DOUBLE_EQ(page->GetScale(), page->GetMinScale());
  const wxSize natural(page->GetPicture().GetWidth(), page->GetPicture().GetHeight());
  EXPECT_GT(natural.x, pane->GetClientSize().x) << "the page fits at its natural size";
  EXPECT_EQ(page->GetSize(), wxSize(int(natural.x * 0.8), int(natural.y * 0.8)));
  EXPECT_FALSE(pane->HasScrollbar(wxHORIZONTAL));
  EXPECT_FALSE(pane->HasScrollbar(wxVERTICAL));
  const wxRect visible(pane->ClientToScreen(wxPoint(0, 0)), pane->GetClientSize());
  size_t items = 0;
  // The tools' names, which keep their size while the page shrinks.
  std::vector<wxRect> names;
  std::vector<wxWindow*> pending{page};
  while (!pending.empty()) {
    wxWindow* window = pending.back();
    pending.pop_back();
    for (wxWindow* child : window->GetChildren()) {
      if (dynamic_cast<app::ControlItemInterface*>(child) == nullptr) continue;
      ++items;
      if (auto* tool = dynamic_cast<ControlItemTool*>(child)) {
        wxWindow* name = tool->GetLabelWindow();
        const wxSize text = name->GetTextExtent(name->GetLabel());
        const wxRect at = name->GetScreenRect();
        names.emplace_back(at.x + (at.width - text.x) / 2, at.y, text.x, at.height);
      }
      EXPECT_TRUE(visible.Contains(child->GetScreenRect()))
          << child->GetClassInfo()->GetClassName() << " at " << child->GetScreenRect().x << ","
          << child->GetScreenRect().y << " " << child->GetSize().x << "x" << child->GetSize().y << " beside "
          << visible.x << "," << visible.y << " " << visible.width << "x" << visible.height;
      pending.push_back(child);
    }
  }
  EXPECT_GE(items, leastItems);
  // Names closer than a blank's width read as one.
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t k = i + 1; k < names.size(); ++k) {
      EXPECT_FALSE(wxRect(names[i]).Inflate(6, 0).Intersects(names[k]))
          << "two tools' names meet: at " << names[i].x << " (" << names[i].width << " wide) and " << names[k].x
          << " (" << names[k].width << " wide)";
    }
  }
}

// At the first-run size, in English and German: the cockpit of the
// simulated drive, and the overview page of a parameter file saved from it
// and opened with no drive at hand, each show whole beside both side panes.
TEST_F(MainWindowPanesTest, AtTheFirstRunSizeTheFirstPageShowsWholeBesideBothPanes) {
  for (const wxString& language : {wxString(wxT("en_US")), wxString(wxT("de_DE"))}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(qvx::ResText::LoadTexts(language, nullptr));
    MainFrame* frame = StartWindow();
    frame->SetSize(1000, 700);
    wxDocument* simulator = manager_->CreateDocument(wxT("simulator.spf:"), wxDOC_SILENT);
    ASSERT_NE(simulator, nullptr);
    Pump(1000);
    {
      SCOPED_TRACE("the cockpit");
      ExpectWholePage(frame, 20);
    }
    const wxString file = Folder() + wxT("/drive.zel");
    ASSERT_TRUE(simulator->OnSaveDocument(file));
    simulator->Modify(false);
    CloseEverything();

    frame = StartWindow();
    frame->SetSize(1000, 700);
    ASSERT_NE(manager_->CreateDocument(file, wxDOC_SILENT), nullptr);
    Pump(1000);
    {
      SCOPED_TRACE("the overview page of a parameter file");
      ExpectWholePage(frame, 10);
    }
    CloseEverything();
  }
  ASSERT_TRUE(qvx::ResText::LoadTexts(wxT("en_US"), nullptr));
}

}  // namespace
