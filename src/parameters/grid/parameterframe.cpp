#include "parameters/grid/parameterframe.h"

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "app/mainframe/tooltable.h"
#include "app/startup/windowfactories.h"
#include "app/startup/zelmorpc.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfmessages.h"
#include "linktypes/spfparameterids.h"
#include "model/parameteridlist.h"
#include "parameters/grid/parametergrid.h"
#include "parameters/transfers/readparametersdialog.h"
#include "qvx/docview/qvxmenu.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/text/qvxstocktexts.h"
#include "qvx/config/qvxwindowconfig.h"
#include "widgets/values/combobox.h"
#include "widgets/bars/statusbar.h"
#include "widgets/windows/windowgeometry.h"

namespace {

#define FRAME_TEXT(name, key, text) const qvx::ResText name(wxT("ParameterFrame"), wxT(key), wxT(text))
#define FRAME_MENU(name, key, text) const qvx::ResTextMenu name(wxT("ParameterFrame"), wxT(key), wxT(text))
FRAME_TEXT(kNameNormal, "NameNormal", "Parameter");
FRAME_TEXT(kNameAdmin, "NameAdmin", "Parameter Administration");
FRAME_TEXT(kNameMmiAdmin, "NameMMIAdmin", "MMI Administration");
FRAME_TEXT(kFileNormal, "FileNormal", "&Parameter");
FRAME_TEXT(kFileAdmin, "FileAdmin", "&Parameter Administration");
FRAME_TEXT(kFileMmiAdmin, "FileMMIAdmin", "&MMI Administration");
FRAME_MENU(kNew, "file.new", "&New Parameter");
FRAME_MENU(kNewHelp, "help file.new", "Insert new Parameter");
FRAME_MENU(kNewMmi, "file.newMMI", "&New MMI-Entry");
FRAME_MENU(kNewMmiHelp, "help file.newMMI", "Insert new MMI-Entry");
#undef FRAME_TEXT
#undef FRAME_MENU

const qvx::ResText kEntryMessage(wxT("TextEntryDlg"), wxT("message"), wxT("Enter index for new entry"));
const qvx::ResText kEntryTitle(wxT("TextEntryDlg"), wxT("title"), wxT("New Entry"));
const qvx::ResText kAutoWriteQuestion(wxT("ParameterFrame"), wxT("autowrite.question"),
                                      wxT("$1 modified values will be written to the device now. Switch AutoWrite on?"));

wxString AppMenu(const wxString& key) { return qvx::ResText::LookupText(wxT("Menu"), wxT("Application"), key); }

wxString AppError(const wxString& key) { return qvx::ResText::LookupText(wxT("Error"), wxT("Application"), key); }

struct TypeTexts {
  const qvx::ResText* title;
  const qvx::ResText* fileMenu;
  const wchar_t* windowName;
};

const TypeTexts* TextsOf(ParameterFrame::FrameType type) {
  static const TypeTexts kValue{&kNameNormal, &kFileNormal, L"ParValue"};
  static const TypeTexts kAdmin{&kNameAdmin, &kFileAdmin, L"ParAdmin"};
  static const TypeTexts kMmi{&kNameMmiAdmin, &kFileMmiAdmin, L"MMIAdmin"};
  switch (type) {
    case ParameterFrame::kParValue: return &kValue;
    case ParameterFrame::kParAdmin: return &kAdmin;
    case ParameterFrame::kMMIAdmin: return &kMmi;
    default: return nullptr;
  }
}

}  // namespace

