#include "parameters/dialogs/differentvaluesdialog.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "documents/inverterdocument.h"
#include "model/parameteridlist.h"
#include "parameters/grid/parametergrid.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/text/qvxstocktexts.h"
#include "widgets/windows/windowgeometry.h"

namespace {

const qvx::ResText kTitle(wxT("DifferentValuesDialog"), wxT("title"), wxT("Different parameter values"));
const qvx::ResText kMessage(wxT("DifferentValuesDialog"), wxT("message"),
                            wxT("Value 1 and 2 are different on following parameters:"));

constexpr long kStyle = 0x20001A40;  // caption, system menu, close box, maximise box, resize border

}  // namespace

wxIMPLEMENT_CLASS(DifferentParameterValuesDialog, wxDialog);

DifferentParameterValuesDialog::DifferentParameterValuesDialog(InverterDocument* document,
                                                               const std::vector<uint32_t>& ids, wxWindow* parent,
                                                               const wxString& name)
    : wxDialog(parent, wxID_ANY, kTitle.GetText(), wxDefaultPosition, wxDefaultSize, kStyle, name),
      document_(document),
      ids_(ids) {
  qvx::SetAppIcon(this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, kMessage.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                              wxT("staticText")),
             0, wxEXPAND | wxALL, 10);
  grid_ = new ParameterGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("panel"));
  grid_->SetMinSize(wxSize(100, 100));
  if (document_) grid_->ShowDifferingParameters(document_, ids_);
  sizer->Add(grid_, 1, wxEXPAND | wxALL, 10);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_OK, qvx::stock::ButtonSave.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, wxT("button")),
               0, wxALL, 10);
  buttons->Add(new wxButton(this, wxID_CANCEL, qvx::stock::ButtonCancel.GetText(), wxDefaultPosition,
                            wxDefaultSize, 0, wxDefaultValidator, wxT("button")),
               0, wxALL, 10);
  sizer->Add(buttons, 0, wxALIGN_RIGHT);
  SetSizerAndFit(sizer);
  Layout();
  // 400 x 600 is the least: wide enough for every column of the grid (the
  // second value too), within the screen.
  const int columns = grid_->GetBestSize().x + 20 + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
  const int display = wxDisplay::GetFromWindow(parent != nullptr ? parent : this);
  const int screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea().width;
  SetSize(wxSize(std::max(400, std::min(columns + GetSize().x - GetClientSize().x, screen)), 600));
  qvx::RestoreWindowGeometry(this);
  grid_->SetFocus();
}

DifferentParameterValuesDialog::~DifferentParameterValuesDialog() { qvx::SaveWindowGeometry(this); }

int DifferentParameterValuesDialog::Ask(wxWindow* parent, InverterDocument& document,
                                        const qvx::ParameterIdList& ids) {
  DifferentParameterValuesDialog dialog(&document, ids.Ids(), parent, wxT("frame"));
  return dialog.ShowModal();
}
