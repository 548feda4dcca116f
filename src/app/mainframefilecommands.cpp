// The main window's commands that save the current document as a motor
// parameter file, a parameter-update ("download") file or an EtherCAT
// device description. Each command keeps the folder of its last file in the
// window's settings, so that its next dialog starts there.

#include <wx/filename.h>

#include "app/filechoice.h"
#include "app/mainframe.h"
#include "app/maintexts.h"
#include "documents/documenttemplates.h"
#include "documents/inverterdocument.h"
#include "qvx/qvxfiletypefilter.h"
#include "qvx/qvxrestext.h"
#include "qvx/qvxwindowconfig.h"

namespace app {

namespace {

const qvx::ResText kMotorTitle(wxT("MainFrame"), wxT("title.motorparadlg"), wxT("Select motor parameter file"));
const qvx::ResText kUpdateTitle(wxT("MainFrame"), wxT("title.paraupdatedlg"), wxT("Select parameter update file"));
const qvx::ResText kEtherCatTitle(wxT("MainFrame"), wxT("title.ethercatdlg"), wxT("Select EtherCAT file"));

struct SaveCommand {
  int id;
  const qvx::ResText* title;
  const wxChar* folderKey;
  bool (*write)(InverterDocument& document, const wxString& path);
};

const SaveCommand kSaveCommands[] = {
    {MainFrame::kIdSaveMotor, &kMotorTitle, wxT("PathMotorParameter"),
     [](InverterDocument& d, const wxString& path) { return d.WriteMotorParameterFile(path); }},
    {MainFrame::kIdSaveDownload, &kUpdateTitle, wxT("PathParameterUpdate"),
     [](InverterDocument& d, const wxString& path) { return d.WriteParameterUpdateFile(path); }},
    {MainFrame::kIdSaveEtherCat, &kEtherCatTitle, wxT("PathEtherCATFile"),
     [](InverterDocument& d, const wxString& path) { return d.ExportEtherCatFile(path); }},
};

wxString FileTypesOf(int id) {
  qvx::FileTypeFilter filter;
  switch (id) {
    case MainFrame::kIdSaveMotor:
      filter.Add(BrandText(wxT("motorfiles"), wxT("zelmot files")), BrandText(wxT("MotorFileExtension"), wxT("zelmot")),
                 0);
      break;
    case MainFrame::kIdSaveDownload:
      filter.Add(BrandText(wxT("DownloadFiles"), wxT("parameter download files")),
                 BrandText(wxT("DownloadFileExtension"), wxT("zeldownload")), 0);
      break;
    default:
      filter.AddXml();
      break;
  }
  return filter.GetWildcard();
}

}  // namespace

void MainFrame::OnSaveFileCommand(wxCommandEvent& event) {
  for (const SaveCommand& command : kSaveCommands) {
    if (command.id != event.GetId()) continue;
    FileChoiceRequest request;
    request.save = true;
    request.title = command.title->GetText();
    request.wildcard = FileTypesOf(command.id);
    qvx::ReadWindowConfig(this, command.folderKey, &request.folder);
    const wxString path = ChooseFile(this, request);
    if (path.empty()) return;
    qvx::WriteWindowConfig(this, command.folderKey, wxFileName(path).GetPath());
    // The document reports its own failures.
    if (InverterDocument* document = GetDocument()) command.write(*document, path);
    return;
  }
}

}  // namespace app
