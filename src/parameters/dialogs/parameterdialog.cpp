#include "parameters/dialogs/parameterdialog.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include "app/startup/windowfactories.h"
#include "documents/inverterdocument.h"
#include "model/parameteridlist.h"
#include "qvx/docview/qvxdocview.h"
#include "qvx/threads/qvxevents.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/values/qvxpropertymap.h"
#include "qvx/text/qvxrestext.h"
#include "widgets/windows/popupmenu.h"
#include "widgets/windows/windowgeometry.h"

namespace {

wxString ContextMenuText(const wxString& key) { return qvx::ResText::LookupText(wxT("Menu"), wxT("ContextMenu"), key); }

constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxCLIP_CHILDREN;

}  // namespace

wxIMPLEMENT_CLASS(ParameterDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(ParameterDialog, wxDialog)
  EVT_CONTEXT_MENU(ParameterDialog::OnContextMenu)
  EVT_MENU(ParameterDialog::kIdAddToSidebar, ParameterDialog::OnAddToSidebar)
  EVT_MENU(ParameterDialog::kIdFilterCombo, ParameterDialog::OnSwallowedCommand)
  EVT_MENU(ParameterDialog::kIdNewEntry, ParameterDialog::OnSwallowedCommand)
wxEND_EVENT_TABLE()
// clang-format on

ParameterDialog::ParameterDialog(InverterDocument* document, int filterGroup, wxWindow* parent, wxWindowID,
                                 const wxString& title, const wxPoint&, const wxSize&, long, const wxString& name)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kDialogStyle, name),
      document_(document),
      filterGroup_(filterGroup) {
  qvx::SetAppIcon(this);
  panel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                       wxT("panel"));
  panel_->SetFocus();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(panel_, 1, wxEXPAND | wxALL, 10);
  panel_->SetSizer(new wxBoxSizer(wxVERTICAL));
  SetSizer(sizer);
  CreateItems();
  sizer->SetSizeHints(this);
  Layout();
  if (GetName() == wxT("frame") && document_) SetName(document_->GetFilterGroupName(filterGroup_));
  if (title.empty()) {
    const wxString documentName = document_ ? document_->GetUserReadableName() : wxString();
    SetTitle(qvx::DocumentWindowTitle(documentName, GetName(), qvx::GetAppDisplayName()));
  }
  qvx::RestoreWindowPosition(this);
}

ParameterDialog::~ParameterDialog() { qvx::SaveWindowGeometry(this); }

void ParameterDialog::CreateItems() {
  if (!document_) return;
  qvx::ParameterIdList ids;
  document_->GetParameterIds(ids, filterGroup_, false, 0);
  ids_ = ids.Ids();
  for (uint32_t id : ids_) {
    qvx::PropertyMap attributes;
    attributes.SetString(wxT("layout"), wxT("sidebar"));
    app::ControlItemInterface* item = app::CreateControlItemForParameter(
        id, document_, attributes, panel_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("ControlItem"));
    if (!item) continue;
    panel_->GetSizer()->Add(item->GetItemWindow(), 0, wxEXPAND);
    items_.push_back(item);
  }
}

int ParameterDialog::FindItemAt(const wxPoint& panelPoint) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->GetItemWindow()->GetRect().Contains(panelPoint)) return static_cast<int>(i);
  }
  return -1;
}

void ParameterDialog::OnContextMenu(wxContextMenuEvent& event) {
  wxPoint screen = event.GetPosition();
  // A menu asked for from the keyboard carries no position: the pointer's.
  if (screen == wxDefaultPosition) screen = wxGetMousePosition();
  contextItem_ = FindItemAt(panel_->ScreenToClient(screen));
  if (contextItem_ < 0) return;
  qvx::PopupMenu menu(this);
  menu.Append(kIdAddToSidebar, ContextMenuText(wxT("Add2Sidebar")), ContextMenuText(wxT("Add2Sidebar.help")));
  menu.Popup();
}

void ParameterDialog::OnAddToSidebar(wxCommandEvent&) {
  if (contextItem_ < 0 || static_cast<size_t>(contextItem_) >= items_.size()) return;
  const long value = items_[contextItem_]->GetProperties().GetLong(wxT("valueid"), 0);
  wxWindow* root = qvx::GetRootWindow(this);
  if (!root) return;
  wxPostEvent(root, qvxCommandEvent(FormatCommandText(wxT("add2sidebar"), static_cast<int>(value))));
}

void ParameterDialog::OnSwallowedCommand(wxCommandEvent&) {}
