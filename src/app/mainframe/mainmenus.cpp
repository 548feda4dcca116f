// The main window's menu bar: the fixed menus built once per window, the
// items and menus that come and go with the current document, and the
// rules that enable them.

#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>

#include "app/startup/accesslevel.h"
#include "app/startup/zelmorpc.h"
#include "app/mainframe/maindocumentkind.h"
#include "app/mainframe/mainframe.h"
#include "app/mainframe/maintexts.h"
#include "app/startup/windowfactories.h"
#include "documents/inverterdocument.h"
#include "qvx/files/qvxcsvstring.h"
#include "qvx/docview/qvxmenu.h"
#include "qvx/text/qvxmessage.h"
#include "widgets/bars/statusbar.h"

namespace app {

namespace {

// The text domains in which the menu keys are looked up. A key belongs to its domain, so moving an
// item to the other one makes the lookup use a different entry.
#define MAIN wxT("MainFrame")
#define APP wxT("Application")

// A menu text and its help text; the help key is the label key with
// "help " in front unless given.
struct Item {
  // Also the key by which the item is found again later, when it is enabled, removed or used as
  // the reference for another item's place.
  int id;
  const wxChar* domain;
  const wxChar* key;
  const wxChar* label;
  const wxChar* help;
  // Null in both optional fields means the usual rule of Help applies. Set them only when the help
  // text is stored under another domain or key than the label.
  const wxChar* helpDomain = nullptr;
  const wxChar* helpKey = nullptr;
};

wxString Label(const Item& item) { return texts::Menu(item.domain, item.key, item.label); }

// For kFileOpen the key becomes "help file.open" in the item's own domain. kCloseDevice shares the
// label key "file.close" with kFileClose, so it names "help device.close" in the other domain to
// get its own help text. Items that open a submenu have a null help and get an empty string.
wxString Help(const Item& item) {
  if (item.help == nullptr) return wxString();
  const wxString domain = item.helpDomain ? item.helpDomain : item.domain;
  const wxString key = item.helpKey ? wxString(item.helpKey) : wxT("help ") + wxString(item.key);
  return texts::Menu(domain, key, item.help);
}

void Append(wxMenu* menu, const Item& item, wxItemKind kind = wxITEM_NORMAL) {
  menu->Append(item.id, Label(item), Help(item), kind);
}

wxString Title(const wxChar* domain, const wxChar* key, const wxChar* label) {
  return texts::Menu(domain, key, label);
}

// Takes the menu out of the menu bar and deletes it.
void RemoveTopMenu(wxMenuBar* bar, wxMenu*& menu) {
  // A null member means the menu is not shown, so callers can remove without checking first.
  if (menu == nullptr) return;
  if (bar != nullptr) {
    // The menu is searched by pointer and not by title, as titles depend on the language. Remove
    // only detaches the menu and hands it back to the caller, which is why it is still deleted
    // below.
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
      if (bar->GetMenu(i) == menu) {
        bar->Remove(i);
        break;
      }
    }
  }
  delete menu;
  // The member is passed by reference and cleared here, so it never points to the deleted menu and
  // a second call does nothing.
  menu = nullptr;
}

// Takes ownership of the menu: it ends up either in the menu bar or deleted, and the caller must
// not use it afterwards unless member was set. The member is set only on success and is not
// cleared on failure, so callers remove the old menu first.
void InsertTopMenu(wxMenuBar* bar, wxMenu*& member, wxMenu* menu, const wxString& title, const wxString& refTitle,
                   bool after) {
  if (bar == nullptr) {
    delete menu;
    return;
  }
  // The reference title must come from the same domain, key and default label as in CreateMenuBar,
  // otherwise the menu is not found and the new one is dropped without a message.
  const int ref = bar->FindMenu(refTitle);
  if (ref == wxNOT_FOUND) {
    delete menu;
    return;
  }
  // With File at 0, Device at 1 and Extra at 2, "after Device" gives 1 + 1 = 2 and "before Extra"
  // gives 2 as well: Insert moves the menu at that position to the right.
  const size_t pos = static_cast<size_t>(after ? ref + 1 : ref);
  if (!bar->Insert(pos, menu, title)) {
    delete menu;
    return;
  }
  member = menu;
}

const Item kFileOpen{wxID_OPEN, APP, wxT("file.open"), wxT("&Open\tCTRL+O"), wxT("Open file")};
const Item kFileClose{wxID_CLOSE, APP, wxT("file.close"), wxT("&Close"), wxT("Close file")};
const Item kFileSave{wxID_SAVE, APP, wxT("file.save"), wxT("&Save\tCTRL+S"), wxT("Save file")};
const Item kFileSaveAs{wxID_SAVEAS, APP, wxT("file.save as"), wxT("Save &As"), wxT("Save file as")};
const Item kFileRecent{MainFrame::kIdRecentFiles, APP, wxT("file.file"), wxT("Recent &Files"), nullptr};
const Item kFileExit{wxID_EXIT, APP, wxT("file.exit"), wxT("E&xit"), wxT("Exit program")};

const Item kConnect{MainFrame::kIdConnect, APP, wxT("device.connect"), wxT("C&onnect"), wxT("Connect to device")};
const Item kDisconnect{MainFrame::kIdDisconnectItem, APP, wxT("device.disconnect"), wxT("&Disconnect"),
                       wxT("Disconnect from device")};
const Item kCloseDevice{MainFrame::kIdCloseDevice, APP, wxT("file.close"), wxT("&Close"),
                        wxT("Close device and file"), MAIN, wxT("help device.close")};
const Item kFileDownload{MainFrame::kIdFileDownload, APP, wxT("device.download file"), wxT("&File Download"),
                         wxT("Write all data from file to device")};
const Item kFirmware{MainFrame::kIdFirmwareUpdate, MAIN, wxT("device.firmware upd"), wxT("Firmware &Update"),
                     wxT("Download firmware update to device")};
const Item kTftp{MainFrame::kIdTftpUpdate, MAIN, wxT("device.tftp frimware update"), wxT("Firmware &Update via TFTP"),
                 wxT("Download firmware update to device via TFTP")};
const Item kFactory{MainFrame::kIdFactorySettings, MAIN, wxT("device.factory settings"), wxT("&Factory Settings"),
                    wxT("reset factory settings")};
const Item kReset{MainFrame::kIdReset, MAIN, wxT("device.reset"), wxT("&Reset"), wxT("Reset")};

const Item kLanguage{MainFrame::kIdLanguage, APP, wxT("extra.language"), wxT("&Language"), wxT("Select Language")};
const Item kAccess{MainFrame::kIdAccessLevel, MAIN, wxT("extra.access level"), wxT("&Access Level"),
                   wxT("Change access level")};
const Item kTools{MainFrame::kIdToolsMenu, MAIN, wxT("extra.tools"), wxT("&Tools"), nullptr};

const Item kMyControls{MainFrame::kIdMyControls, MAIN, wxT("window.my controls"), wxT("&My Controls"),
                       wxT("Show/Hide sidebar")};
const Item kTaskBar{MainFrame::kIdTaskBarItem, MAIN, wxT("window.taskbar"), wxT("&Taskbar"), wxT("Show/Hide taskbar")};
const Item kCloseAll{MainFrame::kIdCloseAll, MAIN, wxT("window.close all"), wxT("&Close All"),
                     wxT("Close all windows")};

const Item kManuals{MainFrame::kIdManuals, APP, wxT("help.manuals"), wxT("&Manuals"), nullptr};

// Selection menu.
const Item kSelActual{MainFrame::kIdActualValues, APP, wxT("tasks.actual values"), wxT("Actual &Values"),
                      wxT("Show actual values")};
const Item kSelParameter{MainFrame::kIdParameter, APP, wxT("tasks.parameter"), wxT("&Parameter"),
                         wxT("Edit parameters")};
const Item kSelDeviceInfo{MainFrame::kIdDeviceInfo, MAIN, wxT("tasks.device info"), wxT("&Device Info"),
                          wxT("Show device information")};
const Item kSelError{MainFrame::kIdErrorState, APP, wxT("tasks.error state"), wxT("&Error"), wxT("Show error")};
const Item kSelControl{MainFrame::kIdControl, APP, wxT("tasks.control"), wxT("&Control"), wxT("Control device")};
const Item kSelScope{MainFrame::kIdOscilloscope, APP, wxT("tasks.oscilloscope"), wxT("&Oscilloscope"),
                     wxT("Oscilloscope function")};
const Item kSelInternal{MainFrame::kIdInternalScope, APP, wxT("tasks.internal oscilloscope"),
                        wxT("&Internal Oscilloscope"), wxT("Internal Oscilloscope function")};

// Administration menu.
const Item kAdmPara{MainFrame::kIdParameterAdmin, MAIN, wxT("admin.para admin"), wxT("&Parameter Administration"),
                    wxT("Administrate parameter")};
const Item kAdmMmi{MainFrame::kIdMmiAdmin, MAIN, wxT("admin.mmi admin"), wxT("&MMI Administration"),
                   wxT("Administrate MMI data")};
const Item kAdmMotor{MainFrame::kIdSaveMotor, MAIN, wxT("admin.save motor data"), wxT("&Save motor parameter"),
                     wxT("Write motor parameter to file")};
const Item kAdmDownload{MainFrame::kIdSaveDownload, MAIN, wxT("admin.save para update"), wxT("&Save download file"),
                        wxT("Write parameter data to download file")};

// Device-menu items that come and go.
const Item kWriteValues{MainFrame::kIdWriteValues, APP, wxT("device.writeValues"), wxT("&Write values"),
                        wxT("Write parameter values to device")};
const Item kReadAll{MainFrame::kIdReadAll, APP, wxT("device.read"), wxT("&Read everything"),
                    wxT("Read everything from device")};
const Item kAutoWrite{MainFrame::kIdAutoWriteItem, APP, wxT("device.autowrite"), wxT("&Auto write values"),
                      wxT("Automatically write changed parameter values to device")};
const Item kDownloadData{MainFrame::kIdDownloadData, APP, wxT("device.download"), wxT("&Download data"),
                         wxT("Write all data to device")};
const Item kCommissioning{MainFrame::kIdCommissioning, APP, wxT("device.comm"), wxT("Co&mmissioning"),
                          wxT("Self commissioning")};

// Extra-menu items that come and go.
const Item kEtherCat{MainFrame::kIdSaveEtherCat, MAIN, wxT("extra.save ethercat file"), wxT("Save &EtherCAT file"),
                     wxT("Save EtherCAT file")};
const Item kEthernetIp{MainFrame::kIdResetEthernetIp, MAIN, wxT("extra.reset ethernetip parameter"),
                       wxT("&Reset EtherNet/IP parameter"), wxT("Reset all EtherNet/IP parameter")};
const Item kDeleteHistory{MainFrame::kIdDeleteErrorHistory, MAIN, wxT("extra.delete error history"),
                          wxT("&Delete error history (Developer)"), wxT("Delete error history for developer")};
const Item kProfinet{MainFrame::kIdProfinetName, MAIN, wxT("extra.profinet name"), wxT("&PROFINET Name"),
                     wxT("Set PROFINET name")};
const Item kBtName{MainFrame::kIdBluetoothName, MAIN, wxT("extra.bluetooth name"), wxT("&Bluetooth Name"),
                   wxT("Set bluetooth name")};
const Item kBtPin{MainFrame::kIdBluetoothPin, MAIN, wxT("extra.bluetooth pin"), wxT("Bluetooth &PIN"),
                  wxT("Set bluetooth PIN")};

// Passes the item's translated texts on, so that UpdateMenus can state in one line per item
// whether it is shown and which item it follows.
wxMenuItem* ShowAfter(bool show, wxMenuBar* bar, int refId, const Item& item, bool separator,
                      wxItemKind kind = wxITEM_NORMAL) {
  return qvx::ShowMenuItemAfter(show, bar, refId, item.id, Label(item), Help(item), separator, kind);
}

// Items come and go with the document, and wxMenuBar::Enable expects an existing id. The search
// first makes a call for an item that is not shown harmless.
void EnableItem(wxMenuBar* bar, int id, bool enable) {
  if (bar != nullptr && bar->FindItem(id) != nullptr) bar->Enable(id, enable);
}

}  // namespace

