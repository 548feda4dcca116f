/*
 * Lets the user narrow a list of cases by load, then machine type, then power, and opens the
 * chosen one. The constructor builds the controls, reads the cases into choices_ and fills the
 * three lists, where each list depends on the selections before it. On OK the matching case has
 * its file names checked and stored in the dialog, and its document is then created. During that
 * creation a registered processor calls back into InitDocument, which reads the stored names, so
 * they must be set beforehand. Side bar commands are posted to the new document's frame at the
 * end.
 */
#include "commissioning/amortisation/amortisationdialog.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>

#include "app/startup/launcher.h"
#include "app/startup/programfiles.h"
#include "app/startup/zelmorpc.h"
#include "documents/inverterdocument.h"
#include "qv/numbers/numbertext.h"
#include "qvx/docview/qvxdocview.h"
#include "qvx/threads/qvxevents.h"
#include "qvx/values/qvxformat.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/text/qvxstocktexts.h"
#include "qvx/files/qvxxmlparser.h"
#include "widgets/windows/windowgeometry.h"
#include "widgets/windows/windowmenu.h"

wxBEGIN_EVENT_TABLE(ZULAmortisationDialog, wxDialog)
  EVT_BUTTON(wxID_HELP, ZULAmortisationDialog::OnHelp)
  EVT_BUTTON(wxID_OK, ZULAmortisationDialog::OnOK)
  EVT_COMBOBOX(ZULAmortisationDialog::kLoadListId, ZULAmortisationDialog::OnLoadSelected)
  EVT_COMBOBOX(ZULAmortisationDialog::kMachineListId, ZULAmortisationDialog::OnMachineSelected)
wxEND_EVENT_TABLE()

const wxString ZULAmortisationDialog::kFolder = wxT("custom1");
const wxString ZULAmortisationDialog::kChoicesFile = wxT("custom1/choices.xml");
const wxString ZULAmortisationDialog::kCustomParameterFile = wxT("customparameter.xml");
const wxString ZULAmortisationDialog::kSchematicFile = wxT("schematics/amortisation.xml");

namespace {

const qvx::ResTextMenu HelpText(wxT("Application"), wxT("help"), wxT("&Help"));
const qvx::ResTextError CanNotOpen(wxT("Application"), wxT("E1003"), wxT("E1003 Can not open '$1'!"));
const qvx::ResTextError XmlFileError(wxT("Application"), wxT("E1001"),
                                     wxT("E1001 Error in line $2, column $3 in XML-File '$1':\n'$4'!"));
const qvx::ResTextError OutsideFolder(wxT("Amortisation"), wxT("outside folder"),
                                      wxT("The file '$1' lies outside the folder '$2' and is not opened."));

// The dialog's own texts come only from the custom text tables.
wxString DialogText(const wxString& key) {
  return qvx::ResText::LookupText(wxT("Text"), wxT("AOpenDlg"), key);
}

constexpr long kErrorStyle = 0x20400;  // Close button, error icon

// The side bar of an opened case: manual control, then the calculator's
// figures.
constexpr int kSideBarIds[] = {0xD005B, 0x110006, 0x110007, 0x110001, 0x110002, 0x110003, 0x110004, 0x110034};

// A missing attribute and an empty one look the same to callers: both give an empty string.
wxString Attribute(const qvx::XmlNode& node, const wxString& name) {
  const wxString* value = node.GetAttribute(name);
  return value != nullptr ? *value : wxString();
}

// Appends the text unless the list holds it already (letter case ignored).
void AppendUnique(wxComboBox* list, const wxString& text) {
  for (unsigned int i = 0; i < list->GetCount(); ++i) {
    if (list->GetString(i).IsSameAs(text, false)) return;
  }
  list->Append(text);
}

void SelectFirst(wxComboBox* list) {
  // Selecting from code sends no combo box event, so the callers refresh the dependent list
  // themselves. The count is checked because index 0 is invalid in an empty list.
  if (list->GetCount() > 0) list->SetSelection(0);
}

}  // namespace

// Runs inside the CreateDocument call of ApplyChoice, while the dialog is still open and its three
// file names are already set.
void AmortisationCustomInit::Process(ZelmorDeviceDocument& document) {
  if (dialog_ != nullptr) dialog_->InitDocument(&document);
}

