// The "&Tools" submenu of a main window built at the developer level: the
// programs listed in "developer/tools.csv" beside the program, each started
// as one program path (no shell, no splitting into arguments) with its own
// folder as working directory. A "wait" tool runs while the window waits
// and the drive's communication is down; a "nowait" tool is only started.

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textfile.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "app/mainframe/developertools.h"
#include "app/mainframe/mainframe.h"
#include "app/mainframe/maintexts.h"
#include "app/startup/programfiles.h"
#include "app/startup/zelmorpc.h"
#include "documents/inverterdocument.h"
#include "platform/files.h"
#include "qvx/files/qvxcsvstring.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"

namespace app {

namespace {

const qvx::ResTextError kBadLine(wxT("Application"), wxT("E1011"),
                                 wxT("E1011 Error in line $1 in developer\\tools.csv:\nname = '$2'\ntype = '$3'\n")
                                     wxT("command = '$4'"));
const qvx::ResTextError kCannotStart(wxT("Application"), wxT("E1012"), wxT("E1012 Cannot start '$1'!"));
const qvx::ResTextError kOpenToOthers(wxT("Application"), wxT("E1013"),
                                      wxT("E1013 '$1' can be changed by other users and is not read!"));

// The parameter tables' text of the same number.
wxString CannotOpen(const wxString& path) {
  wxString text = texts::Lookup(wxT("Error"), wxT("Application"), wxT("E1003"), wxT("E1003 Can not open '$1'!"));
  text.Replace(wxT("$1"), path);
  return text;
}

// Error icon and a Close button.
constexpr long kErrorStyle = 0x20400;

}  // namespace

ToolRecord ParseToolLine(const wxString& line) {
  const qvx::CsvString csv(line, wxString(), wxT("\""));
  const wxArrayString& fields = csv.Fields();
  ToolRecord record;
  if (fields.size() > 0) record.name = fields[0];
  if (fields.size() > 1) record.type = fields[1];
  if (fields.size() > 2) record.command = fields[2];
  return record;
}

void MainFrame::ReadToolsFile() {
  toolEntries_.clear();
  const wxString path = ZELMORpc::GetDeveloperDir(wxT("tools.csv"));
  if (!wxFileName::FileExists(path)) return;
  wxTextFile file;
  if (qv::platform::IsWritableByOthers(std::string(path.utf8_str()))) {
    qvx::ShowErrorMessage(this, kOpenToOthers.Format(path), nullptr, kErrorStyle);
    return;
  }
  if (!file.Open(path)) {
    qvx::ShowErrorMessage(this, CannotOpen(path), nullptr, kErrorStyle);
    return;
  }
  // Line 1 is a header.
  for (size_t i = 1; i < file.GetLineCount(); ++i) {
    const wxString& line = file.GetLine(i);
    if (line.empty()) continue;
    const ToolRecord record = ParseToolLine(line);
    if (record.IsValid()) {
      toolEntries_.push_back(line);
      continue;
    }
    const wxString message = kBadLine.Format(wxString::Format(wxT("%zu"), i + 1), record.name, record.type,
                                             record.command);
    qvx::ShowErrorMessage(this, message, nullptr, kErrorStyle);
  }
}

void MainFrame::OnTool(wxCommandEvent& event) {
  const int n = event.GetId() - kIdTools;
  if (n < 0 || static_cast<size_t>(n) >= toolEntries_.size()) return;
  const ToolRecord record = ParseToolLine(toolEntries_[static_cast<size_t>(n)]);
  if (record.type != wxT("wait")) {
    RunTool(record.command, wxEXEC_ASYNC);
    return;
  }
  InverterDocument* document = GetDocument();
  const bool paused = document != nullptr && document->IsDeviceConnected();
  if (paused) {
    document->CloseCommunication();
    if (wxToolBar* tools = GetToolBar(); tools != nullptr && tools->FindById(kIdDisconnectTool) != nullptr) {
      tools->ToggleTool(kIdDisconnectTool, true);
    }
  }
  RunTool(record.command, wxEXEC_SYNC);
  if (paused) {
    if (InverterDocument* current = GetDocument()) current->StartCommunication();
    if (wxToolBar* tools = GetToolBar(); tools != nullptr && tools->FindById(kIdDisconnectTool) != nullptr) {
      tools->ToggleTool(kIdDisconnectTool, false);
    }
  }
}

wxString MainFrame::ResolveToolProgram(const wxString& command) {
  wxFileName program(command);
  if (program.IsAbsolute()) {
    program.Normalize(wxPATH_NORM_DOTS);
    return program.GetFullPath();
  }
  // A relative name is taken from the program's folder and must stay in
  // its developer folder.
  program.MakeAbsolute(ProgramFilePath(wxString()));
  program.Normalize(wxPATH_NORM_DOTS);
  wxFileName developer = wxFileName::DirName(ZELMORpc::GetDeveloperDir(wxString()));
  developer.Normalize(wxPATH_NORM_DOTS);
  const wxString inside = developer.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
  return program.GetFullPath().StartsWith(inside) ? program.GetFullPath() : wxString();
}

bool MainFrame::RunTool(const wxString& command, int flags) {
  const wxString program = ResolveToolProgram(command);
  long result = -1;
  if (!program.empty()) {
    // One argument vector: a blank in the path never splits it, and the
    // working directory is the child's alone.
    const wchar_t* argv[] = {program.wc_str(), nullptr};
    wxExecuteEnv env;
    env.cwd = wxFileName(program).GetPath();
    wxGetEnvMap(&env.env);
    // The failure is reported below, in the program's own words.
    wxLogNull quiet;
    result = wxExecute(argv, flags, nullptr, &env);
  }
  // An asynchronous start gives the process id (0: none); a synchronous run
  // gives -1 when the program could not be started.
  const bool started = (flags & wxEXEC_SYNC) != 0 ? result != -1 : result > 0;
  if (!started) qvx::ShowErrorMessage(this, kCannotStart.Format(command), nullptr, kErrorStyle);
  return started;
}

}  // namespace app
