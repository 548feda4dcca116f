/*
 * Builds the parameter menu entries and carries out the compare commands for one document. Both
 * ways of comparing end in LoadCompareFile, which reads a file into a temporary vector and hands
 * it to the document; the file command first lets the user pick a path and has IdentifyCompareFile
 * derive the file kind from its tag, while the factory settings command takes path and kind as
 * given. The handlers sit on the owner's top-level window from construction to destruction and use
 * whatever document is set when a command arrives.
 */
#include "parameters/grid/parametermenu.h"

#include <memory>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "documents/documenttemplates.h"
#include "documents/inverterdocument.h"
#include "documents/zelmor/zelmorfileformat.h"
#include "model/zelmorparametervector.h"
#include "parameters/grid/parametergrid.h"
#include "qvx/files/qvxfiletypefilter.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/text/qvxstocktexts.h"
#include "qvx/config/qvxwindowconfig.h"
#include "widgets/windows/windowgeometry.h"

wxIMPLEMENT_CLASS(ParameterMenu, wxEvtHandler);

namespace {

const qvx::ResText kCompareTitle(wxT("ParameterFrame"), wxT("title.comparedlg"), wxT("Select compare file"));

wxString Menu(const wxString& key) { return qvx::ResText::LookupText(wxT("Menu"), wxT("Application"), key); }

// The tags of the compare files, in the order of the kinds below.
const wchar_t* const kTags[] = {L"*TM*", L"*TZ*", L"*U2*", L"*TQ*"};

}  // namespace

ParameterMenu::ParameterMenu(wxWindow* owner, InverterDocument* document) : owner_(owner), document_(document) {
  // Without an owner, or without a top-level window above it, nothing is bound and the object
  // handles no commands; the static functions still work.
  bound_ = owner ? qvx::GetTopLevelParent(owner) : nullptr;
  if (!bound_) return;
  bound_->Bind(wxEVT_MENU, &ParameterMenu::OnCompareWithFile, this, kIdCompareWithFile);
  bound_->Bind(wxEVT_MENU, &ParameterMenu::OnCompareWithFactorySettings, this, kIdCompareWithFactorySettings);
  bound_->Bind(wxEVT_MENU, &ParameterMenu::OnCompareOff, this, kIdCompareOff);
  bound_->Bind(wxEVT_UPDATE_UI, &ParameterMenu::OnUpdateCompareWithFactorySettings, this,
               kIdCompareWithFactorySettings);
  bound_->Bind(wxEVT_UPDATE_UI, &ParameterMenu::OnUpdateCompareOff, this, kIdCompareOff);
}

ParameterMenu::~ParameterMenu() {
  // The window remembered by the constructor is used instead of being looked up again, because
  // Unbind must name the same window, handler and id as Bind. That window must therefore still
  // exist here.
  if (!bound_) return;
  bound_->Unbind(wxEVT_MENU, &ParameterMenu::OnCompareWithFile, this, kIdCompareWithFile);
  bound_->Unbind(wxEVT_MENU, &ParameterMenu::OnCompareWithFactorySettings, this, kIdCompareWithFactorySettings);
  bound_->Unbind(wxEVT_MENU, &ParameterMenu::OnCompareOff, this, kIdCompareOff);
  bound_->Unbind(wxEVT_UPDATE_UI, &ParameterMenu::OnUpdateCompareWithFactorySettings, this,
                 kIdCompareWithFactorySettings);
  bound_->Unbind(wxEVT_UPDATE_UI, &ParameterMenu::OnUpdateCompareOff, this, kIdCompareOff);
}

wxMenu* ParameterMenu::CreateMenu(InverterDocument* document, wxMenu* menu) {
  if (!menu) menu = new wxMenu;
  // A null document counts as not main family, so it gets the short menu without data sets and
  // factory settings.
  AppendItems(menu, true, document && document->UsesSchematics());
  return menu;
}