ZULAmortisationDialog::ZULAmortisationDialog(wxWindow* parent, const wxString& title, const wxString& name)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER | wxCLIP_CHILDREN, name) {
  // The order matters: the title must be set before the width is fitted to it, and the lists must
  // exist before InitChoices fills them. The text set by SetTitle replaces the title passed to the
  // constructor.
  qvx::AppendWindowMenuItem(this, kCopyId, qvx::stock::MenuEditCopy.GetText());
  CreateControls();
  SetTitle(DialogText(wxT("title")));
  qvx::SetAppIcon(this);
  qvx::FitWidthToTitle(this);
  qvx::PlaceNearParent(this);
  InitChoices();
}

void ZULAmortisationDialog::CreateControls() {
  auto* main = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 5, 5);
  grid->SetFlexibleDirection(wxHORIZONTAL);
  grid->AddGrowableCol(1, 1);
  // Adds one label and one list, which fill exactly one row of the two-column grid. The lists are
  // read-only, so GetValue returns either one of the entries or an empty string.
  const auto addRow = [this, grid](const wxString& key, int id) {
    auto* label = new wxStaticText(this, wxID_ANY, DialogText(key), wxDefaultPosition, wxDefaultSize, 0,
                                   wxT("staticText"));
    grid->Add(label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 10);
    auto* list = new wxComboBox(this, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY,
                                wxDefaultValidator, wxT("comboBox"));
    grid->Add(list, 0, wxEXPAND | wxALL, 10);
    return list;
  };
  loads_ = addRow(wxT("load"), kLoadListId);
  machines_ = addRow(wxT("machine"), kMachineListId);
  powers_ = addRow(wxT("power"), kPowerListId);
  main->Add(grid, 0, wxEXPAND | wxALL, 10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_HELP, HelpText.GetText()), 0, wxALL, 10);
  buttons->Add(new wxButton(this, wxID_OK, qvx::stock::ButtonOk.GetText()), 0, wxALL, 10);
  // Cancel has no entry in the event table; wxDialog itself ends the dialog for this id.
  buttons->Add(new wxButton(this, wxID_CANCEL, qvx::stock::ButtonCancel.GetText()), 0, wxALL, 10);
  main->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);

  SetSizerAndFit(main);
  // Wider up to 1000 px, never taller.
  const wxSize fitted = GetSize();
  SetMinSize(fitted);
  SetMaxSize(wxSize(kMaxWidth, fitted.y));
}

void ZULAmortisationDialog::LoadChoices() {
  // After either error choices_ stays empty: the dialog still opens, but with empty lists.
  const wxString path = app::ProgramFilePath(kChoicesFile);
  if (!wxFileName::FileExists(path)) {
    // The calculator has nothing to offer without its list: say so.
    qvx::ShowErrorMessage(this, CanNotOpen.Format(path), nullptr, kErrorStyle);
    return;
  }
  qvx::XmlResults results;
  const qvx::XmlNode root = qvx::XmlNode::ParseFile(path, wxT("Amortisation"), &results);
  // An empty root is reported as well, even when the parser returned no error.
  if (results.error != qvx::kXmlOk || root.IsEmpty()) {
    qvx::ShowErrorMessage(this,
                          XmlFileError.Format(path, wxString::Format(wxT("%d"), results.line),
                                              wxString::Format(wxT("%d"), results.column),
                                              qvx::XmlNode::GetErrorText(results.error)),
                          nullptr, kErrorStyle);
    return;
  }
  choices_ = ReadChoices(root);
}

std::vector<ZULAmortisationDialog::Choice> ZULAmortisationDialog::ReadChoices(const qvx::XmlNode& root) {
  std::vector<Choice> choices;
  const qvx::XmlNode list = root.GetChildNode(wxT("Choices"));
  // A root without "Choices" gives an empty result and no message.
  if (list.IsEmpty()) return choices;
  const int count = list.CountChildNodes(wxT("choice"));
  for (int i = 0; i < count; ++i) {
    const qvx::XmlNode node = list.GetChildNode(wxT("choice"), i);
    Choice choice;
    // Only load and type, the texts shown to the user, may be text references; the file names
    // below are taken as they stand.
    choice.load = qvx::ResText::ResolveReference(Attribute(node, wxT("load")));
    choice.type = qvx::ResText::ResolveReference(Attribute(node, wxT("type")));
    choice.file = Attribute(node, wxT("file"));
    choice.machineParameterFile = Attribute(node, wxT("machineparameter"));
    choice.loadParameterFile = Attribute(node, wxT("loadparameter"));
    const wxString power = Attribute(node, wxT("power"));
    {
      // The inner block ends the guard before the power text is formatted, so only the parsing
      // runs under it. The text follows the locale in force outside: 7.5 becomes "7.50 kW" where
      // the decimal sign is a point.
      const qv::CLocaleGuard locale(qv::CLocaleGuard::kAllCategories);
      choice.power = qvx::ToDouble(power, 0);
    }
    choice.powerText = wxString::Format(wxT("%.2f kW"), choice.power);
    choices.push_back(choice);
  }
  return choices;
}

