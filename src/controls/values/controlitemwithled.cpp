/*
 * Shows one on/off parameter as an LED with its label, and lets the user write the opposite value
 * or the manual-override flag. The constructor builds the windows and the row, binds the handlers
 * and then subscribes to the parameter, so that each change notification runs UpdateFromDocument,
 * which reads the document afresh. Clicks go the other way through WriteItemProperty and leave the
 * LED alone; a refusal can come at once as a result or later as a reply event.
 */
#include "controls/values/controlitemwithled.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/views/sharedlook.h"
#include "controls/controltexts.h"
#include "controls/values/valueitemparts.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfmessages.h"
#include "model/parameterkeys.h"
#include "widgets/values/checkbox.h"
#include "widgets/indicators/led.h"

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
    // A bound parameter the document does not know ends construction before any window exists. The
    // window pointers then stay null, which is why the methods below test led_ or check_ before
    // using them.
    if (!document || !document->HasParameter(pid)) return;
    labelText_ = document->GetParameterLabel(pid);
    idText = Group2NumberText(document, pid);
    override = document->HasParameterProperty(pid, pkey::kManualOverride);
  }
  labelText_ = GetLabelAttribute(labelText_);
  if (override) check_ = CreateOverrideCheckBox(this, kCheckId);
  if (document && document->CanWriteParameter(pid)) {
    // The layout is tested before the button is made because the button's text depends on it. The
    // second test further down catches the items without a button.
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
  if (!knownLayout) {
    SPF::ShowDefaultCaseError(wxS("0"), wxS("controlitemwithled"), __LINE__);
    return;
  }

  const int centred = wxALIGN_CENTER_VERTICAL;
  const int buttonHeight = EmptyTextFieldHeight(this) + 2;
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  if (sidebar) {
    AddNumberStrip(row, check_, idText_, GetValueTextWidth());
    // With a check box AddNumberStrip leaves the number out of the sizer, so the number is hidden
    // rather than left unplaced over the row.
    if (check_) idText_->Hide();
  } else {
    if (check_) row->Add(check_, 0, centred | wxTOP | wxBOTTOM | wxLEFT, 5);
    idText_->Hide();
  }
  row->Add(label_, 1, centred | wxALL, 5);
  row->Add(led_, 0, centred | wxTOP | wxBOTTOM | wxLEFT, 5);
  row->Add(marker_, 0, centred | wxTOP | wxBOTTOM | wxRIGHT, 5);
  const int ledWidth = led_->GetSize().GetWidth();
  if (button_) {
    // With a label text width of 150 and an LED 20 wide, the side-bar button is at least 120 wide,
    // 130 with its two borders.
    const int width = sidebar ? GetLabelTextWidth() - 10 - ledWidth
                              : GetTextExtent(button_->GetLabel() + wxS("  ")).GetWidth() + 5;
    row->Add(button_, 0, wxALL, 5)->SetMinSize(wxSize(width, buttonHeight));
  } else if (sidebar) {
    // Stands in for the missing button; without it the stretching label would push the LED to the
    // right edge of the row.
    row->AddSpacer(GetLabelTextWidth() - 5 - ledWidth);
  }
  SetItemSizer(row, {label_, idText_, led_});

  Bind(wxEVT_COMMAND_ENTER, &ControlItemWithLed::OnParameterChanged, this, kListenerId);
  ReportWriteReplies(this, kReplyId);
  Bind(wxEVT_BUTTON, &ControlItemWithLed::OnButton, this, kButtonId);
  Bind(wxEVT_CHECKBOX, &ControlItemWithLed::OnOverrideCheck, this, kCheckId);
  if (pid != 0) {
    Listen(kListenerId, pid);
    // The first read is explicit, so the row shows the current value without waiting for a change
    // to be notified.
    UpdateFromDocument();
  }
  MarkCreated();
}

wxSize ControlItemWithLed::DoGetBestSize() const { return GetValueRowBestSize(labelText_); }

qv::TypedValue ControlItemWithLed::GetValueString() const {
  return qv::TypedValue(static_cast<int32_t>(led_ ? led_->GetState() : 0));
}

void ControlItemWithLed::SetValueString(const qv::TypedValue& value) {
  if (led_) led_->SetState(value.GetLong(0));
}

void ControlItemWithLed::UpdateFromDocument() {
  InverterDocument* document = GetDocument();
  const uint32_t pid = GetParameterId();
  // A value that is not a bool leaves the LED, the marker and the tips as they were.
  if (!document || !led_ || !document->HasParameter(pid) ||
      !document->IsParameterPropertyKind(pid, pkey::kValue, qv::TypedValue::kBool)) {
    return;
  }
  if (check_) check_->SetValue(document->GetParameterPropertyBool(pid, pkey::kManualOverride, false));
  led_->SetState(document->GetParameterPropertyBool(pid, pkey::kValue, false) ? 1 : 0);
  marker_->SetLabel(document->IsParameterPropertyModified(pid, pkey::kValue) ? wxS("!") : wxS(" "));
  SetToolTips(document->GetParameterPropertyString(pid, pkey::kInfoText, wxString()),
              {this, led_, button_, idText_, label_});
}

void ControlItemWithLed::OnParameterChanged(wxCommandEvent&) { UpdateFromDocument(); }

void ControlItemWithLed::OnButton(wxCommandEvent&) {
  if (!GetDocument() || !led_) return;
  // The LED changes only with the document's notification.
  if (WriteItemProperty(this, pkey::kValue, qv::TypedValue(led_->GetState() == 0), kReplyId) ==
      InverterDocument::kErrInvalidValue) {
    UpdateFromDocument();
  }
}

void ControlItemWithLed::OnOverrideCheck(wxCommandEvent&) {
  if (!GetDocument() || !check_) return;
  // The check box flips itself at the click, before the document has agreed, so any non-zero
  // result reads the document again to bring the box back in line with it.
  if (WriteItemProperty(this, pkey::kManualOverride, qv::TypedValue(check_->GetValue()), kReplyId) != 0) {
    UpdateFromDocument();
  }
}
