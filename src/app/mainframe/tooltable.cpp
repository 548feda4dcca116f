/*
 * Maps tool names to commands, icons and texts through one constant table, and turns a row into a
 * tool bar button. Find gives a handle that is simply the row number, and the getters index the
 * table with it. AddToToolBar gathers the getters' results, and GetBitmap loads the icon through
 * LoadIconBitmap, which reads the disk on each call. Row 0 stands for no tool and has its own
 * texts, so the getters for name, id and texts work on it without a check.
 */
#include "app/mainframe/tooltable.h"

#include "app/startup/programfiles.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/text/qvxstocktexts.h"

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/toolbar.h>

namespace app {

namespace {

using qvx::ResTextMenu;
namespace stock = qvx::stock;

#define APP wxT("Application")

// Fills the label, tool tip and help of row 0, so a ToolTable without a tool yields this text,
// while the dummy tool, whose pointers are null, yields a blank label and empty help.
const qvx::ResText Unknown(wxT("ToolData"), wxT("unknown"), wxT("Unknown"));

const qvx::ResTextError ErrorOpenBitmap(APP, wxT("E1101"), wxT("E1101 Tool '$1' ('$2') can not open bitmap file '$3'!"));
const qvx::ResTextError ErrorInvalidBitmap(APP, wxT("E1102"), wxT("E1102 Tool '$1' ('$2') invalid bitmap file '$3'!"));

// Texts come in threes: Tool is the button label, Tip the short help and Help the long help. Tip
// and Help have separate keys even where the defaults agree, so a text table can word them
// differently.
const ResTextMenu ToolConnect(APP, wxT("tool.connect"), wxT("Connect"));
const ResTextMenu TipConnect(APP, wxT("help tool.connect"), wxT("Connect to device"));
const ResTextMenu HelpConnect(APP, wxT("help device.connect"), wxT("Connect to device"));
const ResTextMenu ToolDisconnect(APP, wxT("tool.disconnect"), wxT("Disconnect"));
const ResTextMenu TipDisconnect(APP, wxT("help tool.disconnect"), wxT("Disconnect from device"));
const ResTextMenu HelpDisconnect(APP, wxT("help device.disconnect"), wxT("Disconnect from device"));
const ResTextMenu ToolImport(APP, wxT("tool.import"), wxT("Import"));
const ResTextMenu TipImport(APP, wxT("help tool.import"), wxT("Import parameters from file"));
const ResTextMenu HelpImport(APP, wxT("help file.import"), wxT("Import parameters from file"));
const ResTextMenu ToolExport(APP, wxT("tool.export"), wxT("Export"));
const ResTextMenu TipExport(APP, wxT("help tool.export"), wxT("Export current table to file"));
const ResTextMenu HelpExport(APP, wxT("help file.export"), wxT("Export current table to file"));
const ResTextMenu ToolDownload(APP, wxT("tool.download"), wxT("Download"));
const ResTextMenu TipDownload(APP, wxT("help tool.download"), wxT("Write all data to device"));
const ResTextMenu HelpDownload(APP, wxT("help device.download"), wxT("Write all data to device"));
const ResTextMenu ToolFileDownload(APP, wxT("tool.download file"), wxT("Download"));
const ResTextMenu TipFileDownload(APP, wxT("help tool.download file"), wxT("Write all data from file to device"));
const ResTextMenu HelpFileDownload(APP, wxT("help device.download file"), wxT("Write all data from file to device"));
const ResTextMenu ToolRead(APP, wxT("tool.read"), wxT("Read"));
const ResTextMenu TipRead(APP, wxT("help tool.read"), wxT("Read everything from device"));
const ResTextMenu HelpRead(APP, wxT("help device.read"), wxT("Read everything from device"));
const ResTextMenu ToolWrite(APP, wxT("tool.write"), wxT("Write"));
const ResTextMenu TipWrite(APP, wxT("help tool.write"), wxT("Write parametervalues to device"));
const ResTextMenu HelpWrite(APP, wxT("help device.write"), wxT("Write parameter values to device"));
// The parameter and MMI variants have no label of their own: their rows reuse ToolRead and
// ToolWrite, and of the texts only tip and help differ.
const ResTextMenu TipReadPar(APP, wxT("help tool.readParameter"), wxT("Read parameters from device"));
const ResTextMenu HelpReadPar(APP, wxT("help device.readParameter"), wxT("Read parameters from device"));
const ResTextMenu TipWritePar(APP, wxT("help tool.writeParameter"), wxT("Write parameter to device"));
const ResTextMenu HelpWritePar(APP, wxT("help device.writeParameter"), wxT("Write parameter to device"));
const ResTextMenu TipReadMmi(APP, wxT("help tool.readMMI"), wxT("Read MMI data from device"));
const ResTextMenu HelpReadMmi(APP, wxT("help device.readMMI"), wxT("Read MMI data from device"));
const ResTextMenu TipWriteMmi(APP, wxT("help tool.writeMMI"), wxT("Write MMI data to device"));
const ResTextMenu HelpWriteMmi(APP, wxT("help device.writeMMI"), wxT("Write MMI data to device"));
const ResTextMenu ToolParameter(APP, wxT("tool.parameter"), wxT("Parameter"));
const ResTextMenu TipParameter(APP, wxT("help tool.parameter"), wxT("Edit parameters"));
const ResTextMenu HelpParameter(APP, wxT("help tasks.parameter"), wxT("Edit parameters"));
const ResTextMenu ToolActual(APP, wxT("tool.actual values"), wxT("Actual Values"));
const ResTextMenu TipActual(APP, wxT("help tool.actual values"), wxT("Show actual values"));
const ResTextMenu HelpActual(APP, wxT("help tasks.actual values"), wxT("Show actual values"));
const ResTextMenu ToolError(APP, wxT("tool.error state"), wxT("Error / Warning"));
const ResTextMenu TipError(APP, wxT("help tool.error state"), wxT("Show error"));
const ResTextMenu HelpError(APP, wxT("help tasks.error state"), wxT("Show error"));
const ResTextMenu ToolControl(APP, wxT("tool.control"), wxT("Control"));
const ResTextMenu TipControl(APP, wxT("help tool.control"), wxT("Control device"));
const ResTextMenu HelpControl(APP, wxT("help tasks.control"), wxT("Control device"));
const ResTextMenu ToolScope(APP, wxT("tool.oscilloscope"), wxT("Oscilloscope"));
const ResTextMenu TipScope(APP, wxT("help tool.oscilloscope"), wxT("Oscilloscope function"));
const ResTextMenu HelpScope(APP, wxT("help tasks.oscilloscope"), wxT("Oscilloscope function"));
const ResTextMenu ToolInternalScope(APP, wxT("tool.internal oscilloscope"), wxT("Internal Oscilloscope"));
const ResTextMenu TipInternalScope(APP, wxT("help tool.internal oscilloscope"), wxT("Internal Oscilloscope function"));
const ResTextMenu HelpInternalScope(APP, wxT("help tasks.internal oscilloscope"), wxT("Internal Oscilloscope function"));
// Custom tools: their texts come only from the text tables.
const ResTextMenu ToolCustom1(APP, wxT("tool.custom1"), wxString());
const ResTextMenu TipCustom1(APP, wxT("help tool.custom1"), wxString());
// Unlike the other Help keys, those of the custom tools have no group word such as device or
// tasks, so a text table must hold "help custom1" itself.
const ResTextMenu HelpCustom1(APP, wxT("help custom1"), wxString());
const ResTextMenu ToolCustom2(APP, wxT("tool.custom2"), wxString());
const ResTextMenu TipCustom2(APP, wxT("help tool.custom2"), wxString());
const ResTextMenu HelpCustom2(APP, wxT("help custom2"), wxString());
const ResTextMenu ToolCustom3(APP, wxT("tool.custom3"), wxString());
const ResTextMenu TipCustom3(APP, wxT("help tool.custom3"), wxString());
const ResTextMenu HelpCustom3(APP, wxT("help custom3"), wxString());
const ResTextMenu ToolCustom4(APP, wxT("tool.custom4"), wxString());
const ResTextMenu TipCustom4(APP, wxT("help tool.custom4"), wxString());
const ResTextMenu HelpCustom4(APP, wxT("help custom4"), wxString());
const ResTextMenu ToolDeveloper(APP, wxT("tool.developer"), wxT("Developer"));
const ResTextMenu TipDeveloper(APP, wxT("help tool.developer"), wxT("Show Developer Panel"));
const ResTextMenu HelpDeveloper(APP, wxT("help tasks.developer"), wxT("Show Developer Panel"));
const ResTextMenu ToolUtilization(APP, wxT("tool.deviceutilization"), wxT("Device Utilization"));
const ResTextMenu TipUtilization(APP, wxT("help tool.deviceutilization"), wxT("Show Device Utilization Panel"));
const ResTextMenu HelpUtilization(APP, wxT("help tasks.deviceutilization"), wxT("Show Device Utilization Panel"));
const ResTextMenu ToolMultipump(APP, wxT("tool.multipump"), wxT("Multipump"));
const ResTextMenu TipMultipump(APP, wxT("help tool.multipump"), wxT("Show Multipump Panel"));
const ResTextMenu HelpMultipump(APP, wxT("help tasks.multipump"), wxT("Show Multipump Panel"));

// One tool of the table. The texts are held by address and read only when a getter asks, so the
// table does not depend on the stock texts being constructed first. Handles are row numbers: a row
// inserted in the middle shifts the handles after it, and kToolCount has to grow with the table. A
// count set too high would leave zero-filled rows, whose null name Find would then compare.
struct Row {
  const wxChar* name;
  // Not unique: read, readPAR and readMMI all carry 6003, and the three write tools 6004, so an id
  // does not lead back to one row. It is 0 in row 0 and -1 for dummy.
  int commandId;
  const wxChar* iconFile;
  // The three text pointers are null in the dummy row, so read them through the getters, which
  // test for that.
  const qvx::ResText* label;
  const qvx::ResText* toolTip;
  const qvx::ResText* help;
};

// Row 0 is no tool; the search starts at row 1.
const Row kRows[ToolTable::kToolCount + 1] = {
    {wxT(""), 0, wxT(""), &Unknown, &Unknown, &Unknown},
    {wxT("dummy"), -1, wxT("resources/transparent.png"), nullptr, nullptr, nullptr},
    {wxT("open"), 5000, wxT("resources/open.png"), &stock::ToolOpen, &stock::HelpToolOpen, &stock::HelpFileOpen},
    {wxT("save"), 5003, wxT("resources/save.png"), &stock::ToolSave, &stock::HelpToolSave, &stock::HelpFileSave},
    {wxT("connect"), 6001, wxT("resources/connect.png"), &ToolConnect, &TipConnect, &HelpConnect},
    {wxT("disconnect"), 6002, wxT("resources/disconnect.png"), &ToolDisconnect, &TipDisconnect, &HelpDisconnect},
    {wxT("import"), 6009, wxT("resources/import.png"), &ToolImport, &TipImport, &HelpImport},
    {wxT("export"), 6010, wxT("resources/export.png"), &ToolExport, &TipExport, &HelpExport},
    {wxT("download"), 6006, wxT("resources/download.png"), &ToolDownload, &TipDownload, &HelpDownload},
    {wxT("fdownload"), 6007, wxT("resources/fdownload.png"), &ToolFileDownload, &TipFileDownload, &HelpFileDownload},
    {wxT("read"), 6003, wxT("resources/read.png"), &ToolRead, &TipRead, &HelpRead},
    {wxT("write"), 6004, wxT("resources/write.png"), &ToolWrite, &TipWrite, &HelpWrite},
    {wxT("readPAR"), 6003, wxT("resources/read.png"), &ToolRead, &TipReadPar, &HelpReadPar},
    {wxT("writePAR"), 6004, wxT("resources/write.png"), &ToolWrite, &TipWritePar, &HelpWritePar},
    {wxT("readMMI"), 6003, wxT("resources/read.png"), &ToolRead, &TipReadMmi, &HelpReadMmi},
    {wxT("writeMMI"), 6004, wxT("resources/write.png"), &ToolWrite, &TipWriteMmi, &HelpWriteMmi},
    {wxT("help"), 5009, wxT("resources/help.png"), &stock::ToolHelp, &stock::HelpToolHelp, &stock::HelpHelpHelp},
    {wxT("para"), 6013, wxT("resources/parameter.png"), &ToolParameter, &TipParameter, &HelpParameter},
    {wxT("actval"), 6012, wxT("resources/actualvalues.png"), &ToolActual, &TipActual, &HelpActual},
    {wxT("error"), 6014, wxT("resources/error.png"), &ToolError, &TipError, &HelpError},
    {wxT("control"), 6015, wxT("resources/control.png"), &ToolControl, &TipControl, &HelpControl},
    {wxT("oscilloscope"), 6016, wxT("resources/oscilloscope.png"), &ToolScope, &TipScope, &HelpScope},
    {wxT("internal oscilloscope"), 6017, wxT("resources/oscilloscope.png"), &ToolInternalScope, &TipInternalScope,
     &HelpInternalScope},
    {wxT("custom1"), 6040, wxT("resources/custom1.png"), &ToolCustom1, &TipCustom1, &HelpCustom1},
    {wxT("custom2"), 6041, wxT("resources/custom2.png"), &ToolCustom2, &TipCustom2, &HelpCustom2},
    {wxT("custom3"), 6042, wxT("resources/custom3.png"), &ToolCustom3, &TipCustom3, &HelpCustom3},
    {wxT("custom4"), 6043, wxT("resources/custom4.png"), &ToolCustom4, &TipCustom4, &HelpCustom4},
    {wxT("developer"), 6018, wxT("resources/parameter.png"), &ToolDeveloper, &TipDeveloper, &HelpDeveloper},
    {wxT("deviceutilization"), 6019, wxT("resources/parameter.png"), &ToolUtilization, &TipUtilization,
     &HelpUtilization},
    {wxT("multipump"), 6020, wxT("resources/parameter.png"), &ToolMultipump, &TipMultipump, &HelpMultipump},
};

#undef APP

// No range check is needed: the ToolTable constructor turns a handle outside 0 to 29 into 0, so 30
// or -1 lands on row 0.
const Row& RowOf(int handle) { return kRows[handle]; }

wxString TextOf(const qvx::ResText* text) { return text ? text->GetText() : wxString(); }

}  // namespace

ToolTable ToolTable::Find(const wxString& name) {
  // The first match wins. For "save" the loop passes dummy and open and stops at row 3, whose
  // command is 5003; "Save" matches nothing and ends as handle 0.
  for (int row = 1; row <= kToolCount; ++row) {
    if (name == kRows[row].name) return ToolTable(row);
  }
  return ToolTable();
}

wxString ToolTable::GetName() const { return RowOf(handle_).name; }

int ToolTable::GetCommandId() const { return RowOf(handle_).commandId; }

wxString ToolTable::GetIconPath() const { return ProgramFilePath(RowOf(handle_).iconFile); }

wxBitmap LoadIconBitmap(const wxString& path, const wxString& name, const wxString& label, bool reportMissing,
                        wxWindow* parent) {
  // Tested before loading so that a missing file and an unreadable one get different messages, and
  // so that a caller can let the missing one pass silently. A folder path counts as missing too.
  if (!wxFileExists(path)) {
    if (reportMissing) qvx::ShowErrorMessage(parent, ErrorOpenBitmap.Format(name, label, path));
    return wxBitmap();
  }
  wxImage image;
  {
    const wxLogNull quiet;  // a bad file is reported below, once
    // The image handlers registered with wxWidgets recognise the type from the content, so the PNG
    // handler has to be added before the first icon is loaded, else a good file ends in E1102. The
    // return value is not needed, since IsOk below tells the outcome.
    image.LoadFile(path, wxBITMAP_TYPE_ANY);
  }
  // An invalid image must not reach the wxBitmap constructor, so an empty bitmap takes its place.
  // The test that follows thus catches both a failed load and a failed conversion. Logging is no
  // longer suppressed here, as the block above has ended.
  wxBitmap bitmap = image.IsOk() ? wxBitmap(image) : wxBitmap();
  if (!bitmap.IsOk()) {
    qvx::ShowErrorMessage(parent, ErrorInvalidBitmap.Format(name, label, path));
    return wxBitmap();
  }
  return bitmap;
}

wxBitmap ToolTable::GetBitmap() const {
  // Row 0 has an empty icon file name, so its path is the program folder; without this test the
  // load would report that folder as E1101.
  if (!IsValid()) return wxBitmap();
  return LoadIconBitmap(GetIconPath(), GetName(), GetLabel(), true, nullptr);
}

wxString ToolTable::GetLabel() const {
  const qvx::ResText* label = RowOf(handle_).label;
  // Only a null pointer gives the blank: what GetText returns is passed on unchanged, even when it
  // is empty.
  return label ? label->GetText() : wxString(wxT(" "));
}

wxString ToolTable::GetShortHelp() const { return TextOf(RowOf(handle_).toolTip); }

wxString ToolTable::GetLongHelp() const { return TextOf(RowOf(handle_).help); }

void ToolTable::AddToToolBar(wxToolBar* toolBar, int kind) const {
  if (!IsValid() || toolBar == nullptr) return;
  // Loaded once for the whole call, so a bad icon brings up one error box; the tool is then left
  // out and the bar stays unchanged.
  const wxBitmap bitmap = GetBitmap();
  if (!bitmap.IsOk()) return;
  // The null bitmap leaves the disabled look to wxWidgets, which derives it from the normal icon.
  // The kind has to be a wxItemKind value, as the cast does not check it.
  toolBar->AddTool(GetCommandId(), GetLabel(), bitmap, wxNullBitmap, static_cast<wxItemKind>(kind), GetShortHelp(),
                   GetLongHelp());
}

}  // namespace app