wxIMPLEMENT_CLASS(ParameterFrame, InverterDocViewFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(ParameterFrame, InverterDocViewFrame)
  EVT_MENU(wxID_EXIT, ParameterFrame::OnExitMenu)
  EVT_MENU(ParameterFrame::kIdRead, ParameterFrame::OnRead)
  EVT_MENU(ParameterFrame::kIdWrite, ParameterFrame::OnWrite)
  EVT_MENU(ParameterFrame::kIdAutoWriteMenu, ParameterFrame::OnAutoWriteMenu)
  EVT_MENU(ParameterFrame::kIdNewEntry, ParameterFrame::OnNewEntry)
  EVT_MENU(ParameterFrame::kIdImport, ParameterFrame::OnImport)
  EVT_COMBOBOX(ParameterFrame::kIdFilterCombo, ParameterFrame::OnFilterSelected)
  EVT_CHECKBOX(ParameterFrame::kIdAutoWriteCheck, ParameterFrame::OnAutoWriteCheckBox)
  EVT_COMMAND(ParameterFrame::kIdNotify, wxEVT_COMMAND_ENTER, ParameterFrame::OnDocumentNotify)
wxEND_EVENT_TABLE()
// clang-format on

ParameterFrame::ParameterFrame(FrameType type, int filterGroup, InverterDocument* document, wxView* view,
                               wxWindow* parent, const wxString& title, const wxString& name)
    : InverterDocViewFrame(document, view, parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                           wxDEFAULT_FRAME_STYLE, name),
      menu_(this, document),
      type_(type),
      filterGroup_(filterGroup) {
  qvx::SetAppIcon(this);
  BuildMenus();
  CreateControls();
  SetSize(wxSize(450, 600));
  if (const TypeTexts* texts = TextsOf(type_)) {
    if (GetName() == wxT("frame")) SetName(texts->windowName);
    SetFrameTitle(texts->title->GetText());
  }
  qvx::RestoreWindowGeometry(this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    qvx::FitToolBarLabels(this, toolBarLabelledWidth_);
    event.Skip();
  });
  if (InverterDocument* doc = GetInverterDocument()) {
    doc->AddListener(this, kIdNotify, InverterDocument::kIdNewValues);
    doc->AddListener(this, kIdNotify, InverterDocument::kIdCompareValues);
    doc->AddListener(this, kIdNotify, InverterDocument::kIdNames);
  }
}

ParameterFrame::~ParameterFrame() {
  qvx::SaveWindowGeometry(this);
  qvx::WriteWindowConfig(this, wxT("ComboSelected"), static_cast<long>(filterGroup_));
  if (grid_) {
    grid_->Destroy();
    grid_ = nullptr;
  }
}

void ParameterFrame::SetDocument(wxDocument* document) {
  InverterDocViewFrame::SetDocument(document);
  InverterDocument* doc = GetInverterDocument();
  if (grid_) grid_->SetDocument(doc);
  menu_.SetDocument(doc);
}

void ParameterFrame::OnUpdate(wxView* sender, wxObject* hint) {
  InverterDocViewFrame::OnUpdate(sender, hint);
  UpdateFromDocument();
}

// ---- Construction --------------------------------------------------------------------

void ParameterFrame::CreateControls() {
  panel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                       wxT("panel"));
  panel_->SetFocus();
  auto* frameSizer = new wxBoxSizer(wxVERTICAL);
  frameSizer->Add(panel_, 1, wxEXPAND);
  grid_ = new ParameterGrid(panel_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("panel"));
  auto* panelSizer = new wxBoxSizer(wxVERTICAL);
  panelSizer->Add(grid_, 1, wxEXPAND);
  panel_->SetSizer(panelSizer);
  SetSizer(frameSizer);
  frameSizer->SetSizeHints(this);
  Layout();
}

