/*
 * Defines the text objects shared by the status windows and the functions that look up application
 * texts by name. Each object is built during static initialisation from a domain, in most cases a
 * key, and its English wording. The domain keeps equal keys such as "Name" and "File" apart
 * between windows. The lookup functions work at call time instead, with the key supplied by the
 * caller. Code in other source files must not use any of these from its own static initialisers,
 * because the order between files is not fixed.
 */
#include "status/statustexts.h"

#include "app/startup/brand.h"
#include "documents/applicationtexts.h"

namespace statustext {

namespace {
// These must stay above the objects that use them: within one source file, statics are initialised
// from top to bottom, and a text built from a string not yet constructed would be undefined
// behaviour.
const wxString kErr = wxS("ErrorStatePanel");
const wxString kUtil = wxS("DeviceUtilization");
const wxString kPump = wxS("Multipump");
}  // namespace

// A const object at namespace scope is normally private to its source file. The extern
// declarations in the header give these external linkage, so a text added here needs its line
// there as well, or other files will fail to link.
const qvx::ResText ErrorNumber(kErr, wxS("error number"), wxS("Number"));
const qvx::ResText ErrorMessage(kErr, wxS("error message"), wxS("Message"));
const qvx::ResText ErrorTime(kErr, wxS("error time"), wxS("Time"));
const qvx::ResText ActiveTime(kErr, wxS("active time"), wxS("Active Time"));
const qvx::ResText ErrorCount(kErr, wxS("error count"), wxS("Count"));
const qvx::ResText TabChronology(kErr, wxS("tab chronology"), wxS("Chronology"));
const qvx::ResText TabCounters(kErr, wxS("tab counters"), wxS("Counters"));
const qvx::ResText HistoryHeader(kErr, wxS("Error History Frame Text"), wxS("Error History:"));
const qvx::ResText ClearHistory(kErr, wxS("delete button"), wxS("Clear error history"));
// The frame's texts sit in a domain apart from the panel's, since the panel also appears in a
// main-window pane that has no frame menu.
const qvx::ResText ErrorStateName(wxS("ErrorStateFrame"), wxS("Name"), wxS("Error"));
// In menu texts the ampersand marks the access key, here E, and is not shown. Entries of one menu
// should not share a letter.
const qvx::ResTextMenu ErrorStateFile(wxS("ErrorStateFrame"), wxS("File"), wxS("&Error"));
const qvx::ResTextMenu ErrorStateHistory(wxS("ErrorStateFrame"), wxS("error history"), wxS("&History"));
const qvx::ResTextMenu ErrorStateHelpHistory(wxS("ErrorStateFrame"), wxS("help error history"),
                                             wxS("Show error history"));

const qvx::ResText Tabular(kUtil, wxS("tabular"), wxS("Tabular"));
const qvx::ResText Graphically(kUtil, wxS("graphically"), wxS("Graphically"));
// The key names the quantity and not the wording, so the text can be reworded while the key stays.
const qvx::ResText ColInverterCurrent(kUtil, wxS("col label inv a"), wxS("Inverter current"));
const qvx::ResText ColMotorCurrent(kUtil, wxS("col label motor a"), wxS("Motor current"));
const qvx::ResText ColNominalPower(kUtil, wxS("col label nom w"), wxS("Nominal power"));
const qvx::ResText ColNominalFrequency(kUtil, wxS("col label nom hz"), wxS("Nominal frequency"));
// Motor current, inverter current, power and frequency have both a column heading and a choice;
// the two temperatures have only a choice. The headings are listed with the inverter current
// first, the choices with the motor current first, so the two sets must not be matched by
// position.
const qvx::ResText ChoiceMotorCurrent(kUtil, wxS("choiceList motor a"),
                                      wxS("Utilization related to the rated motor current"));
const qvx::ResText ChoiceInverterCurrent(kUtil, wxS("choiceList inv a"),
                                         wxS("Utilization related to the inverter rated curren"));
const qvx::ResText ChoiceMotorPower(kUtil, wxS("choiceList nom w"), wxS("Utilization related to the rated motor power"));
const qvx::ResText ChoiceMotorFrequency(kUtil, wxS("choiceList nom hz"),
                                        wxS("Utilization related to the rated motor frequency"));
const qvx::ResText ChoiceInternalTemp(kUtil, wxS("choiceList internal temp"),
                                      wxS("Utilization related to the internal temperature"));
const qvx::ResText ChoiceIgbtTemp(kUtil, wxS("choiceList igbt temp"), wxS("Utilization related to the IGBT temperature"));
const qvx::ResText DeviceUtilizationName(wxS("DeviceUtilizationFrame"), wxS("Name"), wxS("DeviceUtilization"));
const qvx::ResTextMenu DeviceUtilizationFile(wxS("DeviceUtilizationFrame"), wxS("File"), wxS("&DeviceUtilization"));

// A button text gets no separate key: the string with its ampersand is all it has besides the
// domain.
const qvx::ResTextButton MultipumpAcknowledge(kPump, wxS("&Acknowledge slave errores"));
const qvx::ResText MultipumpNotInMode(kPump, wxS("not in mode"), wxS("Not in multipump mode."));
// A whole sentence, unlike MultipumpSlaveName below, which is the bare word for a single device.
// The similar names are easy to mix up.
const qvx::ResText MultipumpSlave(kPump, wxS("config slave"), wxS("Configured as slave."));
const qvx::ResText MultipumpSlaveEmergency(kPump, wxS("config slave em"), wxS("Configured as slave with emergency mode."));
const qvx::ResText MultipumpFunction(kPump, wxS("function"), wxS("Function"));
const qvx::ResText MultipumpAddress(kPump, wxS("address"), wxS("Address"));
const qvx::ResText MultipumpStatus(kPump, wxS("status"), wxS("Status"));
const qvx::ResText MultipumpTargetSpeed(kPump, wxS("target speed"), wxS("Target speed"));
const qvx::ResText MultipumpActualSpeed(kPump, wxS("actual speed"), wxS("Actual speed"));
const qvx::ResText MultipumpOperatingHours(kPump, wxS("operating hours"), wxS("Operating hours"));
const qvx::ResText MultipumpTargetPressure(kPump, wxS("target pressure"), wxS("Target pressure"));
const qvx::ResText MultipumpActualPressure(kPump, wxS("actual pressure"), wxS("Actual pressure"));
const qvx::ResText MultipumpMaster(kPump, wxS("master"), wxS("Master"));
const qvx::ResText MultipumpSecondMaster(kPump, wxS("secound master"), wxS("Secound Master"));
const qvx::ResText MultipumpSlaveName(kPump, wxS("slave"), wxS("Slave"));
const qvx::ResText MultipumpInactive(kPump, wxS("inactive"), wxS("Inactive"));
const qvx::ResText MultipumpTimeout(kPump, wxS("timeout"), wxS("Timeout"));
// The frame domain is spelled with a capital P, while the panel's domain in kPump is "Multipump".
// Both spellings are part of the lookup and must be kept as they are.
const qvx::ResText MultiPumpName(wxS("MultiPumpFrame"), wxS("Name"), wxS("MultiPump"));
const qvx::ResTextMenu MultiPumpFile(wxS("MultiPumpFrame"), wxS("File"), wxS("&MultiPump"));

const qvx::ResText ActualValuesName(wxS("ActualValuesFrame"), wxS("Name"), wxS("Actual Values"));
const qvx::ResText DeviceInfoName(wxS("DeviceInfoFrame"), wxS("Name"), wxS("Device Info"));
const qvx::ResTextMenu ActualValuesFile(wxS("ActualValuesFrame"), wxS("File"), wxS("&Actual Values"));
const qvx::ResTextMenu DeviceInfoFile(wxS("DeviceInfoFrame"), wxS("File"), wxS("&Device Info"));
// The context menu has a domain of its own, not tied to one status window. The help text uses the
// same key with ".help" added.
const qvx::ResTextMenu AddToSidebar(wxS("ContextMenu"), wxS("Add2Sidebar"), wxS("&Add to sidebar"));
const qvx::ResTextMenu AddToSidebarHelp(wxS("ContextMenu"), wxS("Add2Sidebar.help"), wxS("Copy this item to the sidebar"));

const qvx::ResText DeleteHistoryName(wxS("DeleteErrorHistoryDialog"), wxS("Name"), wxS("Delete error history"));
// The line break is part of the text, so the warning takes two lines whatever the dialog's width.
const qvx::ResText DeleteHistoryWarning(wxS("DeleteErrorHistoryDialog"), wxS("warning"),
                                        wxS("This deletes the entire error history.\nThis process cannot be undone."));
const qvx::ResText ResetEthernetIpName(wxS("EthernetipParameterResetDialog"), wxS("Name"),
                                       wxS("Reset EtherNet/IP parameter"));
const qvx::ResText ResetEthernetIpWarning(wxS("EthernetipParameterResetDialog"), wxS("warning"),
                                          wxS("This resets all EhterNet/IP parameter.\nThis process cannot be undone."));
const qvx::ResTextButton DeleteHistoryAction(wxS("DeleteErrorHistoryDialog"), wxS("&delete"));
const qvx::ResTextButton ResetEthernetIpAction(wxS("EthernetipParameterResetDialog"), wxS("&reset"));
// $1 stands for the file and $2 for the line. A translation may move them but must keep both.
const qvx::ResTextError InternalError(wxS("Application"), wxS("SW.Internal"),
                                      wxS("E99999 Software: Internal error encountered, \nin file \n'$1' \nat line $2"));

namespace {
// The catalogue lives in a static library: asking its size keeps it linked.
const size_t kCatalogue = ApplicationTextCount();
}  // namespace

// The void cast counts as a use of kCatalogue, which avoids an unused-variable warning.
wxString AppText(const wxString& key) {
  (void)kCatalogue;
  // The group "Text" separates this from the menu and error lookups below, so the same key can
  // exist in all three. Nothing is cached here: every call does a new lookup.
  return qvx::ResText::LookupText(wxS("Text"), wxS("Application"), key); }
wxString AppMenu(const wxString& key) { return qvx::ResText::LookupText(wxS("Menu"), wxS("Application"), key); }
wxString AppError(const wxString& key) { return qvx::ResText::LookupText(wxS("Error"), wxS("Application"), key); }
// Reads an object defined in another source file, so it may only be called once static
// initialisation is over.
wxString VendorText() { return app::brand::Vendor.GetText(); }

}  // namespace statustext
