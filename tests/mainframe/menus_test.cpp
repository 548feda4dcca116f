// The menus and the tool bar over a table of documents: no document, a
// drive (not connected, so no thread runs), a device parameter file, a
// motor file and a parameter-update file, each in states 7 and 10, at the
// access levels 2 to 5 and for two brand vendors. Each case builds a new
// main window (the fixed menus follow the level at hand) and inspects it.

#include <wx/checkbox.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>

#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/zelmor/zelmorfiledocuments.h"
#include "mainframetestsupport.h"

namespace {

using app::MainFrame;
using mftest::ItemLabels;
using mftest::MenuTitles;
using mftest::ToolIds;

// Builds main windows around hand-made documents and compares their menus and tool bar with
// expectations written out in the tests. MakeDocument fills a document with parameters and puts it
// into a state without connecting; Show closes what is open, sets the access level and gives the
// document to a new window; Release takes it away again and destroys the window. The vendor and
// the level have to be set before the window is built, and the document has to live until Release.
// One test walks through the table of combinations, the others fix exact labels, their order and
// the menus made from folders.
enum class Kind { kNone, kDrive, kDeviceFile, kMotorFile, kUpdateFile };

// Names the case in the trace of a failed check. The default branch stands for kUpdateFile, the
// one value without a label of its own.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kNone:
      return "none";
    case Kind::kDrive:
      return "drive";
    case Kind::kDeviceFile:
      return "device file";
    case Kind::kMotorFile:
      return "motor file";
    default:
      return "update file";
  }
}

// Parameters of the groups the menus and tools ask for: 2 parameters,
// 5 device information, 6 actual values, 13 control, 24/25 look-up tables,
// the error state and both Bluetooth settings.
const uint32_t kParameters[] = {0x20001, 0x50001, 0x60001, 0xD0001, 0x180001, 0x190001, 0xB0000, 0x200BD, 0x200BE};

// Returns null for kNone, where the state plays no part. The default of 0 for `without` equals
// none of the ids in the table, so nothing is left out then.
std::unique_ptr<ZelmorDocument> MakeDocument(Kind kind, int state, uint32_t without = 0) {
  std::unique_ptr<ZelmorDocument> doc;
  switch (kind) {
    case Kind::kNone:
      return doc;
    case Kind::kDrive:
      doc = std::make_unique<ZelmorDeviceDocument>();
      // The port alone makes this a drive: a device parameter file uses the same class without
      // one. Setting the port starts no connection here.
      doc->SetDevicePort(DevicePort::Parse(wxT("tcp.spf:?127.0.0.1")));
      break;
    case Kind::kDeviceFile:
      doc = std::make_unique<ZelmorDeviceDocument>();
      break;
    case Kind::kMotorFile:
      doc = std::make_unique<ZelmorMotorDocument>();
      break;
    case Kind::kUpdateFile:
      doc = std::make_unique<zelmorDownloadDocument>();
      break;
  }
  for (uint32_t id : kParameters) {
    // The upper 16 bits of an id are its group: 0x180001 lands in group 0x18, which is 24.
    // Skipping one id gives a document that lacks just that parameter while the rest of the table
    // is there.
    if (id != without) doc->Values().CreateObject(id, nullptr);
  }
  // Completion has a call of its own, while another state is set directly. Both come after the
  // loop, so that the parameters are in place when the data is declared complete.
  if (state == InverterDocument::kStateComplete) {
    doc->SetDataComplete();
  } else {
    doc->SetConnectionState(state);
  }
  return doc;
}

// Controls on the tool bar are looked up by their negated id, because ToolIds reports them that
// way.
bool Has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// FindMenu ignores the mnemonic mark, so "Selection" finds the menu titled "&Selection".
bool HasMenu(wxMenuBar* bar, const wxChar* title) { return bar->FindMenu(title) != wxNOT_FOUND; }

class MenusTest : public mftest::MainFrameTest {
 protected:
  // The brand text is found through a static lookup and does not belong to the fixture, so the
  // last vendor would otherwise carry over into the next test. This runs before the base
  // destructor, while the resources folder is still set. A missing entry is passed over.
  ~MenusTest() override {
    if (const qvx::ResText* vendor = qvx::ResText::Find(wxT("Text"), wxT("Brand"), wxT("Vendor"))) {
      vendor->SetTranslation(wxString());
    }
  }

  // To be called before Show, since the window looks at the vendor when it builds the menus and
  // tools for the document.
  void SetVendor(const wxString& vendor) {
    const qvx::ResText* text = qvx::ResText::Find(wxT("Text"), wxT("Brand"), wxT("Vendor"));
    ASSERT_NE(text, nullptr);
    text->SetTranslation(vendor);
  }

