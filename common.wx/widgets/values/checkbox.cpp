/*
 * Wraps a native check box in a container that draws a focus rectangle when the box has no label.
 * Focus given to the container is handed to the inner box, whose focus events set the flag that
 * the paint handler reads. Value, tool tip and enabled state are passed on to the inner box.
 */
#include "widgets/values/checkbox.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>

#include "widgets/graphs/drawhelpers.h"

namespace qvx {

wxIMPLEMENT_DYNAMIC_CLASS(CheckBox, wxControl);

CheckBox::CheckBox(wxWindow* parent, wxWindowID id, const wxString& label) {
  Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator, wxT("qvxCheckBox"));
  if (parent) SetBackgroundColour(parent->GetBackgroundColour());
  noLabel_ = label.empty();
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  check_ = new wxCheckBox(this, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxT("check"));
  check_->Bind(wxEVT_SET_FOCUS, &CheckBox::OnInnerFocus, this);
  check_->Bind(wxEVT_KILL_FOCUS, &CheckBox::OnInnerFocus, this);
  sizer->Add(check_, 0, wxALIGN_CENTER | wxALL, 3);
  SetSizerAndFit(sizer);
  Layout();
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) {
    if (check_) check_->SetFocus();
  });
  Bind(wxEVT_PAINT, &CheckBox::OnPaint, this);
}

CheckBox::~CheckBox() = default;

void CheckBox::SetValue(bool value) {
  if (check_) check_->SetValue(value);
}

// Takes ownership of the tip: its text is copied to the inner box and the object is deleted on
// each path.
void CheckBox::SetToolTip(wxToolTip* tip) {
  if (!check_) {
    delete tip;
    return;
  }
  if (tip) {
    check_->SetToolTip(tip->GetTip());
    delete tip;
  } else {
    check_->UnsetToolTip();
  }
}

void CheckBox::SetToolTip(const wxString& tip) { SetToolTip(new wxToolTip(tip)); }

bool CheckBox::Enable(bool enable) {
  if (!check_) return false;
  check_->Enable(enable);
  Refresh();
  return true;
}

wxSize CheckBox::DoGetBestSize() const {
  // The 6 pixels are the sizer's border of 3 on both sides: a 20x20 box needs 26x26.
  return check_ ? check_->GetSize() + wxSize(6, 6) : wxControl::DoGetBestSize();
}

void CheckBox::OnInnerFocus(wxFocusEvent& event) {
  hasFocus_ = event.GetEventType() == wxEVT_SET_FOCUS;
  // With a label OnPaint draws no rectangle, so no repaint is needed.
  if (noLabel_) Refresh();
  event.Skip();
}

void CheckBox::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  if (noLabel_ && hasFocus_) DrawFocusRect(this, dc, wxRect(GetClientSize()));
}

}  // namespace qvx