void ParameterFrame::BuildMenus() {
  InverterDocument* doc = GetInverterDocument();
  if (!doc) return;
  auto* status = new qvx::StatusBar(this);
  SetStatusBar(status);
  status->SetConnectionState(doc->IsDevice() ? (doc->IsDeviceConnected() ? 2 : 1) : 0);

  auto* bar = new wxMenuBar;
  auto* file = new wxMenu;
  file->Append(wxID_SAVE, qvx::stock::MenuFileSave.GetText(), qvx::stock::HelpFileSave.GetText());
  file->Append(wxID_SAVEAS, qvx::stock::MenuFileSaveAs.GetText(), qvx::stock::HelpFileSaveAs.GetText());
  file->AppendSeparator();
  if (doc->GetAccessLevel() == 5) {
    if (type_ == kParAdmin && !doc->IsQuendal()) {
      file->Append(kIdNewEntry, kNew.GetText(), kNewHelp.GetText());
      file->Append(kIdImport, AppMenu(wxT("file.importPara")), AppMenu(wxT("help file.importPara")));
    } else if (type_ == kMMIAdmin) {
      file->Append(kIdNewEntry, kNewMmi.GetText(), kNewMmiHelp.GetText());
      file->Append(kIdImport, AppMenu(wxT("file.importMMI")), AppMenu(wxT("help file.importMMI")));
    }
  }
  file->AppendSeparator();
  if (type_ != kMMIAdmin) ParameterMenu::AppendItems(file, type_ == kParValue, doc->UsesSchematics());
  file->AppendSeparator();
  file->Append(wxID_EXIT, qvx::stock::MenuFileExitWindow.GetText(), qvx::stock::HelpFileExitWindow.GetText());
  qvx::RemoveSurplusSeparators(file);
  const TypeTexts* texts = TextsOf(type_);
  bar->Append(file, texts ? texts->fileMenu->GetText() : kFileNormal.GetText());

  if (doc->IsDevice()) {
    auto* device = new wxMenu;
    if (type_ == kMMIAdmin) {
      device->Append(kIdWrite, AppMenu(wxT("device.write")), AppMenu(wxT("help device.writeMMI")));
      device->Append(kIdRead, AppMenu(wxT("device.readMMI")), AppMenu(wxT("help device.readMMI")));
    } else if (type_ == kParAdmin && doc->UsesSchematics()) {
      device->Append(kIdWrite, AppMenu(wxT("device.write")), AppMenu(wxT("help device.writeParameter")));
      device->Append(kIdRead, AppMenu(wxT("device.readParaeter")), AppMenu(wxT("help device.readParameter")));
    } else if (type_ == kParValue) {
      device->Append(kIdWrite, AppMenu(wxT("device.writeValues")), AppMenu(wxT("help device.write")));
      device->Append(kIdRead, AppMenu(wxT("device.read")), AppMenu(wxT("help device.read")));
      device->AppendCheckItem(kIdAutoWriteMenu, AppMenu(wxT("device.autowrite")), AppMenu(wxT("help device.autowrite")));
    }
    if (device->GetMenuItemCount() > 0) {
      bar->Append(device, AppMenu(wxT("device")));
    } else {
      delete device;
    }
  }

  manuals_.Clear();
  ZELMORpc::GetManualFiles(manuals_);
  if (!manuals_.IsEmpty()) {
    auto* help = new wxMenu;
    auto* list = new wxMenu;
    for (size_t i = 0; i < manuals_.size(); ++i) {
      const wxString name = manuals_[i].AfterLast(wxT('/')).AfterLast(wxT('\\'));
      const int id = kIdFirstManual + static_cast<int>(i);
      list->Append(id, name, name);
      Bind(wxEVT_MENU, &ParameterFrame::OnManual, this, id);
    }
    help->Append(kIdManuals, qvx::stock::MenuHelpManuals.GetText(), list, wxString());
    bar->Append(help, qvx::stock::MenuHelp.GetText());
  }
  SetMenuBar(bar);
}

void ParameterFrame::BuildToolBar() {
  InverterDocument* doc = GetInverterDocument();
  if (!doc) return;
  if (wxToolBar* old = GetToolBar()) {
    autoWrite_ = nullptr;
    combo_ = nullptr;
    SetToolBar(nullptr);
    old->Destroy();
  }
  wxToolBar* bar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT, wxID_ANY, wxT("toolbar"));
  bar->SetMargins(5, 0);
  const auto add = [&](const wxChar* name) {
    const app::ToolTable tool = app::ToolTable::Find(name);
    if (tool.IsValid()) tool.AddToToolBar(bar, wxITEM_NORMAL);
  };
  add(wxT("save"));
  add(wxT("export"));
  bar->AddSeparator();
  if (doc->IsDevice()) {
    bool added = true;
    if (type_ == kMMIAdmin) {
      add(wxT("writeMMI"));
      add(wxT("readMMI"));
    } else if (type_ == kParAdmin) {
      added = doc->UsesSchematics();
      if (added) {
        add(wxT("writePAR"));
        add(wxT("readPAR"));
      }
    } else {
      add(wxT("write"));
      add(wxT("read"));
    }
    if (added) bar->AddSeparator();
  }
  combo_ = new qvx::ComboBox;
  combo_->Create(bar, kIdFilterCombo, wxString(), wxString());
  combo_->SetMinSize(wxSize(combo_->GetTextExtent(wxT("MMMMMMMMMMMMMMMM")).GetWidth(), -1));
  // The box widens to its widest entry (filled first).
  FillFilterCombo();
  bar->AddControl(combo_, wxString());
  if (type_ == kParValue && doc->IsDevice()) {
    bar->AddSeparator();
    autoWrite_ = new wxCheckBox(bar, kIdAutoWriteCheck,
                                qvx::ResText::LookupText(wxT("Menu"), wxT("Application"), wxT("tool.autowrite")) + wxT(" "),
                                wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxT("check"));
    autoWrite_->SetToolTip(AppMenu(wxT("help tool.autowrite")));
    bar->AddControl(autoWrite_, wxString());
  }
  bar->Realize();
  // Narrower than the labelled bar, the frame shows its icons alone; a
  // frame on its first run widens until the bar fits.
  toolBarLabelledWidth_ = bar->GetBestSize().x;
  qvx::FitToolBarLabels(this, toolBarLabelledWidth_);
  long storedWidth = 0;
  if (bar->GetBestSize().x > GetClientSize().x && !qvx::ReadWindowConfig(this, wxT("Width"), &storedWidth)) {
    SetClientSize(bar->GetBestSize().x, GetClientSize().y);
    qvx::KeepWindowWhole(this);
    qvx::FitToolBarLabels(this, toolBarLabelledWidth_);
  }
}