// Appends to the end of the menu and keeps what is already in it. With mainFamily false and
// withCompare true the result is the export entry and a compare submenu holding file, off, a
// separator and one copy entry.
void ParameterMenu::AppendItems(wxMenu* menu, bool withCompare, bool mainFamily) {
  if (!menu) return;
  menu->Append(ParameterGrid::kIdExport, Menu(wxT("file.export")), Menu(wxT("help file.export")));
  if (mainFamily) {
    // The submenu becomes the property of the menu it is appended to, so it is not deleted here.
    auto* dataSets = new wxMenu;
    ParameterGrid::AppendCopyAllValueToValue2Item(dataSets);
    ParameterGrid::AppendCopyAllValue2ToValueItem(dataSets);
    menu->Append(ParameterGrid::kIdDataSets, Menu(wxT("para.datasets")), dataSets, wxString());
  }
  if (withCompare) {
    auto* compare = new wxMenu;
    compare->Append(kIdCompareWithFile, Menu(wxT("para.WithFile")), Menu(wxT("help para.WithFile")));
    if (mainFamily) {
      compare->Append(kIdCompareWithFactorySettings, Menu(wxT("para.WithFactSettings")),
                      Menu(wxT("help para.WithFactSettings")));
    }
    compare->Append(kIdCompareOff, Menu(wxT("para.Off")), Menu(wxT("help para.Off")));
    compare->AppendSeparator();
    ParameterGrid::AppendCopyAllCompareToValueItem(compare);
    if (mainFamily) ParameterGrid::AppendCopyAllCompare2ToValue2Item(compare);
    menu->Append(kIdCompare, Menu(wxT("para.Compare")), compare, wxString());
  }
}

void ParameterMenu::OnCompareWithFile(wxCommandEvent&) { CompareWithFile(owner_, document_); }

void ParameterMenu::OnCompareWithFactorySettings(wxCommandEvent&) { CompareWithFactorySettings(owner_, document_); }

void ParameterMenu::OnCompareOff(wxCommandEvent&) {
  if (document_) document_->ClearCompareValues();
}

void ParameterMenu::OnUpdateCompareWithFactorySettings(wxUpdateUIEvent& event) {
  // The existence test runs again at every update event, so the entry follows a settings file that
  // appears or vanishes while the window is open. The earlier tests keep a null document and an
  // empty path away from it.
  event.Enable(document_ && !document_->GetFactorySettingsFile().empty() &&
               wxFileName::FileExists(document_->GetFactorySettingsFile()));
}

void ParameterMenu::OnUpdateCompareOff(wxUpdateUIEvent& event) {
  event.Enable(document_ && document_->HasCompareValues());
}

// The file filter offered depends on the document's family, but it only narrows the choice: the
// tag inside the file decides later whether it is accepted.
void ParameterMenu::CompareWithFile(wxWindow* parent, InverterDocument* document) {
  if (!document) return;
  qvx::FileTypeFilter filter;
  if (document->IsQuendalBase()) {
    filter.Add(BrandText(wxT("Files2"), wxT("Files2")), BrandText(wxT("FileExtension2"), wxT("?")), 0);
  } else if (document->IsQuendalE()) {
    filter.Add(BrandText(wxT("Files3"), wxT("Files3")), BrandText(wxT("FileExtension3"), wxT("?")), 0);
  } else {
    const wxString device = BrandText(wxT("FileExtension"), wxT("zel"));
    const wxString motor = BrandText(wxT("MotorFileExtension"), wxT("zelmot"));
    const wxString update = BrandText(wxT("DownloadFileExtension"), wxT("zeldownload"));
    const qvx::ResText* all = qvx::ResText::Find(wxT("Text"), wxT("Application"), wxT("all files"));
    const wxString name = BrandText(wxT("Name"), wxT("Inverter"));
    // When the text resource is not found the label is assembled here; the name "Inverter" then
    // gives "all Inverter files". This first entry combines the three extensions that the
    // following entries offer one at a time.
    filter.Add(all ? all->Format(name) : wxString(wxT("all ")) + name + wxT(" files"), device, motor, update, 0);
    filter.Add(BrandText(wxT("files"), wxT("zel files")), device, 0);
    filter.Add(BrandText(wxT("motorfiles"), wxT("zelmot files")), motor, 0);
    filter.Add(BrandText(wxT("DownloadFiles"), wxT("parameter download files")), update, 0);
  }
  wxString folder;
  qvx::ReadWindowConfig(parent, wxT("PathCompareParameter"), &folder);
  wxFileDialog dialog(parent, kCompareTitle.GetText(), folder, wxString(), filter.GetWildcard(), wxFD_OPEN,
                      wxDefaultPosition, wxDefaultSize, wxT("filedlg"));
  if (dialog.ShowModal() != wxID_OK) return;
  const wxString path = dialog.GetPath();
  // The folder is stored as soon as the dialog is confirmed, before the file is checked, so the
  // next dialog starts there even if this file is rejected. Cancelling leaves the stored folder
  // alone.
  qvx::WriteWindowConfig(parent, wxT("PathCompareParameter"), wxFileName(path).GetPath());
  qvx::FileHeaderInfo kind;
  // The kind is filled in only when identification succeeds, so it must not be used after a false
  // result.
  if (IdentifyCompareFile(parent, document, path, &kind)) LoadCompareFile(parent, document, path, kind);
}