  // A new window at the level, showing the document as its main view would.
  MainFrame* Show(InverterDocument* doc, int level) {
    // With no window left, GetOrCreate cannot hand back a free one. A reused window would still
    // have the fixed menus of the level it was built at.
    CloseEverything();
    app::AccessLevels::Reset();
    // Level 2 is what the reset leaves, so only 3 to 5 are set.
    if (level > 2) app::AccessLevels::Set(level);
    MainFrame* frame = MainFrame::GetOrCreate(manager_.get());
    frame->Show();
    // Lets the first idle step, which shows the start page, pass before the document arrives.
    mftest::Pump(20);
    if (doc != nullptr) {
      frame->SetDocument(doc);
      // Called directly because the document was made without a view that would do it.
      frame->UpdateFromDocument();
    }
    return frame;
  }

  // The document belongs to the caller and is deleted soon after, so the window must let go of it
  // first. As the only window it stays open without a document, which is why it is destroyed
  // explicitly; the pump then carries out the deletion. Also fine for a window that never had a
  // document.
  void Release(MainFrame* frame) {
    frame->SetDocument(nullptr);
    frame->Destroy();
    mftest::Pump(10);
  }
};

// Four kinds in two states and kNone once make 9 cases; with four levels and two vendors that is
// 72 windows. The flags at the top of the loop body restate the rules, and the checks below are
// combinations of them.
TEST_F(MenusTest, EveryKindStateLevelAndVendor) {
  for (const Kind kind : {Kind::kNone, Kind::kDrive, Kind::kDeviceFile, Kind::kMotorFile, Kind::kUpdateFile}) {
    for (const int state : {int(InverterDocument::kStateConnected), int(InverterDocument::kStateComplete)}) {
      // Without a document there is no state to vary, so this kind runs once for each level and
      // vendor.
      if (kind == Kind::kNone && state != InverterDocument::kStateComplete) continue;
      for (int level = 2; level <= 5; ++level) {
        for (const wxChar* vendor : {wxT("inverter.example"), wxT("KalVor")}) {
          SetVendor(vendor);
          std::unique_ptr<ZelmorDocument> doc = MakeDocument(kind, state);
          MainFrame* frame = Show(doc.get(), level);
          SCOPED_TRACE(testing::Message() << KindName(kind) << ", state " << state << ", level " << level << ", "
                                          << wxString(vendor));
          wxMenuBar* bar = frame->GetMenuBar();
          // Menus and tools that depend on the document need its complete data. In the checks
          // below, a document in kStateConnected therefore looks like no document at all, except
          // that Close All is enabled.
          const bool ready = doc != nullptr && state == InverterDocument::kStateComplete;
          const bool drive = ready && kind == Kind::kDrive;
          const bool deviceClass = ready && (kind == Kind::kDrive || kind == Kind::kDeviceFile);
          // Files of this kind offer the download command in place of writing values: a complete
          // motor file has kIdDownloadData but not kIdWriteValues, a device file the reverse.
          const bool downloadKind = ready && (kind == Kind::kMotorFile || kind == Kind::kUpdateFile);
          const bool restricted = wxString(vendor).Lower() == wxT("kalvor");

          // Menus that come and go.
          EXPECT_EQ(HasMenu(bar, wxT("Selection")), ready);
          EXPECT_EQ(HasMenu(bar, wxT("Administration")), ready && level >= 3);
          // Part of the fixed menus: it depends on the level alone and is there even without a
          // document.
          EXPECT_EQ(bar->FindItem(MainFrame::kIdDisconnectItem) != nullptr, level >= 3);
          EXPECT_EQ(bar->FindItem(MainFrame::kIdToolsMenu) != nullptr, false) << "no tools file beside the program";
          // Device menu.
          EXPECT_EQ(bar->FindItem(MainFrame::kIdReadAll) != nullptr, drive);
          EXPECT_EQ(bar->FindItem(MainFrame::kIdAutoWriteItem) != nullptr, drive);
          EXPECT_EQ(bar->FindItem(MainFrame::kIdCommissioning) != nullptr, drive);
          EXPECT_EQ(bar->FindItem(MainFrame::kIdWriteValues) != nullptr, deviceClass);
          EXPECT_EQ(bar->FindItem(MainFrame::kIdDownloadData) != nullptr, downloadKind);
          // Extra menu.
          EXPECT_EQ(bar->FindItem(MainFrame::kIdDeleteErrorHistory) != nullptr, drive && level >= 4);
          EXPECT_EQ(bar->FindItem(MainFrame::kIdBluetoothName) != nullptr, drive);
          EXPECT_EQ(bar->FindItem(MainFrame::kIdBluetoothPin) != nullptr, drive);
          // Selection and administration items.
          EXPECT_EQ(bar->FindItem(MainFrame::kIdControl) != nullptr, drive && (!restricted || level >= 3));
          // Each kind of complete document except the motor file, from level 3 on.
          EXPECT_EQ(bar->FindItem(MainFrame::kIdMmiAdmin) != nullptr,
                    level >= 3 && ready && (kind == Kind::kDrive || kind == Kind::kDeviceFile ||
                                            kind == Kind::kUpdateFile));
          EXPECT_EQ(bar->FindItem(MainFrame::kIdSaveDownload) != nullptr, level >= 3 && deviceClass);
          // Window menu.
          EXPECT_EQ(bar->IsEnabled(MainFrame::kIdMyControls), ready);
          EXPECT_EQ(bar->IsEnabled(MainFrame::kIdCloseAll), doc != nullptr);

          // Tool bar: only for a document whose layout was built.
          const std::vector<int> tools = ToolIds(frame->GetToolBar());
          EXPECT_EQ(frame->GetToolBar() != nullptr, ready);
          EXPECT_EQ(Has(tools, MainFrame::kIdDisconnectTool), drive && level >= 3);
          EXPECT_EQ(Has(tools, MainFrame::kIdWriteValues), deviceClass);
          EXPECT_EQ(Has(tools, MainFrame::kIdReadAll), drive);
          EXPECT_EQ(Has(tools, MainFrame::kIdDownloadData), downloadKind);
          EXPECT_EQ(Has(tools, MainFrame::kIdControl), drive && (!restricted || level >= 3));
          EXPECT_EQ(Has(tools, MainFrame::kIdDeveloper), deviceClass && level >= 4);
          EXPECT_EQ(Has(tools, -MainFrame::kIdRefresh), drive);
          EXPECT_EQ(Has(tools, -MainFrame::kIdAutoWriteCheck), drive);
          EXPECT_EQ(frame->GetAutoWriteCheckBox() != nullptr, drive);
          Release(frame);
        }
      }
    }
  }
}

