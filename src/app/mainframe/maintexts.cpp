/*
 * Holds the main window's own texts with their English defaults and gives out the wording in use.
 * A text is named by type, domain and key. The pane and connect dialog titles are read straight
 * from text objects defined here, while the other getters search by name through Lookup and fall
 * back on the default they pass. Strings are fetched anew at each call, so a caller that keeps one
 * keeps the wording of that moment. ErrorCannotLoad differs in returning the text object itself.
 */
#include "app/mainframe/maintexts.h"

namespace app::texts {

namespace {

// Macros rather than constants, so the table below consists of plain literals and depends on no
// other object being constructed first. The enclosing namespace does not confine them.
#define MAIN wxT("MainFrame")
#define APP wxT("Application")

using qvx::ResTextMenu;

// The main window's own menu texts (the others belong to the shared tables).
const ResTextMenu kMenuTexts[] = {
    {MAIN, wxT("help device.close"), wxT("Close device and file")},
    {MAIN, wxT("device.firmware upd"), wxT("Firmware &Update")},
    {MAIN, wxT("help device.firmware upd"), wxT("Download firmware update to device")},
    {MAIN, wxT("device.tftp frimware update"), wxT("Firmware &Update via TFTP")},
    {MAIN, wxT("help device.tftp frimware update"), wxT("Download firmware update to device via TFTP")},
    {MAIN, wxT("device.factory settings"), wxT("&Factory Settings")},
    {MAIN, wxT("help device.factory settings"), wxT("reset factory settings")},
    {MAIN, wxT("device.reset"), wxT("&Reset")},
    {MAIN, wxT("help device.reset"), wxT("Reset")},
    {MAIN, wxT("extra.access level"), wxT("&Access Level")},
    {MAIN, wxT("help extra.access level"), wxT("Change access level")},
    {MAIN, wxT("extra.tools"), wxT("&Tools")},
    {MAIN, wxT("window"), wxT("&Window")},
    {MAIN, wxT("window.my controls"), wxT("&My Controls")},
    {MAIN, wxT("help window.my controls"), wxT("Show/Hide sidebar")},
    {MAIN, wxT("window.taskbar"), wxT("&Taskbar")},
    {MAIN, wxT("help window.taskbar"), wxT("Show/Hide taskbar")},
    {MAIN, wxT("window.close all"), wxT("&Close All")},
    {MAIN, wxT("help window.close all"), wxT("Close all windows")},
    {MAIN, wxT("tasks"), wxT("&Selection")},
    {MAIN, wxT("admin"), wxT("&Administration")},
    {MAIN, wxT("tasks.device info"), wxT("&Device Info")},
    {MAIN, wxT("help tasks.device info"), wxT("Show device information")},
    {MAIN, wxT("admin.para admin"), wxT("&Parameter Administration")},
    {MAIN, wxT("help admin.para admin"), wxT("Administrate parameter")},
    {MAIN, wxT("admin.mmi admin"), wxT("&MMI Administration")},
    {MAIN, wxT("help admin.mmi admin"), wxT("Administrate MMI data")},
    {MAIN, wxT("admin.save motor data"), wxT("&Save motor parameter")},
    {MAIN, wxT("help admin.save motor data"), wxT("Write motor parameter to file")},
    {MAIN, wxT("admin.save para update"), wxT("&Save download file")},
    {MAIN, wxT("help admin.save para update"), wxT("Write parameter data to download file")},
    {MAIN, wxT("extra.save ethercat file"), wxT("Save &EtherCAT file")},
    {MAIN, wxT("help extra.save ethercat file"), wxT("Save EtherCAT file")},
    {MAIN, wxT("extra.reset ethernetip parameter"), wxT("&Reset EtherNet/IP parameter")},
    {MAIN, wxT("help extra.reset ethernetip parameter"), wxT("Reset all EtherNet/IP parameter")},
    {MAIN, wxT("extra.delete error history"), wxT("&Delete error history (Developer)")},
    {MAIN, wxT("help extra.delete error history"), wxT("Delete error history for developer")},
    {MAIN, wxT("extra.profinet name"), wxT("&PROFINET Name")},
    {MAIN, wxT("help extra.profinet name"), wxT("Set PROFINET name")},
    {MAIN, wxT("extra.bluetooth name"), wxT("&Bluetooth Name")},
    {MAIN, wxT("help extra.bluetooth name"), wxT("Set bluetooth name")},
    {MAIN, wxT("extra.bluetooth pin"), wxT("Bluetooth &PIN")},
    {MAIN, wxT("help extra.bluetooth pin"), wxT("Set bluetooth PIN")},
    {APP, wxT("help device.writeValues"), wxT("Write parameter values to device")},
};

// The arguments are domain, key and default text. These objects are constructed at program start,
// in no fixed order relative to other source files, so the getters that read them must not be
// called from another file's static initialisers.
const qvx::ResText kConnectTitle(APP, wxT("ConnectDlgTitle"), wxT("Connect to Device"));
const qvx::ResText kConnectMessage(APP, wxT("ConnectDlgComPort"), wxT("Select com port for device:"));
const qvx::ResText kSideBarTitle(wxT("SideBar"), wxT("Title"), wxT("My Controls"));
const qvx::ResText kTaskBarTitle(wxT("TaskBar"), wxT("Title"), wxT("Tasks"));

}  // namespace

// The default stands in only for a text object that does not exist. When one is found, its GetText
// result is returned as it is, even if empty.
wxString Lookup(const wxString& type, const wxString& domain, const wxString& key, const wxString& defaultText) {
  const qvx::ResText* text = qvx::ResText::Find(type, domain, key);
  return text != nullptr ? text->GetText() : defaultText;
}

// For example, TipReconnect searches for type "Menu", domain "Application" and key "help
// tool.reconnect", and gives "Reconnect to device" if nothing is found.
wxString Menu(const wxString& domain, const wxString& key, const wxString& defaultText) {
  return Lookup(wxT("Menu"), domain, key, defaultText);
}

const qvx::ResText& ErrorCannotLoad() {
  // Static because a reference to it may be returned and must outlive the call. It is constructed
  // on the first call, before the search, even if the search then succeeds.
  static const qvx::ResTextError fallback(APP, wxT("E122"), wxT("E122 Cannot load data from Device!"));
  const qvx::ResText* text = qvx::ResText::Find(wxT("Error"), APP, wxT("E122"));
  // Both branches are existing objects, seen as ResText, so the reference points at the object
  // itself and not at a temporary copy.
  return text != nullptr ? *text : fallback;
}

// Searched under the type "Text", not "Menu", so it calls Lookup directly.
wxString AccessLevelTip() {
  return Lookup(wxT("Text"), wxT("AccessLevel"), wxT("current"), wxT("Current access level"));
}
// The tip and the help text share a default but have separate keys, "help tool.reconnect" and
// "help file.reconnect", so a translation can word them differently.
wxString TipReconnect() { return Menu(APP, wxT("help tool.reconnect"), wxT("Reconnect to device")); }
wxString HelpReconnect() { return Menu(APP, wxT("help file.reconnect"), wxT("Reconnect to device")); }
wxString TipDisconnect() { return Menu(APP, wxT("help tool.disconnect"), wxT("Disconnect from device")); }
wxString HelpDisconnect() { return Menu(APP, wxT("help device.disconnect"), wxT("Disconnect from device")); }
wxString ConnectDialogTitle() { return kConnectTitle.GetText(); }
wxString ConnectDialogMessage() { return kConnectMessage.GetText(); }
wxString SideBarTitle() { return kSideBarTitle.GetText(); }
wxString TaskBarTitle() { return kTaskBarTitle.GetText(); }

}  // namespace app::texts