// ---------------------------------------------------------------------------
// Fixed menus

void MainFrame::CreateMenuBar() {
  // The status bar is made here too, ahead of the menus, and starts with the state for no device.
  auto* bar = new qvx::StatusBar(this);
  SetStatusBar(bar);
  bar->SetConnectionState(qvx::StatusBar::kNoDevice);
  UpdateAccessLevelField();

  // Built completely before SetMenuBar at the end hands it to the window. Until then GetMenuBar
  // does not return it, so the functions that add document menus have nothing to insert into.
  auto* menus = new wxMenuBar;

  auto* file = new wxMenu;
  Append(file, kFileOpen);
  file->AppendSeparator();
  Append(file, kFileClose);
  Append(file, kFileSave);
  Append(file, kFileSaveAs);
  file->AppendSeparator();
  // Owned by the File menu once appended; the member is only a second pointer to it and must not
  // be deleted separately.
  recentFilesMenu_ = new wxMenu;
  file->Append(kFileRecent.id, Label(kFileRecent), recentFilesMenu_);
  file->AppendSeparator();
  Append(file, kFileExit);
  if (wxDocManager* manager = GetDocumentManager()) {
    // The first call registers the menu, so that files opened later are added to it; the second
    // fills in the files the history already holds.
    manager->FileHistoryUseMenu(recentFilesMenu_);
    manager->FileHistoryAddFilesToMenu(recentFilesMenu_);
  }
  menus->Append(file, Title(APP, wxT("file"), wxT("&File")));

  auto* device = new wxMenu;
  Append(device, kConnect);
  // The access level is checked only while the menu is built. Code that uses this item must
  // therefore allow for its absence, as UpdateDriverCommands does by searching for it first.
  if (ZELMORpc::HasAccessLevel(kAccessOem)) Append(device, kDisconnect, wxITEM_CHECK);
  Append(device, kCloseDevice);
  device->AppendSeparator();
  Append(device, kFileDownload);
  Append(device, kFirmware);
  Append(device, kTftp);
  Append(device, kFactory);
  Append(device, kReset);
  menus->Append(device, Title(APP, wxT("device"), wxT("&Device")));

  auto* extra = new wxMenu;
  Append(extra, kLanguage);
  Append(extra, kAccess);
  // Must run before the next condition, which tests the entries it reads. Without entries neither
  // the separator nor the submenu is added.
  if (ZELMORpc::HasAccessLevel(kAccessDeveloper)) ReadToolsFile();
  if (ZELMORpc::HasAccessLevel(kAccessDeveloper) && !toolEntries_.empty()) {
    extra->AppendSeparator();
    auto* tools = new wxMenu;
    // Entry n gets the id kIdTools + n, so the third tool has kIdTools + 2. The order of
    // toolEntries_ must stay unchanged while the menu exists, and the ids following kIdTools must
    // be free for as many tools as there are entries.
    for (size_t n = 0; n < toolEntries_.size(); ++n) {
      const qvx::CsvString record(toolEntries_[n], wxString(), wxT("\""));
      // The first field is the menu text; the check avoids reading field 0 of a record without
      // fields.
      const wxString name = record.Fields().empty() ? wxString() : record.Fields()[0];
      const int id = kIdTools + static_cast<int>(n);
      tools->Append(id, name, name);
      Bind(wxEVT_MENU, &MainFrame::OnTool, this, id);
    }
    extra->Append(kTools.id, Label(kTools), tools);
  }
  menus->Append(extra, Title(APP, wxT("extra"), wxT("&Extra")));

  auto* window = new wxMenu;
  Append(window, kMyControls, wxITEM_CHECK);
  Append(window, kTaskBar, wxITEM_CHECK);
  Append(window, kCloseAll);
  menus->Append(window, Title(MAIN, wxT("window"), wxT("&Window")));

  auto* help = new wxMenu;
  // Fills manualFiles_ before it is tested; with no manuals the submenu is left out altogether.
  ListManualFiles();
  if (!manualFiles_.empty()) {
    auto* manuals = new wxMenu;
    for (size_t n = 0; n < manualFiles_.size(); ++n) {
      // The name after the last separator of the path.
      const wxString& path = manualFiles_[n];
      const wxString name = path.AfterLast(wxFileName::GetPathSeparator());
      // The id encodes the position in manualFiles_: the first manual has kIdFirstManual, the
      // second kIdFirstManual + 1.
      const int id = kIdFirstManual + static_cast<int>(n);
      manuals->Append(id, name, name);
      Bind(wxEVT_MENU, &MainFrame::OnOpenManual, this, id);
    }
    help->Append(kManuals.id, Label(kManuals), manuals);
  }
  wxString about = texts::Menu(APP, wxT("help.about"), wxT("&About $1"));
  // Replaced after the lookup, so that a translation can put the program name anywhere in its
  // text.
  about.Replace(wxT("$1"), qvx::GetAppDisplayName());
  help->Append(wxID_ABOUT, about, texts::Menu(APP, wxT("help help.about"), wxT("About this application")));
  menus->Append(help, Title(APP, wxT("help"), wxT("&Help")));

  SetMenuBar(menus);
}

