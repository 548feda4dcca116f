/*
 * Lets the user set one double parameter by typing, dragging a slider or pressing keys, and for a
 * controller also start and stop it. Every entry meets in SetSetpoint, which applies the range
 * rules, shows the result at once and hands it to the write coalescer; that calls SendSetpoint,
 * which writes to the document. The document's notice leads back to UpdateFromDocument, which
 * refreshes current_ and the controls. So current_ is the last value read from the document, while
 * a newer one may still wait in writes_.
 */
#include "controls/manual/controlitempcsetpoint.h"

#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include "app/views/sharedlook.h"
#include "controls/controltexts.h"
#include "controls/manual/manualcontrolparts.h"
#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "widgets/values/checkbox.h"
#include "widgets/values/textwithunit.h"

wxIMPLEMENT_ABSTRACT_CLASS(SetpointItemBase, ControlItem);
wxIMPLEMENT_ABSTRACT_CLASS(ControlItemPCSetpoint, SetpointItemBase);

namespace {

namespace pkey = qvx::pkey;

// Shared by all PC setpoint items, so that several failing at once do not stack up message boxes.
bool pcSetpointErrorOpen = false;

}  // namespace

// Nothing called from this constructor may reach ShowError: it calls ErrorGuard, which is pure
// virtual until the derived constructor runs.
SetpointItemBase::SetpointItemBase(const qvx::PropertyMap& attributes, InverterDocument* document,
                                   wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style, const wxString& name, bool controller)
    : ControlItem(attributes, document, parent, id, pos, size, style, name), controller_(controller) {
  const uint32_t pid = GetParameterId();
  if (pid != 0) {
    // An unknown parameter leaves the controls and writes_ null and no handler bound. The null
    // tests in the methods below cover this state.
    if (!document || !document->HasParameter(pid)) return;
    labelText_ = document->GetParameterLabel(pid);
  }
  labelText_ = GetLabelAttribute(labelText_);
  // Created before the first update, which asks it for a pending value. The callback may hold a
  // plain this because the item owns the coalescer.
  writes_ = std::make_unique<WriteCoalescer>([this](double value) { SendSetpoint(value); });
  check_ = new qvx::CheckBox(this, kCheckId, wxString());
  check_->SetToolTip(ControlTexts::OverrideTip.GetText());
  field_ = new qvx::DoubleWithUnitCtrl(this, kFieldId, wxString(), wxString(), qvx::PropertyMap(),
                                       wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER, wxS("text"));
  slider_ = new wxSlider(this, kSliderId, 0, kSliderMin, kSliderMax, wxDefaultPosition, wxDefaultSize,
                         wxSL_HORIZONTAL, wxDefaultValidator, wxS("slider"));
  // Line and page steps count slider positions, not units of the parameter.
  slider_->SetLineSize(200);
  slider_->SetPageSize(2000);
  // Without the controller row both button pointers stay null, so later code tests controller_ or
  // the pointer before using them.
  if (controller_) {
    start_ = new wxToggleButton(this, kStartId, ControlTexts::ControllerStart.GetText(), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, wxS("check"));
    stop_ = new wxToggleButton(this, kStopId, ControlTexts::ControllerStop.GetText(), wxDefaultPosition,
                               wxDefaultSize, 0, wxDefaultValidator, wxS("check"));
  }
  labelWindow_ = new wxStaticText(this, wxID_ANY, labelText_, wxDefaultPosition, wxDefaultSize, 0,
                                  wxS("staticText"));
  // Bound on the slider itself because key events, unlike command events, do not travel up to the
  // parent window.
  slider_->Bind(wxEVT_KEY_DOWN, &SetpointItemBase::OnSliderKeyDown, this);

  const int strip = GetValueTextWidth();
  auto* first = new wxBoxSizer(wxHORIZONTAL);
  AddOverrideCheckBox(first, check_, IsSidebarLayout(), strip, wxTOP | wxBOTTOM);
  first->Add(labelWindow_, 1, (controller_ ? 0 : wxALIGN_CENTER_VERTICAL) | wxTOP | wxBOTTOM | wxLEFT, 5);
  first->Add(field_, 0, wxEXPAND | wxTOP | wxBOTTOM | wxLEFT, 5)
      ->SetMinSize(wxSize(GetLabelTextWidth() + 10, field_->GetBestSize().GetHeight()));
  auto* second = new wxBoxSizer(wxHORIZONTAL);
  second->AddSpacer(strip);
  second->Add(slider_, 1, wxEXPAND | wxTOP | wxBOTTOM | (controller_ ? 0 : wxLEFT), 5);
  auto* rows = new wxBoxSizer(wxVERTICAL);
  rows->Add(first, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
  if (controller_) {
    rows->Add(second, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    auto* third = new wxBoxSizer(wxHORIZONTAL);
    third->AddSpacer(strip);
    for (wxToggleButton* button : {start_, stop_}) {
      button->SetMinSize(wxSize(GetLabelTextWidth(), -1));
      third->Add(button, 0, wxTOP | wxBOTTOM | wxLEFT, 5);
    }
    rows->Add(third, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
  } else {
    rows->Add(second, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
  }
  AttachDragSource(labelWindow_);
  AttachDragSource(field_);
  SetSizer(rows);
  rows->SetSizeHints(this);
  Layout();

  Bind(wxEVT_COMMAND_ENTER, &SetpointItemBase::OnParameterChanged, this, kListenerId);
  Bind(wxEVT_COMMAND_ENTER, &SetpointItemBase::OnWriteReply, this, kReplyId);
  // Both events of the field take the same road. If the second brings a value the document already
  // holds and nothing is pending, SetSetpoint writes nothing.
  Bind(qvxEVT_TEXTWITHUNIT_CHANGED, &SetpointItemBase::OnValueEntered, this, kFieldId);
  Bind(qvxEVT_TEXTWITHUNIT_ENTERED, &SetpointItemBase::OnValueEntered, this, kFieldId);
  Bind(wxEVT_CHECKBOX, &SetpointItemBase::OnOverrideCheck, this, kCheckId);
  // Tracking events arrive throughout a drag, so one drag can call the handler many times; the
  // coalescer stands between these calls and the document.
  for (const wxEventTypeTag<wxScrollEvent>& type : {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED}) {
    Bind(type, &SetpointItemBase::OnSliderScroll, this, kSliderId);
  }
  if (controller_) {
    Bind(wxEVT_TOGGLEBUTTON, &SetpointItemBase::OnRunButton, this, kStartId);
    Bind(wxEVT_TOGGLEBUTTON, &SetpointItemBase::OnRunButton, this, kStopId);
  }
  if (pid != 0) {
    Listen(kListenerId, pid);
    UpdateFromDocument();
  }
  MarkCreated();
}

// Defined here because the header only forward-declares WriteCoalescer, and unique_ptr needs the
// full type to delete it.
SetpointItemBase::~SetpointItemBase() = default;

qv::TypedValue SetpointItemBase::GetValueString() const {
  int32_t state = 0;
  if (start_ && start_->GetValue()) state += 1;
  if (stop_ && stop_->GetValue()) state += 2;
  return qv::TypedValue(state);
}

wxSize SetpointItemBase::DoGetBestSize() const {
  return wxSize(GetTextExtent(labelText_).GetWidth() + GetValueTextWidth() + GetLabelTextWidth() + 25,
                GetTextExtent(wxS("M")).GetHeight());
}

// Read anew on each call, so changed limits apply to the next entry. A parameter without limits
// gets -100 to 100, and missing minimum values count as 0.
SetpointRange SetpointItemBase::GetRange() const {
  SetpointRange range;
  if (const InverterDocument* document = GetDocument()) {
    const uint32_t pid = GetParameterId();
    range.lo = document->GetParameterPropertyDouble(pid, pkey::kLimitLo, -100);
    range.hi = document->GetParameterPropertyDouble(pid, pkey::kLimitHi, 100);
    range.negMin = document->GetParameterPropertyDouble(pid, pkey::kMinValueNeg, 0);
    range.posMin = document->GetParameterPropertyDouble(pid, pkey::kMinValuePos, 0);
  }
  return range;
}

// Depends on the slider's present width, so it is worked out on each use and not stored; a resize
// can change it.
int SetpointItemBase::GetSliderDeadZone() const {
  return slider_ ? SliderDeadZone(slider_->GetClientSize().GetWidth()) : 0;
}

// Changes the display only and leaves current_ alone. OnSliderScroll converts back with the same
// range and dead zone; both directions must use the same pair, or the thumb and the value would
// drift apart.
void SetpointItemBase::ShowSetpoint(double value) {
  if (!field_ || !slider_) return;
  field_->SetValue(value);
  slider_->SetValue(ValueToSliderPosition(value, GetRange(), GetSliderDeadZone()));
}

void SetpointItemBase::UpdateFromDocument() {
  InverterDocument* document = GetDocument();
  const uint32_t pid = GetParameterId();
  if (!document || !field_ || !document->IsParameterPropertyKind(pid, pkey::kValue, qv::TypedValue::kDouble)) return;
  field_->SetUnit(document->GetParameterUnitText(pid, pkey::kValue));
  for (const wxString& key : {pkey::kLimitLo, pkey::kLimitHi, pkey::kMinValueNeg, pkey::kMinValuePos}) {
    document->CopyParameterProperty(pid, key, GetProperties());
  }
  qvx::PropertyMap fieldAttributes;
  document->CopyParameterProperty(pid, pkey::kHelpText, fieldAttributes);
  document->CopyParameterProperty(pid, pkey::kPrec, fieldAttributes);
  // The field takes its limits under other names than the document uses, hence the renaming copies
  // here and on the next line.
  document->CopyParameterPropertyAs(pid, pkey::kLimitLo, fieldAttributes, wxS("minvalue"));
  document->CopyParameterPropertyAs(pid, pkey::kLimitHi, fieldAttributes, wxS("maxvalue"));
  document->CopyParameterProperty(pid, pkey::kMinValueNeg, fieldAttributes);
  document->CopyParameterProperty(pid, pkey::kMinValuePos, fieldAttributes);
  // Set by the item itself, not copied: zero stays a permitted entry beside the two minimum
  // values.
  fieldAttributes.Set(pkey::kPermitZero, qv::TypedValue(true), qvx::kSetAssign);
  // The field gets its limits and precision before its value, so the value is shown under the
  // current settings.
  field_->SetProperties(fieldAttributes, qvx::kSetAssign);
  // Follows the document even while another value is on display. With 20 in the document and 35
  // pending, current_ becomes 20 while field and slider show 35.
  current_ = document->GetParameterPropertyDouble(pid, pkey::kValue, 0);
  // A value still on its way to the document is what the user sees.
  ShowSetpoint(writes_ && writes_->HasPending() ? writes_->GetPending() : current_);
  // Both branches set font and colour, because the field keeps its last look and would otherwise
  // stay marked after the change is gone.
  if (document->IsParameterPropertyModified(pid, pkey::kValue)) {
    const bool device = document->IsDevice();
    field_->SetFont(device ? app::GetItalicBoldFont() : app::GetItalicBoldFont2());
    field_->SetForegroundColour(device ? app::GetRedColour() : app::GetBlackColour2());
  } else {
    field_->SetFont(*wxNORMAL_FONT);
    field_->SetForegroundColour(app::GetBlackColour());
  }
  field_->Refresh();
  const bool override = document->GetParameterPropertyBool(pid, pkey::kManualOverride, false);
  check_->SetValue(override);
  const wxString tip = document->GetParameterPropertyString(pid, pkey::kInfoText, wxString());
  SetToolTip(tip);
  labelWindow_->SetToolTip(tip);
  if (controller_) {
    SetRunState(start_, stop_, document->GetParameterPropertyBool(pid, pkey::kSpcIsStarted, false));
    start_->SetToolTip(tip);
    stop_->SetToolTip(tip);
  }
  // Without write access only switching the override off remains.
  const bool writable = document->CanWriteParameter(pid);
  field_->Enable(writable);
  slider_->Enable(writable);
  check_->Enable(writable || override);
  // Comes after SetRunState for the same reason as the order there matters: the disabling must
  // have the last word on the buttons.
  if (controller_ && !writable) {
    start_->Enable(false);
    stop_->Enable(false);
  }
}

void SetpointItemBase::SetSetpoint(double value) {
  const double r = ApplySetpointRules(value, GetRange());
  // An unchanged value is not written, but the display is still reset: with an upper limit of 50
  // already set, typing 60 gives 50 again, and the field must lose the 60. The pending test
  // matters when the user returns to the old value: with current_ 20 and 35 waiting, an entry of
  // 20 has to be submitted or the 35 would still go out.
  if (r == current_ && !(writes_ && writes_->HasPending())) {
    UpdateFromDocument();
    return;
  }
  ShowSetpoint(r);
  if (writes_) writes_->Submit(r);
}

void SetpointItemBase::FlushPendingWrite() {
  if (writes_) writes_->Flush();
}

// Runs when the coalescer releases a value. Any refusal is reported, but only an invalid value
// makes the item read the document again; after other errors the entry stays on display.
void SetpointItemBase::SendSetpoint(double value) {
  InverterDocument* document = GetDocument();
  if (!document) return;
  const int result = document->SetParameterValue(GetParameterId(), pkey::kValue, qv::TypedValue(value), true, this,
                                                 kReplyId);
  if (result != 0) {
    ShowError(result);
    if (result == InverterDocument::kErrInvalidValue) UpdateFromDocument();
  }
}

// The derived class supplies the flag, and so decides which items share one error box.
void SetpointItemBase::ShowError(int code) {
  ShowParameterError(ErrorGuard(), this, GetDocument(), code, GetParameterId());
}

void SetpointItemBase::OnParameterChanged(wxCommandEvent&) { UpdateFromDocument(); }

void SetpointItemBase::OnWriteReply(wxCommandEvent& event) {
  if (event.GetExtraLong() != 0) ShowError(static_cast<int>(event.GetExtraLong()));
}

void SetpointItemBase::OnValueEntered(wxCommandEvent&) {
  if (field_) SetSetpoint(field_->GetValue());
}

// Cancelling comes before the override write; a delayed setpoint could otherwise arrive after the
// zero and replace it. With 35 waiting, switching the override on drops the 35 and passes 0.0.
void SetpointItemBase::OnOverrideCheck(wxCommandEvent&) {
  InverterDocument* document = GetDocument();
  if (!document) return;
  // A pending setpoint is dropped: the override starts from zero.
  if (writes_ && check_->GetValue()) writes_->Cancel();
  // Only a controller names its run flag here; the plain setpoint item has none.
  const int result =
      WriteManualOverride(document, GetParameterId(), check_->GetValue(), controller_ ? pkey::kSpcIsStarted : wxString(),
                          pkey::kValue, qv::TypedValue(0.0), this, kReplyId);
  if (result != 0) {
    ShowError(result);
    UpdateFromDocument();
  }
}

// Since SetSetpoint shows the corrected value, the thumb can jump to the nearest permitted
// position during a drag.
void SetpointItemBase::OnSliderScroll(wxScrollEvent&) {
  if (slider_) SetSetpoint(SliderPositionToValue(slider_->GetValue(), GetRange(), GetSliderDeadZone()));
}

// A handled key is not skipped, so the slider does not also make its own step. Other keys, such as
// those for moving between controls, are passed on.
void SetpointItemBase::OnSliderKeyDown(wxKeyEvent& event) {
  double target = 0;
  if (!SetpointForKey(event.GetKeyCode(), event.ShiftDown(), event.ControlDown(), current_, GetRange(), &target)) {
    event.Skip();
    return;
  }
  SetSetpoint(target);
}

// One handler for both buttons, told apart by the event id. The run flag goes straight to the
// document, past the coalescer, and a refusal restores the stored state.
void SetpointItemBase::OnRunButton(wxCommandEvent& event) {
  const bool running = event.GetId() == kStartId;
  SetRunState(start_, stop_, running);
  (running ? stop_ : start_)->SetFocus();
  InverterDocument* document = GetDocument();
  if (!document) return;
  const int result = document->SetParameterValue(GetParameterId(), pkey::kSpcIsStarted, qv::TypedValue(running),
                                                 check_->GetValue(), this, kReplyId);
  if (result != 0) {
    ShowError(result);
    UpdateFromDocument();
  }
}

ControlItemPCSetpoint::ControlItemPCSetpoint(const qvx::PropertyMap& attributes, InverterDocument* document,
                                             wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                             const wxSize& size, long style, const wxString& name)
    : SetpointItemBase(attributes, document, parent, id, pos, size, style, name, false) {}

// Returns a reference so that the error helper can change the shared flag; the flag is no member,
// so the method can be const.
bool& ControlItemPCSetpoint::ErrorGuard() const { return pcSetpointErrorOpen; }
