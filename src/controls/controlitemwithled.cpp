/*
 * Shows a boolean parameter as an LED with a label, a marker for a modified value and, where the
 * parameter can be written, a button that switches it. The constructor decides from the document
 * which parts exist, so the other methods test for missing ones. A click only sends a request; the
 * LED changes when the document's notification leads to UpdateFromDocument. The optional check box
 * writes the manual override in the same way, and replies to both writes arrive in OnWriteReply.
 */
#include "controls/controlitemwithled.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/sharedlook.h"
#include "controls/controltexts.h"
#include "controls/valueitemparts.h"
#include "documents/inverterdocument.h"
#include "link/types/spfmessages.h"
#include "model/parameterkeys.h"
#include "widgets/checkbox.h"
#include "widgets/led.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemWithLed, ControlItem);

namespace {

namespace key = ControlItemKeys;
namespace pkey = qvx::pkey;

constexpr int kLedColourGreen = 2;

}  // namespace

ControlItemWithLed::ControlItemWithLed(const qvx::PropertyMap& attributes, InverterDocument* document,
                                       wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       long style, const wxString& name)
    : ControlItem(attributes, document, parent, id, pos, size, style, name) {
  const uint32_t pid = GetParameterId();
  const bool sidebar = GetLayout() == key::kSidebar;
  const bool knownLayout = sidebar || GetLayout() == key::kLeft;
  bool override = false;
  wxString idText;
  if (pid != 0) {
    // A parameter id the document cannot resolve leaves the item empty: no controls, no handlers,
    // led_ null. An id of 0 passes and gives an LED that is not tied to a parameter.
    if (!document || !document->HasParameter(pid)) return;
    labelText_ = document->GetParameterLabel(pid);
    idText = Group2NumberText(document, pid);
    override = document->HasParameterProperty(pid, pkey::kManualOverride);
  }
  labelText_ = GetLabelAttribute(labelText_);
  if (override) {
    check_ = new qvx::CheckBox(this, kCheckId, wxString());
    check_->SetToolTip(ControlTexts::OverrideTip.GetText());
  }
  // The button exists only for a writable parameter. The layout is checked before it is created
  // because the layout chooses its text.
  if (document && document->CanWriteParameter(pid)) {
    if (!knownLayout) {
      SPF::ShowDefaultCaseError(wxS("0"), wxS("controlitemwithled"), __LINE__);
      return;
    }
    button_ = new wxButton(this, kButtonId,
                           (sidebar ? ControlTexts::LedOnOffSidebar : ControlTexts::LedOnOff).GetText());
  }
  led_ = new awxLed(this);
  led_->SetColour(kLedColourGreen);
  marker_ = new wxStaticText(this, wxID_ANY, wxS(" "), wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
  marker_->SetForegroundColour(app::GetRedColour());
  marker_->SetFont(app::GetItalicBoldFont());
  label_ = new wxStaticText(this, wxID_ANY, labelText_, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
  idText_ = new wxStaticText(this, wxID_ANY, idText, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT,
                             wxS("staticText"));
  // Reached with an unknown layout only when no button was wanted. The LED and texts exist by
  // then, but stay without sizer and handlers.
  if (!knownLayout) {
    SPF::ShowDefaultCaseError(wxS("0"), wxS("controlitemwithled"), __LINE__);
    return;
  }

  const int centred = wxALIGN_CENTER_VERTICAL;
  const int buttonHeight = EmptyTextFieldHeight(this) + 2;
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  if (sidebar) {
    const int strip = GetValueTextWidth();
    if (check_) {
      // Centres the check box in the strip that otherwise holds the number. With a strip of 61 and
      // a box of 16, 45 pixels are spare: 22 go to the left and 23 to the right, so the odd pixel
      // is not lost. If the box is wider than the strip, both spacers are left out.
      const int spare = strip - check_->GetBestSize().GetWidth();
      if (spare / 2 > 0) row->AddSpacer(spare / 2);
      row->Add(check_, 0, centred | wxTOP | wxBOTTOM | wxLEFT, 5);
      if (spare - spare / 2 > 0) row->AddSpacer(spare - spare / 2);
      idText_->Hide();
    } else {
      row->Add(idText_, 0, centred | wxTOP | wxBOTTOM | wxLEFT, 5)->SetMinSize(wxSize(strip, -1));
    }
  } else {
    if (check_) row->Add(check_, 0, centred | wxTOP | wxBOTTOM | wxLEFT, 5);
    // The left layout never shows the number, with or without a check box.
    idText_->Hide();
  }
  row->Add(label_, 1, centred | wxALL, 5);
  row->Add(led_, 0, centred | wxTOP | wxBOTTOM | wxLEFT, 5);
  row->Add(marker_, 0, centred | wxTOP | wxBOTTOM | wxRIGHT, 5);
  const int ledWidth = led_->GetSize().GetWidth();
  if (button_) {
    // In the sidebar the button takes what the LED leaves of the label column: 150 wide with an
    // LED of 20 gives 120, plus a border of 5 on each side. In the left layout its own text sets
    // the width.
    const int width = sidebar ? GetLabelTextWidth() - 10 - ledWidth
                              : GetTextExtent(button_->GetLabel() + wxS("  ")).GetWidth() + 5;
    row->Add(button_, 0, wxALL, 5)->SetMinSize(wxSize(width, buttonHeight));
  } else if (sidebar) {
    // Without a button a spacer fills the column, 125 pixels for the same numbers, so that the LED
    // does not move to the right edge.
    row->AddSpacer(GetLabelTextWidth() - 5 - ledWidth);
  }
  SetSizer(row);
  AttachDragSource(label_);
  AttachDragSource(idText_);
  AttachDragSource(led_);
  row->SetSizeHints(this);
  Layout();

  Bind(wxEVT_COMMAND_ENTER, &ControlItemWithLed::OnParameterChanged, this, kListenerId);
  Bind(wxEVT_COMMAND_ENTER, &ControlItemWithLed::OnWriteReply, this, kReplyId);
  Bind(wxEVT_BUTTON, &ControlItemWithLed::OnButton, this, kButtonId);
  Bind(wxEVT_CHECKBOX, &ControlItemWithLed::OnOverrideCheck, this, kCheckId);
  // With id 0 there is nothing to listen to, and the LED keeps its initial state.
  if (pid != 0) {
    Listen(kListenerId, pid);
    UpdateFromDocument();
  }
  MarkCreated();
}

// Unlike the row's real height, this counts one text line only. The width is the sum of the three
// texts and columns plus 25, so 100, 60 and 80 give 265.
wxSize ControlItemWithLed::DoGetBestSize() const {
  return wxSize(GetTextExtent(labelText_).GetWidth() + GetValueTextWidth() + GetLabelTextWidth() + 25,
                GetTextExtent(wxS("M")).GetHeight());
}

// Returns the LED's state, or 0 when the constructor ended before creating it.
qv::TypedValue ControlItemWithLed::GetValueString() const {
  return qv::TypedValue(static_cast<int32_t>(led_ ? led_->GetState() : 0));
}

void ControlItemWithLed::SetValueString(const qv::TypedValue& value) {
  if (led_) led_->SetState(value.GetLong(0));
}

void ControlItemWithLed::UpdateFromDocument() {
  InverterDocument* document = GetDocument();
  const uint32_t pid = GetParameterId();
  // A parameter whose value is not boolean is left out entirely: LED, marker and tool tips keep
  // what they had.
  if (!document || !led_ || !document->HasParameter(pid) ||
      !document->IsParameterPropertyKind(pid, pkey::kValue, qv::TypedValue::kBool)) {
    return;
  }
  if (check_) check_->SetValue(document->GetParameterPropertyBool(pid, pkey::kManualOverride, false));
  led_->SetState(document->GetParameterPropertyBool(pid, pkey::kValue, false) ? 1 : 0);
  // The marker shows an exclamation mark while the document reports the value as modified, and
  // goes back to a blank afterwards.
  marker_->SetLabel(document->IsParameterPropertyModified(pid, pkey::kValue) ? wxS("!") : wxS(" "));
  // button_ and the other parts are passed as they are; button_ is null for a parameter that
  // cannot be written.
  SetToolTips(document->GetParameterPropertyString(pid, pkey::kInfoText, wxString()),
              {this, led_, button_, idText_, label_});
}

void ControlItemWithLed::OnParameterChanged(wxCommandEvent&) { UpdateFromDocument(); }

void ControlItemWithLed::OnWriteReply(wxCommandEvent& event) {
  ShowWriteError(this, GetDocument(), GetParameterId(), static_cast<int>(event.GetExtraLong()));
}

// Requests the opposite of what the LED shows: state 0 sends true, any other state sends false. A
// second click before the notification arrives therefore sends the same value again.
void ControlItemWithLed::OnButton(wxCommandEvent&) {
  InverterDocument* document = GetDocument();
  if (!document || !led_) return;
  const uint32_t pid = GetParameterId();
  // The LED changes only with the document's notification.
  const int result =
      document->SetParameterValue(pid, pkey::kValue, qv::TypedValue(led_->GetState() == 0), true, this, kReplyId);
  // Only a refusal is handled here; on 0 the outcome comes later through OnWriteReply.
  if (result != 0) {
    ShowWriteError(this, document, pid, result);
    if (result == InverterDocument::kErrInvalidValue) UpdateFromDocument();
  }
}

void ControlItemWithLed::OnOverrideCheck(wxCommandEvent&) {
  InverterDocument* document = GetDocument();
  if (!document || !check_) return;
  const uint32_t pid = GetParameterId();
  const int result = document->SetParameterValue(pid, pkey::kManualOverride, qv::TypedValue(check_->GetValue()),
                                                 true, this, kReplyId);
  // The box already shows the new state when the write is refused, so the update puts the
  // document's state back for every error, not just for an invalid value.
  if (result != 0) {
    ShowWriteError(this, document, pid, result);
    UpdateFromDocument();
  }
}