void ZULAmortisationDialog::InitChoices() {
  LoadChoices();
  for (const Choice& choice : choices_) AppendUnique(loads_, choice.load);
  SelectFirst(loads_);
  // Also fills the power list, so one call brings everything below the load up to date.
  FillMachineChoice();
}

void ZULAmortisationDialog::FillMachineChoice() {
  // With the cases (pump, A, 5.5), (pump, B, 7.5) and (fan, A, 4), selecting pump lists A and B,
  // selects A, and leaves only the 5.5 kW entry in the power list. The old entries go first, since
  // they belong to the previous load.
  machines_->Clear();
  const wxString load = loads_->GetValue();
  for (const Choice& choice : choices_) {
    if (choice.load == load) AppendUnique(machines_, choice.type);
  }
  SelectFirst(machines_);
  FillPowerChoice();
}

void ZULAmortisationDialog::FillPowerChoice() {
  powers_->Clear();
  // Reads both selections from the lists, so the machine list must already be filled and have its
  // selection when this runs.
  const wxString load = loads_->GetValue();
  const wxString type = machines_->GetValue();
  for (const Choice& choice : choices_) {
    if (choice.load == load && choice.type == type) powers_->Append(choice.powerText);
  }
  SelectFirst(powers_);
}

void ZULAmortisationDialog::OnLoadSelected(wxCommandEvent& /*event*/) { FillMachineChoice(); }

void ZULAmortisationDialog::OnMachineSelected(wxCommandEvent& /*event*/) { FillPowerChoice(); }

void ZULAmortisationDialog::OnOK(wxCommandEvent& /*event*/) {
  // The event is not skipped, so wxDialog's own OK handling does not run and the dialog ends only
  // through EndModal below. With an empty power list nothing matches, because a case's powerText
  // is never empty, and the dialog stays open.
  const wxString load = loads_->GetValue();
  const wxString type = machines_->GetValue();
  const wxString power = powers_->GetValue();
  // A copy: opening a case runs events, and the list must not change under us.
  const std::vector<Choice> choices = choices_;
  for (const Choice& choice : choices) {
    if (choice.load != load || choice.type != type || choice.powerText != power) continue;
    // When ApplyChoice returns false the user has already seen a message, and the dialog stays for
    // another choice.
    if (ApplyChoice(choice.file, choice.machineParameterFile, choice.loadParameterFile)) EndModal(wxID_OK);
  }
}

bool ZULAmortisationDialog::IsInsideFolder(const wxString& name) {
  // An empty name means that the case has no such file. It must be handled first, since the next
  // line reads the first character.
  if (name.empty()) return true;
  // A leading slash of either kind is refused on every platform, beyond what IsAbsolute recognises
  // there.
  if (name[0] == wxT('/') || name[0] == wxT('\\') || wxFileName(name).IsAbsolute()) return false;
  // Runs of separators count as one, and only a step that is exactly ".." is refused: "a/..b"
  // passes, while "a/../b" fails although it would end up inside the folder.
  wxStringTokenizer steps(name, wxT("/\\"), wxTOKEN_STRTOK);
  while (steps.HasMoreTokens()) {
    if (steps.GetNextToken() == wxT("..")) return false;
  }
  return true;
}

wxString ZULAmortisationDialog::CaseFilePath(const wxString& name) {
  if (name.empty() || !IsInsideFolder(name)) return wxString();
  const wxString path = app::ProgramFilePath(kFolder + wxT("/") + name);
  // The resolved name, too: the path rules expand what the name does not
  // show (environment variables).
  const wxString folder = app::ProgramFilePath(kFolder + wxT("/x"));
  // Cutting off the "x" leaves the folder with its closing separator. If the probe resolves to
  // "/prog/custom1/x", the prefix is "/prog/custom1/", which a sibling such as "/prog/custom10/a"
  // does not match.
  const wxString inside = folder.Left(folder.length() - 1);
  // The path must be longer than the prefix, so a name that resolves to the folder itself gives an
  // empty result.
  return path.StartsWith(inside) && path.length() > inside.length() ? path : wxString();
}