void ParameterFrame::SelectFilter(int group) {
  if (!combo_) {
    filterGroup_ = group;
    return;
  }
  if (!combo_->SelectValue(group)) combo_->SelectValue(-1);
  filterGroup_ = static_cast<int>(combo_->GetSelectedValue());
}

void ParameterFrame::FillFilterCombo() {
  InverterDocument* doc = GetInverterDocument();
  if (!doc || !combo_) return;
  combo_->ClearDefault();
  combo_->SetItems(type_ == kMMIAdmin ? doc->GetMMIGroupTableText() : doc->GetFilterGroupTableText(type_ == kParAdmin, false));
  SelectFilter(filterGroup_);
}

void ParameterFrame::LoadFilterSelection() {
  long stored = 0;
  if (!qvx::ReadWindowConfig(this, wxT("ComboSelected"), &stored)) return;
  filterGroup_ = static_cast<int>(stored);
  if (combo_) SelectFilter(filterGroup_);
}

// ---- Set-up and updates -------------------------------------------------------------

void ParameterFrame::OnInternalIdle() {
  InverterDocViewFrame::OnInternalIdle();
  if (!firstIdle_) return;
  firstIdle_ = false;
  InitialSetUp();
  UpdateFromDocument();
}

void ParameterFrame::InitialSetUp() {
  firstIdle_ = false;
  InverterDocument* doc = GetInverterDocument();
  if (!doc || !TextsOf(type_)) return;
  BuildToolBar();
  LoadFilterSelection();
  qvx::PlaceNewFrame(this);
  Show();
  RefreshGrid();
  if (type_ == kParValue && doc->IsDevice() && GetMenuBar()) GetMenuBar()->Check(kIdAutoWriteMenu, doc->GetAutoWrite());
  if (autoWrite_) autoWrite_->SetValue(doc->GetAutoWrite());
}

void ParameterFrame::UpdateFromDocument() {
  InverterDocument* doc = GetInverterDocument();
  if (!doc || !doc->IsDevice()) return;
  const bool connected = doc->IsDeviceConnected();
  if (auto* status = dynamic_cast<qvx::StatusBar*>(GetStatusBar())) status->SetConnectionState(connected ? 2 : 1);
  qvx::EnableCommand(this, kIdRead, connected);
  qvx::EnableCommand(this, kIdWrite, connected);
  if (autoWrite_) autoWrite_->SetValue(doc->GetAutoWrite());
  if (type_ == kParValue && GetMenuBar() && GetMenuBar()->FindItem(kIdAutoWriteMenu)) {
    GetMenuBar()->Check(kIdAutoWriteMenu, doc->GetAutoWrite());
  }
}

void ParameterFrame::RefreshGrid() {
  InverterDocument* doc = GetInverterDocument();
  if (!doc || !grid_) return;
  switch (type_) {
    case kParValue: grid_->ShowFilterGroup(doc, filterGroup_); break;
    case kParAdmin: grid_->ShowAdministration(doc, filterGroup_); break;
    case kParSelect: grid_->ShowFilterGroupForSelection(doc, filterGroup_); break;
    case kMMIAdmin: grid_->ShowMMIAdministration(doc, filterGroup_); break;
    default:
      SPF::ShowDefaultCaseError(wxString::Format(wxT("%d"), static_cast<int>(type_)), wxT("parameterframe.cpp"),
                                __LINE__);
      break;
  }
}

// ---- Handlers ------------------------------------------------------------------------

void ParameterFrame::OnExitMenu(wxCommandEvent&) { Close(false); }

void ParameterFrame::OnRead(wxCommandEvent&) {
  InverterDocument* doc = GetInverterDocument();
  if (!doc) return;
  if (type_ == kMMIAdmin) {
    app::RunDocumentRun(app::DocumentRunKind::kReadMmiData, this, doc);
  } else {
    ReadParametersDialog::ExecuteReadAll(this, doc);
  }
  FillFilterCombo();
  RefreshGrid();
  UpdateFromDocument();
}