// Compares whole menus in order, where the table test only asks whether single ids exist. An item
// added, renamed or moved in the fixed menus at level 2 shows up here.
TEST_F(MenusTest, WithoutADocumentOnlyTheFixedMenus) {
  MainFrame* frame = Show(nullptr, 2);
  wxMenuBar* bar = frame->GetMenuBar();
  EXPECT_EQ(MenuTitles(bar),
            (std::vector<wxString>{wxT("&File"), wxT("&Device"), wxT("&Extra"), wxT("&Window"), wxT("&Help")}));
  EXPECT_EQ(ItemLabels(bar->GetMenu(0)),
            (std::vector<wxString>{wxT("&Open"), wxT("-"), wxT("&Close"), wxT("&Save"), wxT("Save &As"), wxT("-"),
                                   wxT("Recent &Files"), wxT("-"), wxT("E&xit")}));
  EXPECT_EQ(ItemLabels(bar->GetMenu(1)),
            (std::vector<wxString>{wxT("C&onnect"), wxT("&Close"), wxT("-"), wxT("&File Download"),
                                   wxT("Firmware &Update"), wxT("Firmware &Update via TFTP"), wxT("&Factory Settings"),
                                   wxT("&Reset")}));
  EXPECT_EQ(ItemLabels(bar->GetMenu(2)), (std::vector<wxString>{wxT("&Language"), wxT("&Access Level")}));
  EXPECT_EQ(ItemLabels(bar->GetMenu(3)),
            (std::vector<wxString>{wxT("&My Controls"), wxT("&Taskbar"), wxT("&Close All")}));
  EXPECT_EQ(ItemLabels(bar->GetMenu(4)), (std::vector<wxString>{wxT("&About Inverter")}));
  // The File and Device menus both have an item labelled Close; looking up the help text by id
  // tells which one is meant.
  EXPECT_EQ(bar->GetHelpString(MainFrame::kIdCloseDevice), "Close device and file");
  EXPECT_FALSE(bar->IsEnabled(MainFrame::kIdCloseAll));
  Release(frame);
}

