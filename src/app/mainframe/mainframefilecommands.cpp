// The main window's commands that save the current document as a motor
// parameter file, a parameter-update ("download") file or an EtherCAT
// device description, and the attended runs of the download, firmware and
// language-text steps. Each file command keeps the folder of its last file
// in the window's settings, so that its next dialog starts there.

#include <wx/filename.h>

#include "app/batch/batchrun.h"
#include "app/dialogs/filechoice.h"
#include "app/mainframe/mainframe.h"
#include "app/mainframe/maintexts.h"
#include "documents/documenttemplates.h"
#include "documents/inverterdocument.h"
#include "model/zelmorparametertemplates.h"
#include "qvx/files/qvxfiletypefilter.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/config/qvxwindowconfig.h"

namespace app {

namespace {

// The batch run's steps for one command of this window: no job, the
// window's current document.
batch::BatchRun Steps(MainFrame* frame) {
  // The lambda asks the frame for its document each time the run needs it, instead of fixing one
  // document here. It holds the bare frame pointer, so a run must not outlive the window; the
  // callers below use it as a temporary that ends with their statement.
  return batch::BatchRun(frame, [frame] { return frame->GetDocument(); });
}

const qvx::ResText kMotorTitle(wxT("MainFrame"), wxT("title.motorparadlg"), wxT("Select motor parameter file"));
const qvx::ResText kUpdateTitle(wxT("MainFrame"), wxT("title.paraupdatedlg"), wxT("Select parameter update file"));
const qvx::ResText kEtherCatTitle(wxT("MainFrame"), wxT("title.ethercatdlg"), wxT("Select EtherCAT file"));
const qvx::ResText kDownloadTitle(wxT("MainFrame"), wxT("title.downloaddlg"), wxT("Select download file"));
const qvx::ResText kAllDownloadFiles(wxT("MainFrame"), wxT("AllDownload.filetype"), wxT("All download files"));
const qvx::ResText kFirmwareTitle(wxT("MainFrame"), wxT("title.srecdlg"), wxT("Select firmware update file"));
const qvx::ResText kFirmwareFiles(wxT("MainFrame"), wxT("srecfile"), wxT("Firmware update file"));
const qvx::ResText kLanguageMessage(wxT("LanguageDownloadDlg"), wxT("Message"), wxT("Available languages:"));
const qvx::ResText kLanguageTitle(wxT("LanguageDownloadDlg"), wxT("Title"), wxT("Select language"));

// One row per save command, so that OnSaveFileCommand can serve them all. The title is a pointer
// to a text constant, and its text is fetched only when the command runs.
struct SaveCommand {
  int id;
  const qvx::ResText* title;
  const wxChar* folderKey;
  // A plain function pointer, so the lambdas in the table must stay without captures. The result
  // is not used by OnSaveFileCommand.
  bool (*write)(InverterDocument& document, const wxString& path);
};

// A new row also needs its own case in FileTypesOf, since an id without one gets the XML file
// type. Its folder key must differ from the others, or two commands would share one remembered
// folder.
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
    // Of the ids in kSaveCommands, only kIdSaveEtherCat ends up here.
    default:
      filter.AddXml();
      break;
  }
  return filter.GetWildcard();
}

// The download file types: none for a connected drive of the second
// family, else every file kind the download step reads.
wxString DownloadFileTypes(const InverterDocument* document) {
  // All three conditions must hold to give the empty string. No document, a document without a
  // connected drive, or a drive that uses schematics gets the full list below.
  if (document != nullptr && document->IsDeviceConnected() && !document->UsesSchematics()) return wxString();
  const wxString device = BrandText(wxT("FileExtension"), wxT("zel"));
  const wxString motor = BrandText(wxT("MotorFileExtension"), wxT("zelmot"));
  const wxString update = BrandText(wxT("DownloadFileExtension"), wxT("zeldownload"));
  qvx::FileTypeFilter filter;
  // The combined entry comes first and covers all three extensions; the entries after it narrow
  // the choice to one kind each.
  filter.Add(kAllDownloadFiles.GetText(), device, motor, update, 0);
  filter.Add(BrandText(wxT("files"), wxT("zel files")), device, 0);
  filter.Add(BrandText(wxT("motorfiles"), wxT("zelmot files")), motor, 0);
  filter.Add(BrandText(wxT("DownloadFiles"), wxT("parameter download files")), update, 0);
  return filter.GetWildcard();
}

}  // namespace