void ParameterFrame::OnWrite(wxCommandEvent&) {
  InverterDocument* doc = GetInverterDocument();
  if (!doc) return;
  doc->WriteToDevice(this, type_ == kMMIAdmin ? 6 : (type_ == kParAdmin ? 5 : 4), nullptr);
}

bool ParameterFrame::SwitchAutoWrite(bool on) {
  InverterDocument* doc = GetInverterDocument();
  if (!doc || !doc->IsDevice()) return false;
  if (on) {
    // Switching on sends every modified value at once: the user sees how
    // many first.
    qvx::ParameterIdList modified;
    doc->GetParameterVector()->CollectIdsForWrite(modified, static_cast<uint8_t>(doc->GetAccessLevel()), 2, 3);
    if (!modified.IsEmpty()) {
      const int answer = qvx::ShowMessage(
          this, kAutoWriteQuestion.Format(wxString::Format(wxT("%zu"), modified.Count())), GetTitle(),
          qvx::kMsgYes | qvx::kMsgNo | qvx::kMsgIconQuestion);
      if (answer != wxID_YES) {
        UpdateFromDocument();
        return false;
      }
    }
  }
  doc->SetAutoWrite(on);
  if (on) doc->WriteToDevice(this, 3, nullptr);
  UpdateFromDocument();
  return true;
}

void ParameterFrame::OnAutoWriteMenu(wxCommandEvent& event) { SwitchAutoWrite(event.IsChecked()); }

void ParameterFrame::OnAutoWriteCheckBox(wxCommandEvent&) {
  if (GetInverterDocument() && autoWrite_) SwitchAutoWrite(autoWrite_->GetValue());
}

void ParameterFrame::OnFilterSelected(wxCommandEvent&) {
  if (!combo_) return;
  filterGroup_ = static_cast<int>(combo_->GetSelectedValue());
  if (grid_) grid_->RefreshRows(filterGroup_);
}

void ParameterFrame::OnDocumentNotify(wxCommandEvent& event) {
  InverterDocument* doc = GetInverterDocument();
  const uint32_t id = static_cast<uint32_t>(event.GetInt());
  if (!doc) return;
  if ((id == InverterDocument::kIdNewValues && type_ == kMMIAdmin) || id == InverterDocument::kIdCompareValues) {
    FillFilterCombo();
    RefreshGrid();
  } else if (id == InverterDocument::kIdNames) {
    FillFilterCombo();
  }
}

bool ParameterFrame::AddNewEntry(const wxString& text) {
  InverterDocument* doc = GetInverterDocument();
  if (!doc) return false;
  long index = 0;
  // A whole decimal number, and one that fits the 16-bit index of an id:
  // a larger or negative number never reaches the document.
  if (text.empty() || !text.ToLong(&index, 10)) {
    qvx::ShowErrorMessage(this, AppError(wxT("E501")));
    return false;
  }
  const long limit = type_ == kMMIAdmin ? 1023 : (doc->UsesSchematics() ? 599 : 65535);
  if (index < 0 || index > 65535 || index > limit) {
    qvx::ShowErrorMessage(this, AppError(wxT("E503")));
    return false;
  }
  const uint32_t group = type_ == kMMIAdmin ? 14 : 2;
  const uint32_t made = doc->AddParameter(group, static_cast<uint32_t>(index), false);
  if (made == 0) {
    qvx::ShowErrorMessage(this, AppError(wxT("E502")));
    return false;
  }
  const uint32_t id = type_ == kMMIAdmin ? SPF::Type14Id(static_cast<uint32_t>(index))
                                          : SPF::ParameterId(static_cast<uint32_t>(index));
  if (grid_) grid_->AddParameterRow(id);
  return true;
}

void ParameterFrame::OnNewEntry(wxCommandEvent&) {
  if (!GetInverterDocument()) return;
  wxTextEntryDialog dialog(this, kEntryMessage.GetText(), kEntryTitle.GetText(), wxString());
  if (dialog.ShowModal() != wxID_OK) return;
  AddNewEntry(dialog.GetValue());
}

void ParameterFrame::OnManual(wxCommandEvent& event) {
  const int index = event.GetId() - kIdFirstManual;
  if (index < 0 || static_cast<size_t>(index) >= manuals_.size()) return;
  wxBusyCursor busy;
  wxLaunchDefaultBrowser(wxT("file://") + manuals_[index]);
}