// Level 4 is the lowest at which the delete-history item and the developer tool appear, so this
// case shows the longest Extra menu a drive gets without a tools file.
TEST_F(MenusTest, ADriveWithCompleteDataInMenuAndToolOrder) {
  std::unique_ptr<ZelmorDocument> doc = MakeDocument(Kind::kDrive, InverterDocument::kStateComplete);
  MainFrame* frame = Show(doc.get(), 4);
  wxMenuBar* bar = frame->GetMenuBar();
  EXPECT_EQ(MenuTitles(bar), (std::vector<wxString>{wxT("&File"), wxT("&Device"), wxT("&Selection"),
                                                    wxT("&Administration"), wxT("&Extra"), wxT("&Window"),
                                                    wxT("&Help")}));
  // Compared with the menu without a document, Disconnect comes second, and the read, write and
  // commissioning groups stand between Close and the download items.
  EXPECT_EQ(ItemLabels(bar->GetMenu(1)),
            (std::vector<wxString>{wxT("C&onnect"), wxT("&Disconnect"), wxT("&Close"), wxT("-"),
                                   wxT("&Read everything"), wxT("&Write values"), wxT("&Auto write values"),
                                   wxT("-"), wxT("Co&mmissioning"), wxT("-"), wxT("&File Download"),
                                   wxT("Firmware &Update"), wxT("Firmware &Update via TFTP"),
                                   wxT("&Factory Settings"), wxT("&Reset")}));
  EXPECT_EQ(ItemLabels(bar->GetMenu(2)),
            (std::vector<wxString>{wxT("Actual &Values"), wxT("&Parameter"), wxT("&Device Info"), wxT("&Error"),
                                   wxT("-"), wxT("&Control"), wxT("&Oscilloscope")}));
  EXPECT_EQ(ItemLabels(bar->GetMenu(3)),
            (std::vector<wxString>{wxT("&Parameter Administration"), wxT("&MMI Administration"), wxT("-"),
                                   wxT("&Save motor parameter"), wxT("&Save download file")}));
  EXPECT_EQ(ItemLabels(bar->GetMenu(4)),
            (std::vector<wxString>{wxT("&Language"), wxT("&Access Level"), wxT("&Bluetooth Name"),
                                   wxT("Bluetooth &PIN"), wxT("&Delete error history (Developer)")}));
  // Not connected: the connection-bound items are there but disabled.
  EXPECT_FALSE(bar->IsEnabled(MainFrame::kIdReadAll));
  EXPECT_FALSE(bar->IsEnabled(MainFrame::kIdBluetoothName));
  EXPECT_EQ(ToolIds(frame->GetToolBar()),
            (std::vector<int>{wxID_OPEN, wxID_SAVE, 0, MainFrame::kIdConnect, MainFrame::kIdDisconnectTool,
                              MainFrame::kIdWriteValues, MainFrame::kIdReadAll, 0, MainFrame::kIdParameter,
                              MainFrame::kIdActualValues, MainFrame::kIdErrorState, MainFrame::kIdControl,
                              MainFrame::kIdDeveloper, MainFrame::kIdOscilloscope, 0, -MainFrame::kIdRefresh, 0,
                              -MainFrame::kIdAutoWriteCheck}));
  Release(frame);
}

TEST_F(MenusTest, BluetoothPinAloneFollowsTheAccessLevelItem) {
  std::unique_ptr<ZelmorDocument> doc = MakeDocument(Kind::kDrive, InverterDocument::kStateComplete, 0x200BD);
  MainFrame* frame = Show(doc.get(), 2);
  // Extra is at index 3 here: a complete drive adds the Selection menu, but Administration only
  // comes at level 3, which would move it to 4. With the name parameter 0x200BD left out, the PIN
  // item directly follows Access Level.
  EXPECT_EQ(ItemLabels(frame->GetMenuBar()->GetMenu(3)),
            (std::vector<wxString>{wxT("&Language"), wxT("&Access Level"), wxT("Bluetooth &PIN")}));
  Release(frame);
}

TEST_F(MenusTest, TheAutoWriteBoxKeepsItsStateAcrossToolBars) {
  std::unique_ptr<ZelmorDocument> doc = MakeDocument(Kind::kDrive, InverterDocument::kStateComplete);
  MainFrame* frame = Show(doc.get(), 2);
  ASSERT_NE(frame->GetAutoWriteCheckBox(), nullptr);
  EXPECT_TRUE(frame->GetAutoWriteCheckBox()->IsChecked()) << "checked without a stored state";
  EXPECT_TRUE(doc->GetAutoWrite());
  // SetValue sends no event, so the click is sent by hand below. Its integer stays 0, which an
  // event handler reads as unchecked, in agreement with the box.
  frame->GetAutoWriteCheckBox()->SetValue(false);
  wxCommandEvent click(wxEVT_CHECKBOX, MainFrame::kIdAutoWriteCheck);
  click.SetEventObject(frame->GetAutoWriteCheckBox());
  frame->GetAutoWriteCheckBox()->ProcessWindowEvent(click);
  EXPECT_FALSE(doc->GetAutoWrite());
  frame->BuildToolBar();
  // The rebuilt tool bar has a new check box, so the pointer is fetched again instead of being
  // kept from before.
  ASSERT_NE(frame->GetAutoWriteCheckBox(), nullptr);
  EXPECT_FALSE(frame->GetAutoWriteCheckBox()->IsChecked());
  Release(frame);
}

}  // namespace