void MainFrame::OnFileDownload(wxCommandEvent& /*event*/) {
  FileChoiceRequest request;
  request.title = kDownloadTitle.GetText();
  request.wildcard = DownloadFileTypes(GetDocument());
  qvx::ReadWindowConfig(this, wxT("PathParameter"), &request.folder);
  const wxString path = ChooseFile(this, request);
  // An empty path means that no file was chosen, and the remembered folder then stays as it was.
  if (path.empty()) return;
  // Stored before the step runs, so the folder is remembered even if the download then fails.
  qvx::WriteWindowConfig(this, wxT("PathParameter"), wxFileName(path).GetPath());
  // The step reports its own failures.
  Steps(this).FileDownload(path, wxString());
}

void MainFrame::OnFirmwareUpdate(wxCommandEvent& /*event*/) {
  qvx::FileTypeFilter filter;
  filter.Add(kFirmwareFiles.GetText(), wxT("rec"), 0);
  filter.AddAllFiles();
  FileChoiceRequest request;
  request.title = kFirmwareTitle.GetText();
  request.wildcard = filter.GetWildcard();
  qvx::ReadWindowConfig(this, wxT("FirmwarePath"), &request.folder);
  const wxString path = ChooseFile(this, request);
  if (path.empty()) return;
  qvx::WriteWindowConfig(this, wxT("FirmwarePath"), wxFileName(path).GetPath());
  // CloseTaskWindows can refuse, and then no update is started. The new folder has already been
  // stored by that time.
  if (!CloseTaskWindows()) return;
  Steps(this).FirmwareUpdate(path, wxString(), wxString());
}

void MainFrame::OnLanguageTextDownload(wxCommandEvent& /*event*/) {
  // Entries "name|id|column|path"; English is what the drive holds anyway.
  wxArrayString entries = ZelmorParameterTemplates::GetDeviceTextsFile();
  // The id is the second field: for "Deutsch|de|3|x", AfterFirst gives "de|3|x" and BeforeFirst
  // cuts that to "de". The loop stops right after RemoveAt, because the removal shifts the later
  // entries down by one.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].AfterFirst(wxT('|')).BeforeFirst(wxT('|')) == wxT("en")) {
      entries.RemoveAt(i);
      break;
    }
  }
  // Built only after the English entry is gone, so that position n in names and position n in
  // entries mean the same language. The index returned by the dialog is used for both lists.
  wxArrayString names;
  for (const wxString& entry : entries) names.Add(entry.BeforeFirst(wxT('|')));
  ItemChoiceRequest request;
  request.message = kLanguageMessage.GetText();
  request.caption = kLanguageTitle.GetText();
  request.items = names;
  const int chosen = ChooseItem(this, request);
  // A negative index means no choice was made. The upper check keeps the index inside entries,
  // also when the list is empty.
  if (chosen < 0 || static_cast<size_t>(chosen) >= entries.size()) return;
  const wxString& entry = entries[static_cast<size_t>(chosen)];
  Steps(this).LanguageDownload(entry.AfterFirst(wxT('|')).BeforeFirst(wxT('|')), names[static_cast<size_t>(chosen)],
                               wxString());
}

void MainFrame::OnSaveFileCommand(wxCommandEvent& event) {
  // The id of the event picks the row, so this one handler serves every command in the table. An
  // id without a row does nothing.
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