// Sorting gives the manuals a stable order in the menu. CreateMenuBar derives the command ids from
// the positions, so refilling the list later without rebuilding the submenu could make an id stand
// for another file.
void MainFrame::ListManualFiles() {
  manualFiles_.clear();
  wxArrayString found;
  ZELMORpc::GetManualFiles(found);
  found.Sort();
  for (const wxString& path : found) manualFiles_.push_back(path);
}

// ---------------------------------------------------------------------------
// Menus that come and go

void MainFrame::ShowSelectionMenu() {
  // Removing first means the menu is built anew for each document, and that the early return below
  // leaves no menu of the previous document behind.
  RemoveSelectionMenu();
  const DocumentKind kind = DocumentKind::Of(GetDocument());
  // The code below uses doc without a null check and relies on ready being false when there is no
  // document.
  if (!kind.ready || kind.oscilloscopeFile) return;
  InverterDocument* doc = GetDocument();
  auto* menu = new wxMenu;
  if (doc->HasGroup(6)) Append(menu, kSelActual);
  if (doc->HasGroup(2)) Append(menu, kSelParameter);
  if (doc->HasGroup(5)) Append(menu, kSelDeviceInfo);
  if (doc->HasParameterB0000()) Append(menu, kSelError);
  // Added without knowing whether items stand on both sides of it; the tidying call before the
  // insertion deals with a separator that has nothing to divide.
  menu->AppendSeparator();
  // Only a connected kind of document with group 13 qualifies. For the restricted vendor the OEM
  // access level is needed as well; for other vendors the level does not matter here.
  if (kind.device && doc->HasGroup(13) && (!IsRestrictedVendor() || ZELMORpc::HasAccessLevel(kAccessOem))) {
    Append(menu, kSelControl);
  }
  if (doc->HasOscilloscope() && doc->HasGroup(2)) Append(menu, kSelScope);
  // Stricter than the item above: besides the scope itself and group 2, it asks for the
  // application access level.
  if (doc->HasInternalScope() && doc->HasGroup(2) && ZELMORpc::HasAccessLevel(kAccessApplication)) {
    Append(menu, kSelInternal);
  }
  qvx::RemoveSurplusSeparators(menu);
  InsertTopMenu(GetMenuBar(), selectionMenu_, menu, Title(MAIN, wxT("tasks"), wxT("&Selection")),
                Title(APP, wxT("device"), wxT("&Device")), true);
}