namespace {

TEST_F(MenusTest, ManualsAndToolsComeFromTheFoldersBesideTheProgram) {
  const wxString program = Folder() + wxT("/program");
  ASSERT_TRUE(wxFileName::Mkdir(program + wxT("/manuals"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
  ASSERT_TRUE(wxFileName::Mkdir(program + wxT("/developer"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
  // The folder is read while a window is built, so it is set before Show, and each later change to
  // the files is followed by a new window. The fixture's destructor resets the folder and deletes
  // the files.
  app::SetProgramFolder(program);
  // No manual yet: no submenu.
  MainFrame* frame = Show(nullptr, 5);
  // Both folders exist but are empty, and level 5 rules out the access level as the reason for a
  // missing menu.
  EXPECT_EQ(frame->GetMenuBar()->FindItem(MainFrame::kIdManuals), nullptr);
  EXPECT_EQ(ItemLabels(frame->GetMenuBar()->GetMenu(2)),
            (std::vector<wxString>{wxT("&Language"), wxT("&Access Level")}));
  Release(frame);

  // The files are created out of order and one is not a PDF; the submenu must list a.pdf, then
  // b.pdf, and leave out notes.txt.
  for (const wxChar* name : {wxT("b.pdf"), wxT("a.pdf"), wxT("notes.txt")}) {
    wxFile(program + wxT("/manuals/") + name, wxFile::write).Write(wxT("%PDF"));
  }
  // The header line must not become an entry. The two records differ in form: the first has a
  // quoted name and commas, the second semicolons and no quotes, and both must be understood. The
  // temporary file object closes at the end of the statement, so the text is on disk before the
  // next window reads it.
  wxFile(program + wxT("/developer/tools.csv"), wxFile::write)
      .Write(wxT("Name,Type,Command\n\"Hex editor\",wait,ghex\nCalc;nowait;bc\n"));
  frame = Show(nullptr, 4);
  wxMenuItem* manuals = frame->GetMenuBar()->FindItem(MainFrame::kIdManuals);
  ASSERT_NE(manuals, nullptr);
  EXPECT_EQ(ItemLabels(manuals->GetSubMenu()), (std::vector<wxString>{wxT("a.pdf"), wxT("b.pdf")}));
  EXPECT_EQ(frame->GetMenuBar()->FindItem(MainFrame::kIdToolsMenu), nullptr) << "below level 5 the file is not read";
  EXPECT_TRUE(frame->GetToolEntries().empty());
  Release(frame);

  frame = Show(nullptr, 5);
  wxMenuItem* tools = frame->GetMenuBar()->FindItem(MainFrame::kIdToolsMenu);
  ASSERT_NE(tools, nullptr);
  ASSERT_NE(tools->GetSubMenu(), nullptr);
  ASSERT_NE(frame->GetMenuBar()->FindItem(MainFrame::kIdTools), nullptr);
  EXPECT_EQ(frame->GetMenuBar()->FindItem(MainFrame::kIdTools)->GetItemLabelText(), "Hex editor")
      << "the first tool has an id of its own";
  EXPECT_EQ(ItemLabels(tools->GetSubMenu()), (std::vector<wxString>{wxT("Hex editor"), wxT("Calc")}));
  // The separator comes only together with Tools; the same level without a tools file ended at
  // Access Level. The manuals exist by now but are not listed here, as their submenu belongs to
  // another menu.
  EXPECT_EQ(ItemLabels(frame->GetMenuBar()->GetMenu(2)),
            (std::vector<wxString>{wxT("&Language"), wxT("&Access Level"), wxT("-"), wxT("&Tools")}));
  // Ids count up from kIdTools in the order of the file: Hex editor has kIdTools itself, Calc the
  // next one. The submenu has the separate id kIdToolsMenu.
  EXPECT_EQ(frame->GetMenuBar()->FindItem(MainFrame::kIdTools + 1)->GetHelp(), "Calc");
  Release(frame);
}

}  // namespace
