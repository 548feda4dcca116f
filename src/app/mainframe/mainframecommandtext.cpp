// The command texts that windows anywhere in the program send to their main
// window (a name, "(", arguments separated by ",", ")"), carried by a
// qvxCommandEvent: they switch the centre pane, open a dialog, fill the side
// bar or open a device document for an address another document found.

#include <wx/menu.h>

#include <functional>
#include <map>

#include "app/mainframe/mainframe.h"
#include "app/sidebar/sidebarcommands.h"
#include "app/startup/windowfactories.h"
#include "documents/inverterdocument.h"
#include "link/deviceport.h"
#include "qvx/values/qvxcallstring.h"
#include "qvx/docview/qvxdocview.h"
#include "qvx/threads/qvxevents.h"

namespace app {

namespace {

// One row of the command table, joining a command's handler with the choice whether its text is
// remembered. The name itself is the key of the map.
struct Command {
  // Kept commands become the last pane command before they run.
  bool kept;
  // Gets the parsed call and checks the argument count itself; RunCommandText passes on any count.
  std::function<void(MainFrame&, const qvx::CallString&)> run;
};

void ShowPane(void (MainFrame::*show)(), MainFrame& frame) { (frame.*show)(); }

// The table is a function-local static, so it is built once, on the first command. Names are
// compared exactly, so "Cockpit" does not find "cockpit".
const std::map<wxString, Command>& CommandTable() {
  using Call = const qvx::CallString&;
  // Makes a kept command from a pane method without parameters. Arguments are ignored, so
  // "errorpanel(5)" acts like "errorpanel()". The method pointer is captured by value because the
  // stored handler outlives this call.
  auto pane = [](void (MainFrame::*show)()) {
    return Command{true, [show](MainFrame& f, Call) { ShowPane(show, f); }};
  };
  static const std::map<wxString, Command> table = {
      {wxT("parameterpanel"), {true, [](MainFrame& f, Call c) {
         // "parameterpanel(3)" shows group 3; with no argument or with two the centre pane stays
         // as it is.
         if (c.GetArgCount() == 1) f.ShowParameterPane(c.GetArgAsLong());
       }}},
      {wxT("scopepanel"), pane(&MainFrame::ShowScopePane)},
      {wxT("internalscopepanel"), pane(&MainFrame::ShowInternalScopePane)},
      {wxT("actualvaluespanel"), pane(&MainFrame::ShowActualValuesPane)},
      {wxT("errorpanel"), pane(&MainFrame::ShowErrorStatePane)},
      {wxT("controlpanel"), pane(&MainFrame::ShowControlPane)},
      {wxT("emptypanel"), pane(&MainFrame::ShowEmptyPane)},
      {wxT("developer"), pane(&MainFrame::ShowDeveloperPane)},
      {wxT("simulation"), pane(&MainFrame::ShowSimulationPane)},
      {wxT("deviceutilization"), pane(&MainFrame::ShowDeviceUtilizationPane)},
      {wxT("multipump"), pane(&MainFrame::ShowMultiPumpPane)},
      {wxT("cockpit"), {true, [](MainFrame& f, Call c) {
         if (c.GetArgCount() == 0) f.ShowSchematicPane();
       }}},
      {wxT("errorwindow"), {false, [](MainFrame& f, Call) { f.OpenView(wxT("errState"), 3); }}},
      {wxT("parameter"), {false, [](MainFrame& f, Call c) {
         const auto& dialog = GetWindowFactories().parameterDialog;
         if (c.GetArgCount() != 1 || !dialog) return;
         // The factory may return null, in which case no dialog opens. A dialog that was made is
         // destroyed here after its modal loop ends.
         if (wxDialog* d = dialog(f.GetDocument(), static_cast<uint32_t>(c.GetArgAsLong()), &f, wxT("frame"))) {
           d->ShowModal();
           d->Destroy();
         }
       }}},
      {wxT("schematic"), {false, [](MainFrame& f, Call c) {
         const auto& dialog = GetWindowFactories().schematicDialog;
         if (c.GetArgCount() != 1 || !dialog) return;
         if (wxDialog* d = dialog(f.GetDocument(), c.GetArg(), &f, wxID_ANY, wxString(), wxDefaultPosition,
                                  wxDefaultSize, wxDEFAULT_FRAME_STYLE, wxT("frame"))) {
           d->ShowModal();
           d->Destroy();
         }
       }}},
      {wxT("add2sidebar"), {false, [](MainFrame& f, Call c) {
         f.ShowSideBarForCommand();
         if (c.GetArgCount() != 1) return;
         // With no side bar, or one that does not offer SideBarCommands, the cast gives null and
         // the parameter is dropped.
         if (auto* bar = dynamic_cast<SideBarCommands*>(f.GetSideBar())) {
           bar->AddParameter(static_cast<uint32_t>(c.GetArgAsLong()));
         }
       }}},
      {wxT("setsidebarname"), {false, [](MainFrame& f, Call c) {
         f.ShowSideBarForCommand();
         if (c.GetArgCount() != 1) return;
         // The name goes both into this window's own field and onto the bar that is open now, so
         // the two agree.
         f.SetSideBarName(c.GetArg());
         if (wxWindow* bar = f.GetSideBar()) bar->SetName(c.GetArg());
       }}},
      {wxT("deviceconnect"), {false, [](MainFrame& f, Call c) {
         if (c.GetArgCount() == 1) f.ConnectFoundDevice(c.GetArg());
       }}},
  };
  return table;
}

}  // namespace

void MainFrame::OnCommandText(wxCommandEvent& event) {
  // Several handlers pass GetDocument() straight to a dialog factory, so events arriving without a
  // document are dropped here.
  if (GetDocument() == nullptr) return;
  RunCommandText(event.GetString());
}

void MainFrame::RunCommandText(const wxString& text) {
  const qvx::CallString call(text);
  const auto& table = CommandTable();
  const auto found = table.find(call.GetName());
  if (found == table.end()) return;
  if (found->second.kept) lastPaneCommand_ = text;
  found->second.run(*this, call);
}

void MainFrame::ShowSideBarForCommand() {
  // An open side bar is left alone, so a run of "add2sidebar" commands fills the same bar.
  if (sideBar_ != nullptr) return;
  // The item is looked up first because wxMenuBar::Check needs an existing id. Checking it from
  // code sends no menu event, hence the direct ShowSideBar call below.
  if (wxMenuBar* menus = GetMenuBar(); menus != nullptr && menus->FindItem(kIdMyControls) != nullptr) {
    menus->Check(kIdMyControls, true);
  }
  ShowSideBar();
}

wxString MainFrame::MainFamilyAddress(const wxString& address) {
  DevicePort port = DevicePort::Parse(address);
  port.SetType(DevicePort::kSpf);
  return port.ToString();
}

void MainFrame::ConnectFoundDevice(const wxString& address) {
  wxDocManager* manager = GetDocumentManager();
  if (manager == nullptr) return;
  // The path is given and wxDOC_SILENT set, so no file selection box appears.
  manager->CreateDocument(MainFamilyAddress(address), wxDOC_SILENT);
  // Runs after the document was created, so an address that opening put into the recent files goes
  // too. Entries that do not parse as a valid device address stay.
  qvx::RemoveHistoryFiles(manager->GetFileHistory(),
                          [](const wxString& entry) { return DevicePort::Parse(entry).IsValid(); });
}

}  // namespace app