bool ParameterMenu::IdentifyCompareFile(wxWindow* parent, InverterDocument* document, const wxString& path,
                                        qvx::FileHeaderInfo* kind) {
  wxArrayString tags;
  for (const wchar_t* tag : kTags) tags.Add(tag);
  int index = -1;
  const qvx::FileResult result = qvx::IdentifyFileTag(path, tags, &index);
  // An invalid type is not reported here but goes on to the switch, which ends in the wrong-type
  // message; other failures, such as those of reading the file, get their own text.
  if (!result.IsOk() && result.code != qvx::kFileInvalidType) {
    qvx::ShowErrorMessage(parent, qvx::FormatFileError(path, result));
    return false;
  }
  // A file that carries none of the tags is of no family this program reads:
  // the same message as a file of the other family.
  const bool main = document->UsesSchematics() && !document->IsQuendal();
  // The case numbers are positions in kTags, so both must be changed together. For example, *TZ*
  // is at position 1 and selects the parameter file kind, but only for a main family document; for
  // another document the kind stays untouched and the error below is shown.
  switch (index) {
    case 0:
      if (main) *kind = ZelmorFileFormat::MotorParameterFile();
      break;
    case 1:
      if (main) *kind = ZelmorFileFormat::ParameterFile();
      break;
    case 2:
      if (main) *kind = ZelmorFileFormat::ParameterUpdateFile();
      break;
    case 3:
      if (document->IsQuendal()) {
        *kind = QuendalFileKind();
        return true;
      }
      break;
    default:
      break;
  }
  if (main && index >= 0 && index <= 2) return true;
  qvx::ShowErrorMessage(parent, qvx::stock::ErrorFileType.Format(path));
  return false;
}

void ParameterMenu::CompareWithFactorySettings(wxWindow* parent, InverterDocument* document) {
  if (!document) return;
  // No tag is examined on this path: the file is read as a parameter file. An empty path ends in
  // LoadCompareFile without a message.
  LoadCompareFile(parent, document, document->GetFactorySettingsFile(), ZelmorFileFormat::ParameterFile());
}

bool ParameterMenu::LoadCompareFile(wxWindow* parent, InverterDocument* document, const wxString& path,
                                    const qvx::FileHeaderInfo& kind) {
  if (path.empty() || !document) return false;
  wxBusyCursor busy;
  std::unique_ptr<InverterParameterObjectVector> vector;
  // The vector's class follows the document's family.
  if (document->UsesSchematics()) {
    vector = std::make_unique<ZelmorParameterObjectVector>();
  } else {
    vector = std::make_unique<InverterParameterObjectVector>();
  }
  vector->SetTemplates(document->GetTemplates());
  qvx::EncodedXMLFile file(kind);
  bool listRead = false;
  const qvx::FileResult loaded = vector->ReadFromFile(file, path, &listRead);
  if (!loaded.IsOk()) {
    qvx::ShowErrorMessage(parent, qvx::EncodedXMLFile::FormatError(path, loaded));
    return false;
  }
  // A file can be read without error and still contain no parameter list; that is a failure of its
  // own with its own message.
  if (!listRead) {
    const qvx::ResText* text = qvx::ResText::Find(wxT("Error"), wxT("Application"), wxT("E1401"));
    qvx::ShowErrorMessage(parent, text ? text->GetText() : wxString(wxT("E1401 Unable to add parameters to XML data!")));
    return false;
  }
  // The document is touched only after all checks have passed, so a failed load leaves its earlier
  // compare values in place. The vector is destroyed on return, so CompareWith must take over what
  // it needs during the call.
  document->CompareWith(*vector);
  return true;
}