void MainFrame::RemoveSelectionMenu() { RemoveTopMenu(GetMenuBar(), selectionMenu_); }

void MainFrame::ShowAdministrationMenu() {
  RemoveAdministrationMenu();
  const DocumentKind kind = DocumentKind::Of(GetDocument());
  // The access level is read on each call, so after a change of level this method has to run again
  // before the menu appears or goes.
  if (!kind.ready || !ZELMORpc::HasAccessLevel(kAccessOem) || kind.oscilloscopeFile) return;
  auto* menu = new wxMenu;
  Append(menu, kAdmPara);
  // Parameter administration is offered for each document that gets this far, while the other
  // items depend on its kind. A download document gets the motor item but not the one that saves a
  // download file.
  if (kind.deviceDocument || kind.downloadDocument) Append(menu, kAdmMmi);
  menu->AppendSeparator();
  if (kind.deviceDocument || kind.downloadDocument) Append(menu, kAdmMotor);
  if (kind.deviceDocument) Append(menu, kAdmDownload);
  qvx::RemoveSurplusSeparators(menu);
  // After the selection menu when it is there, else after the device menu.
  const wxString ref = selectionMenu_ != nullptr ? Title(MAIN, wxT("tasks"), wxT("&Selection"))
                                                 : Title(APP, wxT("device"), wxT("&Device"));
  // The order of the two menus does not depend on which is shown first. If Administration is
  // already there, ShowSelectionMenu still inserts directly after Device and pushes it one place
  // to the right.
  InsertTopMenu(GetMenuBar(), administrationMenu_, menu, Title(MAIN, wxT("admin"), wxT("&Administration")), ref,
                true);
}

