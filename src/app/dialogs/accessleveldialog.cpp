/*
 * Lists the access levels in a read-only combo box and applies the chosen one through AccessLevels
 * when OK is pressed. The list starts at kAccessUser, so a line and its level differ by that
 * constant, and the constructor and OnOK both rely on this offset. ChooseAccessLevel runs the
 * dialog and compares the level before and after it, so the end code of ShowModal plays no part.
 */
#include "app/dialogs/accessleveldialog.h"

#include "app/startup/accesslevel.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxstocktexts.h"
#include "widgets/windows/windowgeometry.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace app {

namespace {

const qvx::ResText TextChoose(wxT("AccessLevelDialog"), wxT("choose"), wxT("Choose Access Level"));
const qvx::ResText TextTitle(wxT("AccessLevelDialog"), wxT("Name"), wxT("Access Level"));

constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxCLIP_CHILDREN;

}  // namespace

AccessLevelDialog::AccessLevelDialog(wxWindow* parent, const wxString& title, const wxString& name)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kStyle, name) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY, TextChoose.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                               wxT("staticText")),
              0, wxEXPAND | wxALL, 10);
  combo_ = new wxComboBox(this, kComboId, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY,
                          wxDefaultValidator, wxT("comboBox"));
  column->Add(combo_, 0, wxEXPAND | wxALL, 10);
  for (int level = kAccessUser; level <= AccessLevels::GetMax(); ++level) {
    combo_->Append(wxString::Format(wxT("%d : %s"), level, AccessLevels::GetName(level)->GetText()));
  }
  combo_->SetSelection(AccessLevels::Get() - kAccessUser);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->AddStretchSpacer();
  row->Add(new wxButton(this, wxID_OK, qvx::stock::ButtonOk.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                        wxDefaultValidator, wxT("button")),
           0, wxALL, 10);
  row->Add(new wxButton(this, wxID_CANCEL, qvx::stock::ButtonCancel.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                        wxDefaultValidator, wxT("button")),
           0, wxALL, 10);
  column->Add(row, 0, wxEXPAND);
  SetSizer(column);
  column->SetSizeHints(this);

  Bind(wxEVT_BUTTON, &AccessLevelDialog::OnOK, this, wxID_OK);
  qvx::SetAppIcon(this);
  qvx::PlaceNearParent(this);
}

wxString AccessLevelDialog::MakeTitle() { return TextTitle.GetText() + wxT(" : ") + qvx::GetAppDisplayName(); }

// Without a selected line the level stays as it is, but the dialog still ends with OK.
void AccessLevelDialog::OnOK(wxCommandEvent& /*event*/) {
  const int line = combo_->GetSelection();
  if (line != wxNOT_FOUND) AccessLevels::Set(line + kAccessUser);
  EndModal(wxID_OK);
}

bool ChooseAccessLevel(wxWindow* parent) {
  const int before = AccessLevels::Get();
  AccessLevelDialog dialog(parent, AccessLevelDialog::MakeTitle(), wxT("frame"));
  dialog.ShowModal();
  // Confirming the level already in force counts as no change, just as Cancel does.
  return AccessLevels::Get() != before;
}

}  // namespace app