bool ZULAmortisationDialog::CheckCustomFile(const wxString& name) {
  if (name.empty()) return true;
  const wxString path = CaseFilePath(name);
  // The name is not empty here, so an empty path can only mean that it was refused.
  if (path.empty()) {
    qvx::ShowErrorMessage(this, OutsideFolder.Format(name, app::ProgramFilePath(kFolder)), nullptr, kErrorStyle);
    return false;
  }
  if (wxFileName::FileExists(path)) return true;
  qvx::ShowErrorMessage(this, CanNotOpen.Format(path), nullptr, kErrorStyle);
  return false;
}

bool ZULAmortisationDialog::ApplyChoice(const wxString& file, const wxString& machineFile,
                                        const wxString& loadFile) {
  // Checked before anything changes: on failure the names stored by an earlier attempt remain.
  // This is the only check that stops the case from opening.
  if (!CheckCustomFile(file)) return false;
  customFile_.clear();
  machineFile_.clear();
  loadFile_.clear();
  // Each parameter file that fails its check brings up its own message and leaves its field empty,
  // and the case opens without it. The common file is tried for every case, although the list of
  // cases does not name it.
  if (CheckCustomFile(kCustomParameterFile)) customFile_ = kCustomParameterFile;
  if (CheckCustomFile(machineFile)) machineFile_ = machineFile;
  if (CheckCustomFile(loadFile)) loadFile_ = loadFile;
  // A case without a file of its own still counts as applied, so the dialog closes with the
  // parameter names set and no document opened.
  if (file.empty()) return true;

  wxDocManager* manager = ZELMORpc::GetDocManager();
  if (manager == nullptr) manager = wxDocManager::GetDocumentManager();
  if (manager == nullptr) return true;
  AmortisationCustomInit processor(this);
  // The registration serves exactly the document opened here.
  ZelmorDeviceDocument::SetProcessor(&processor);
  // InitDocument runs within this call through the processor. The path is not empty, because the
  // same name passed CheckCustomFile above.
  wxDocument* opened = manager->CreateDocument(CaseFilePath(file), wxDOC_SILENT);
  // Must be cleared before this function returns, since the processor is a local object, and it is
  // cleared even when no document was created.
  ZelmorDeviceDocument::SetProcessor(nullptr);

  // The cast of a null pointer gives null, so a failed creation, another document class or a
  // missing view all end at the frame test. The side bar is then left alone and the dialog still
  // closes.
  auto* document = dynamic_cast<InverterDocument*>(opened);
  wxView* view = document != nullptr ? document->GetFirstView() : nullptr;
  wxWindow* frame = view != nullptr ? view->GetFrame() : nullptr;
  if (frame == nullptr) return true;
  // Posted events are queued and handled later in the order of posting, so the frame gets the side
  // bar's name before its entries.
  wxPostEvent(frame, qvxCommandEvent(FormatCommandText(wxT("setsidebarname"), wxString(wxT("AmortisationSidebar")))));
  for (int id : kSideBarIds) wxPostEvent(frame, qvxCommandEvent(FormatCommandText(wxT("add2sidebar"), id)));
  return true;
}

void ZULAmortisationDialog::InitDocument(InverterDocument* document) {
  if (document == nullptr) return;
  document->SetSchematic(kSchematicFile);
  // Keep this order: the common file, then the machine's, then the load's. The names are relative
  // to the folder, which is therefore put in front again.
  for (const wxString* name : {&customFile_, &machineFile_, &loadFile_}) {
    if (!name->empty()) document->LoadCustomParameterFile(this, kFolder + wxT("/") + *name);
  }
}

wxString ZULAmortisationDialog::FindHelpPage() {
  // With the language id "de" this looks for "custom1/help/amortisation.de.html"; the English page
  // is the fallback.
  const wxString own = app::ProgramFilePath(kFolder + wxT("/help/amortisation.") +
                                            qvx::ResText::GetDefaultLanguageId() + wxT(".html"));
  if (wxFileName::FileExists(own)) return own;
  const wxString english = app::ProgramFilePath(kFolder + wxT("/help/amortisation.en.html"));
  if (wxFileName::FileExists(english)) return english;
  return wxString();
}

void ZULAmortisationDialog::OnHelp(wxCommandEvent& /*event*/) {
  const wxString page = FindHelpPage();
  // Without a page in either language the button does nothing.
  if (!page.empty()) app::LaunchUrl(wxT("file://") + page);
}