void MainFrame::RemoveAdministrationMenu() { RemoveTopMenu(GetMenuBar(), administrationMenu_); }

// The oscilloscope and parameter menus are built by the libraries of their
// views for the document, directly before "&Extra"; while a library is not
// built its menu is not shown.
void MainFrame::ShowDocumentMenu(DocumentMenuKind kind, wxMenu*& member, const wxString& title) {
  // Done before the checks, so that each early return leaves the member null and no menu of an
  // earlier document in the bar.
  RemoveTopMenu(GetMenuBar(), member);
  if (!HasDocumentMenu(kind) || GetDocument() == nullptr) return;
  wxMenu* menu = CreateDocumentMenu(kind, GetDocument(), nullptr);
  if (menu == nullptr) return;
  // Because each menu goes directly before Extra, the one shown last stands nearest to it: showing
  // Oscilloscope and then Parameter gives Oscilloscope, Parameter, Extra.
  InsertTopMenu(GetMenuBar(), member, menu, title, Title(APP, wxT("extra"), wxT("&Extra")), false);
}

void MainFrame::ShowOscilloscopeMenu() {
  // The member passed here is the one that RemoveOscilloscopeMenu clears; each document menu has
  // its own, so they are shown and removed independently.
  ShowDocumentMenu(DocumentMenuKind::kOscilloscope, oscilloscopeMenu_,
                   Title(APP, wxT("tasks.oscilloscope"), wxT("&Oscilloscope")));
}
void MainFrame::RemoveOscilloscopeMenu() { RemoveTopMenu(GetMenuBar(), oscilloscopeMenu_); }
void MainFrame::ShowInternalScopeMenu() {
  ShowDocumentMenu(DocumentMenuKind::kInternalOscilloscope, internalScopeMenu_,
                   Title(APP, wxT("tasks.internal oscilloscope"), wxT("&Internal Oscilloscope")));
}
void MainFrame::RemoveInternalScopeMenu() { RemoveTopMenu(GetMenuBar(), internalScopeMenu_); }
void MainFrame::ShowParameterMenu() {
  ShowDocumentMenu(DocumentMenuKind::kParameter, parameterMenu_, Title(APP, wxT("tasks.parameter"), wxT("&Parameter")));
}
void MainFrame::RemoveParameterMenu() { RemoveTopMenu(GetMenuBar(), parameterMenu_); }

