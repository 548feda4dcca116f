/*
 * Shows one bool parameter as an override check box and a start/stop button pair, and turns clicks
 * into writes on the document. A click goes through WriteRunValue or OnOverrideCheck to the
 * document, whose return code reports an immediate refusal and whose later reply arrives at
 * OnWriteReply. Changes of the parameter come back through OnParameterChanged, and
 * UpdateFromDocument then repaints everything from the document. The document thus holds the real
 * state, and the controls are only a view that is reset from it when a write is refused.
 */
#include "controls/manual/controlitempconoff.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include "controls/controltexts.h"
#include "controls/manual/manualcontrolparts.h"
#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "widgets/values/checkbox.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemPCOnOff, ControlItem);

namespace {

namespace pkey = qvx::pkey;

// One error box of a PC on/off item at a time, for all of them.
bool errorBoxOpen = false;

}  // namespace

ControlItemPCOnOff::ControlItemPCOnOff(const qvx::PropertyMap& attributes, InverterDocument* document,
                                       wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       long style, const wxString& name)
    : ControlItem(attributes, document, parent, id, pos, size, style, name) {
  const uint32_t pid = GetParameterId();
  if (pid != 0) {
    // Leaving here keeps all child pointers null, binds no handler and skips MarkCreated.
    // GetValueString and UpdateFromDocument are public and test for these nulls. With id 0 the
    // item is still built, but its label comes from the attributes alone and it listens to
    // nothing.
    if (!document || !document->HasParameter(pid)) return;
    labelText_ = document->GetParameterLabel(pid);
  }
  labelText_ = GetLabelAttribute(labelText_);
  check_ = new qvx::CheckBox(this, kCheckId, wxString());
  check_->SetToolTip(ControlTexts::OverrideTip.GetText());
  start_ = new wxToggleButton(this, kStartId, ControlTexts::OnOffStart.GetText(), wxDefaultPosition,
                              wxDefaultSize, 0, wxDefaultValidator, wxS("check"));
  stop_ = new wxToggleButton(this, kStopId, ControlTexts::OnOffStop.GetText(), wxDefaultPosition, wxDefaultSize,
                             0, wxDefaultValidator, wxS("check"));
  labelWindow_ = new wxStaticText(this, wxID_ANY, labelText_, wxDefaultPosition, wxDefaultSize, 0,
                                  wxS("staticText"));
  // The same width goes to the check box helper and to the spacer of the second row, so the
  // buttons start below the label and not below the check box.
  const int strip = GetValueTextWidth();
  auto* first = new wxBoxSizer(wxHORIZONTAL);
  AddOverrideCheckBox(first, check_, IsSidebarLayout(), strip, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM);
  first->Add(labelWindow_, 1, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, 5);
  auto* second = new wxBoxSizer(wxHORIZONTAL);
  second->AddSpacer(strip);
  for (wxToggleButton* button : {start_, stop_}) {
    button->SetMinSize(wxSize(GetLabelTextWidth(), -1));
    second->Add(button, 0, wxTOP | wxBOTTOM | wxLEFT, 5)->SetMinSize(wxSize(GetLabelTextWidth(), -1));
  }
  auto* rows = new wxBoxSizer(wxVERTICAL);
  rows->Add(first, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
  rows->Add(second, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
  AttachDragSource(labelWindow_);
  SetSizer(rows);
  rows->SetSizeHints(this);
  Layout();
  // Change notices and write replies use the same event type; only the id tells them apart.
  Bind(wxEVT_COMMAND_ENTER, &ControlItemPCOnOff::OnParameterChanged, this, kListenerId);
  Bind(wxEVT_COMMAND_ENTER, &ControlItemPCOnOff::OnWriteReply, this, kReplyId);
  Bind(wxEVT_CHECKBOX, &ControlItemPCOnOff::OnOverrideCheck, this, kCheckId);
  Bind(wxEVT_TOGGLEBUTTON, &ControlItemPCOnOff::OnStart, this, kStartId);
  Bind(wxEVT_TOGGLEBUTTON, &ControlItemPCOnOff::OnStop, this, kStopId);
  if (pid != 0) {
    // Listening starts after the controls and handlers exist. The direct update then fills in the
    // present state without waiting for a first change.
    Listen(kListenerId, pid);
    UpdateFromDocument();
  }
  MarkCreated();
}

qv::TypedValue ControlItemPCOnOff::GetValueString() const {
  int32_t state = 0;
  if (start_ && start_->GetValue()) state += 1;
  if (stop_ && stop_->GetValue()) state += 2;
  return qv::TypedValue(state);
}

// With a label 80 wide, a value width of 30 and a label column of 60, the width is 80 + 30 + 60 +
// 25 = 195.
wxSize ControlItemPCOnOff::DoGetBestSize() const {
  return wxSize(GetTextExtent(labelText_).GetWidth() + GetValueTextWidth() + GetLabelTextWidth() + 25,
                GetTextExtent(wxS("M")).GetHeight());
}

void ControlItemPCOnOff::UpdateFromDocument() {
  InverterDocument* document = GetDocument();
  const uint32_t pid = GetParameterId();
  // A parameter whose value is not a bool leaves the controls as they are.
  if (!document || !check_ || !document->IsParameterPropertyKind(pid, pkey::kValue, qv::TypedValue::kBool)) return;
  const bool override = document->GetParameterPropertyBool(pid, pkey::kManualOverride, false);
  check_->SetValue(override);
  const bool running = document->GetParameterPropertyBool(pid, pkey::kValue, false);
  // Must run before the access check below, so that nothing it does to the buttons undoes their
  // disabling. With write access the buttons stay as this call left them.
  SetRunState(start_, stop_, running);
  // Without write access only switching the override off remains.
  if (!document->CanWriteParameter(pid)) {
    start_->Enable(false);
    stop_->Enable(false);
    check_->Enable(override);
  } else {
    check_->Enable(true);
  }
  // The check box is left out of the loop because it keeps the override tip set in the
  // constructor.
  const wxString tip = document->GetParameterPropertyString(pid, pkey::kInfoText, wxString());
  for (wxWindow* window : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(start_),
                           static_cast<wxWindow*>(stop_), static_cast<wxWindow*>(labelWindow_)}) {
    window->SetToolTip(tip);
  }
}

void ControlItemPCOnOff::OnParameterChanged(wxCommandEvent&) { UpdateFromDocument(); }

void ControlItemPCOnOff::OnWriteReply(wxCommandEvent& event) {
  if (event.GetExtraLong() != 0) ShowError(static_cast<int>(event.GetExtraLong()));
}

// Serves both error paths: codes returned directly by a write and codes carried by a later reply.
void ControlItemPCOnOff::ShowError(int code) {
  ShowParameterError(errorBoxOpen, this, GetDocument(), code, GetParameterId());
}

// The check box already has its new state when this event arrives. If the document refuses the
// change, the update sets the box back to the stored override.
void ControlItemPCOnOff::OnOverrideCheck(wxCommandEvent&) {
  InverterDocument* document = GetDocument();
  if (!document) return;
  const int result = WriteManualOverride(document, GetParameterId(), check_->GetValue(), wxString(), pkey::kValue,
                                         qv::TypedValue(false), this, kReplyId);
  if (result != 0) {
    ShowError(result);
    UpdateFromDocument();
  }
}

// The buttons show the new state before the document has answered, and focus moves to the opposite
// button. On a nonzero result the update returns them to the stored value: a refused start while
// the drive is stopped shows stopped again.
void ControlItemPCOnOff::WriteRunValue(bool running) {
  SetRunState(start_, stop_, running);
  (running ? stop_ : start_)->SetFocus();
  InverterDocument* document = GetDocument();
  if (!document) return;
  const int result = document->SetParameterValue(GetParameterId(), pkey::kValue, qv::TypedValue(running),
                                                 check_->GetValue(), this, kReplyId);
  if (result != 0) {
    ShowError(result);
    UpdateFromDocument();
  }
}

void ControlItemPCOnOff::OnStart(wxCommandEvent&) { WriteRunValue(true); }

void ControlItemPCOnOff::OnStop(wxCommandEvent&) { WriteRunValue(false); }