// ---------------------------------------------------------------------------
// Document-dependent items

void MainFrame::UpdateMenus() {
  wxMenuBar* bar = GetMenuBar();
  if (bar == nullptr) return;
  InverterDocument* doc = GetDocument();
  // Computed for a null document too. In the conditions below kind.ready, or deviceReady which
  // includes it, stands before each use of doc, and the short-circuit keeps a null pointer from
  // being used. Keep that order when adding conditions.
  const DocumentKind kind = DocumentKind::Of(doc);

  // Refresh needs something to refresh: either the side bar exists or the centre panel works with
  // it.
  const bool panelUsesSideBar = centerPanel_ != nullptr && CenterUsesSideBar();
  qvx::EnableCommand(this, kIdRefresh, kind.ready && (sideBar_ != nullptr || panelUsesSideBar));

  EnableItem(bar, wxID_SAVEAS, kind.ready && doc->HasGroup(2));
  EnableItem(bar, kIdImport, doc != nullptr);
  EnableItem(bar, kIdCloseDevice, kind.ready && kind.device);

  // True whenever deviceReady is true, since kind.device is one of its alternatives. Auto write,
  // placed after Write values, thus has its reference item whenever it is to be shown.
  const bool writeShown = kind.ready && (kind.device || kind.deviceDocument || kind.secondFamilyDevice);
  const bool deviceReady = kind.ready && kind.device;
  // The order of these calls matters: Auto write is placed after Write values and Commissioning
  // after Auto write, so each reference item has to be handled before the item that follows it.
  ShowAfter(writeShown, bar, kIdCloseDevice, kWriteValues, false);
  ShowAfter(deviceReady, bar, kIdCloseDevice, kReadAll, true);
  ShowAfter(deviceReady, bar, kIdWriteValues, kAutoWrite, false, wxITEM_CHECK);
  ShowAfter(kind.ready && (kind.motorDocument || kind.downloadDocument), bar, kIdCloseDevice, kDownloadData, true);
  ShowAfter(deviceReady, bar, kIdAutoWriteItem, kCommissioning, true);
  // Shown for a device document even without a connection, but usable only while connected.
  EnableItem(bar, kIdReadAll, kind.connected);
  EnableItem(bar, kIdCommissioning, kind.connected);
  qvx::TidyMenu(bar, Title(APP, wxT("device"), wxT("&Device")));

  ShowAfter(deviceReady && doc->GetPropertyBool(wxT("FeatureEthercatFile")), bar, kIdAccessLevel, kEtherCat, true);
  ShowAfter(deviceReady && doc->HasFeature(15), bar, kIdAccessLevel, kEthernetIp, true);
  ShowAfter(deviceReady && ZELMORpc::HasAccessLevel(kAccessApplication), bar, kIdAccessLevel, kDeleteHistory, false);
  ShowAfter(deviceReady && doc->GetPropertyBool(wxT("FeatureProfiNetName")), bar, kIdAccessLevel, kProfinet, false);
  // Kept in a variable because it also decides where the PIN item goes: after the name item when
  // that is shown, otherwise after Access Level, as the name item is then not there to refer to.
  const bool btName = deviceReady && doc->HasParameter(0x200BD);
  ShowAfter(btName, bar, kIdAccessLevel, kBtName, false);
  ShowAfter(deviceReady && doc->HasParameter(0x200BE), bar, btName ? kIdBluetoothName : kIdAccessLevel, kBtPin,
            false);
  // Some of these items may not have been shown above; EnableItem skips them.
  EnableItem(bar, kIdDeleteErrorHistory, kind.connected);
  EnableItem(bar, kIdProfinetName, kind.connected);
  EnableItem(bar, kIdBluetoothName, kind.connected);
  EnableItem(bar, kIdBluetoothPin, kind.connected);
  qvx::TidyMenu(bar, Title(APP, wxT("extra"), wxT("&Extra")));

  EnableItem(bar, kIdMyControls, kind.ready && doc->HasGroup(6));
  // One of the four contents is enough, as the task bar then has something to offer; an
  // oscilloscope file is excluded whatever it contains.
  EnableItem(bar, kIdTaskBarItem,
             kind.ready && !kind.oscilloscopeFile &&
                 (doc->HasGroup(2) || doc->HasGroup(6) || doc->HasParameterB0000() || doc->HasOscilloscope()));
  // A document that is not ready yet keeps this enabled: with ready false the bracket is false and
  // its negation true. Only a ready oscilloscope file, or no document, disables it.
  EnableItem(bar, kIdCloseAll, doc != nullptr && !(kind.ready && kind.oscilloscopeFile));

  // Comes last because it sets the state of Write values and Download data, which must already be
  // in the menu.
  UpdateDriverCommands();
}

// Fetches the document and its kind itself, so it can also run alone when only the available
// drivers or the connection have changed.
void MainFrame::UpdateDriverCommands() {
  wxMenuBar* bar = GetMenuBar();
  InverterDocument* doc = GetDocument();
  const DocumentKind kind = DocumentKind::Of(doc);
  const bool driver = InverterDocument::IsAnyDriverAvailable();

  qvx::EnableCommand(this, kIdConnect, driver);
  // Starts from any way to reach a drive, then is withdrawn for a document outside the main family
  // or one on a TCP port. A drive connected over TCP thus gives true first and false after the
  // next line; without a document the first value stands.
  bool serialUpdate = driver || kind.connected;
  if (doc != nullptr && (!kind.mainFamily || doc->GetDevicePort().IsTcp())) serialUpdate = false;
  qvx::EnableCommand(this, kIdFirmwareUpdate, serialUpdate);
  // The counterpart for TCP: it needs a live connection and feature 47, and an available driver
  // alone is not enough. Here kind.connected guards the use of doc.
  qvx::EnableCommand(this, kIdTftpUpdate, kind.connected && doc->GetDevicePort().IsTcp() && doc->HasFeature(47));
  if (doc != nullptr) {
    // A device document writes to its own drive and so must be connected. A file document only
    // needs a driver, because OnWrite and OnDownload let the user pick the drive afterwards.
    if (doc->IsDevice()) {
      qvx::EnableCommand(this, kIdWriteValues, kind.connected);
    } else {
      qvx::EnableCommand(this, kIdWriteValues, driver);
      qvx::EnableCommand(this, kIdDownloadData, driver);
    }
  }
  qvx::EnableCommand(this, kIdFileDownload, driver || kind.connected);
  qvx::EnableCommand(this, kIdReset, driver || kind.connected);
  wxToolBar* tools = GetToolBar();
  // Tool and menu item are changed only when both exist and the tool is pressed in; otherwise both
  // keep their present state. Treating them together keeps the toolbar and the menu in step.
  if (tools != nullptr && tools->FindById(kIdDisconnectTool) != nullptr && bar != nullptr &&
      bar->FindItem(kIdDisconnectItem) != nullptr && tools->GetToolState(kIdDisconnectTool)) {
    tools->EnableTool(kIdDisconnectTool, driver);
    bar->Enable(kIdDisconnectItem, driver);
  }
}

bool MainFrame::IsRestrictedVendor() {
  // Lower keeps the comparison independent of how the vendor text is capitalised. The empty
  // default makes a brand without a vendor text count as not restricted.
  return texts::Lookup(wxT("Text"), wxT("Brand"), wxT("Vendor"), wxString()).Lower() == wxT("kalvor");
}

}  // namespace app
