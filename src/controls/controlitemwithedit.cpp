/*
 * Shows one parameter as an editable field with unit, and optionally a check box for the manual
 * override. The constructor picks a double, integer or text field from the kind of the displayed
 * property, and the get and set methods later find that choice again by dynamic_cast.
 * UpdateFromDocument copies label, unit, limits and value into the field and judges the value's
 * age; a one-shot timer calls it again when a fresh value is due to turn grey. Entries go through
 * OnValueEntered to the document, and replies return to OnWriteReply.
 */
#include "controls/controlitemwithedit.h"

#include <cmath>

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/sharedlook.h"
#include "controls/controltexts.h"
#include "documents/inverterdocument.h"
#include "link/types/spfdatatypes.h"
#include "link/types/spfmessages.h"
#include "model/parameterkeys.h"
#include "widgets/checkbox.h"
#include "widgets/textwithunit.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemWithEdit, ControlItem);

namespace {

namespace key = ControlItemKeys;
namespace pkey = qvx::pkey;

// A parameter with this unit holds a number that is shown and entered as address text.
const wxString kIPv4 = wxS("ipv4");

}  // namespace

// The order matters: the parameter's properties decide which controls are made, the controls go
// into the row, and handlers are bound before the listener is registered and the first update
// runs.
ControlItemWithEdit::ControlItemWithEdit(const qvx::PropertyMap& attributes, InverterDocument* document,
                                         wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                         long style, const wxString& name)
    : ControlItem(attributes, document, parent, id, pos, size, style, name), timer_(this) {
  const qvx::PropertyMap& props = GetProperties();
  // Only a bool-typed attribute counts: the text "true" of a page does not.
  const bool readOnly = IsBoolAttributeSet(props, key::kReadOnly);
  // The same property name serves for choosing the field's kind, for reading and for writing, so
  // all three always concern one property.
  displayed_ = props.GetText(key::kDisplayedProperty, pkey::kValue);
  activeDataSet_ = document ? document->GetActiveDataSet() : 0;
  const uint32_t pid = GetParameterId();
  const bool bound = pid != 0 && document && document->HasParameter(pid);
  bool override = false;
  wxString numberText;
  if (bound) {
    labelText_ = document->GetParameterLabel(pid);
    numberText = document->GetParameterPropertyString(pid, pkey::kZelmorId, wxString());
    // The mere presence of the property brings up the check box; whether it is ticked is read in
    // UpdateFromDocument.
    override = document->HasParameterProperty(pid, pkey::kManualOverride);
    dataSet_ = DataSetPicture::For(document, pid, displayed_);
  }
  // The field's kind is chosen once.
  const bool ipv4 = bound && document->GetParameterPropertyString(pid, pkey::kUnit, wxString()) == kIPv4;
  qvx::PropertyMap fieldAttributes;
  enum { kPlain, kDouble, kInteger } kind = kPlain;
  // Address parameters keep kPlain whatever their numeric kind, because a number field could not
  // take address text. An unbound item is plain too, having no property to inspect. A kULong
  // property without that unit becomes kInteger.
  if (bound && !ipv4) {
    using T = qv::TypedValue;
    if (document->IsParameterPropertyKind(pid, displayed_, T::kDouble)) {
      kind = kDouble;
    } else if (document->IsParameterPropertyKind(pid, displayed_, T::kLong) ||
               document->IsParameterPropertyKind(pid, displayed_, T::kULong)) {
      kind = kInteger;
    }
  }
  labelText_ = GetLabelAttribute(labelText_);
  number_ = new wxStaticText(this, wxID_ANY, numberText, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT,
                             wxS("staticText"));
  label_ = new wxStaticText(this, wxID_ANY, labelText_, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
  // check_ stays null for a parameter without override, so each later use has to test it.
  if (override) {
    check_ = new qvx::CheckBox(this, kCheckId, wxString());
    check_->SetToolTip(ControlTexts::OverrideTip.GetText());
  }
  switch (kind) {
    case kDouble:
      // Values compare with single-precision tolerance.
      fieldAttributes.SetDouble(wxS("epsilon_rel"), 1.1920928955078125e-07);
      fieldAttributes.SetDouble(wxS("epsilon_abs"), 1.1754943508222875e-38);
      field_ = new qvx::DoubleWithUnitCtrl(this, kFieldId, wxString(), wxString(), fieldAttributes,
                                           wxDefaultPosition, wxDefaultSize, 0, wxS("text"));
      break;
    case kInteger:
      field_ = new qvx::Int32WithUnitCtrl(this, kFieldId, wxString(), wxString(), fieldAttributes,
                                          wxDefaultPosition, wxDefaultSize, 0, wxS("text"));
      break;
    case kPlain:
      field_ = new qvx::TextWithUnitCtrl(this, kFieldId, wxString(), wxString(), fieldAttributes,
                                         wxDefaultPosition, wxDefaultSize, 0, wxS("text"));
      break;
  }
  if (readOnly) {
    field_->SetReadOnly(true);
    field_->SetFillColour(wxColour(232, 232, 232));
    field_->SetBackgroundColour(wxColour(232, 232, 232));
  }

  const ValueRowParts parts{this, check_, number_, label_, field_};
  wxBoxSizer* row = nullptr;
  if (GetLayout() == key::kSidebar) {
    row = BuildSidebarValueRow(parts, GetValueTextWidth(), GetLabelTextWidth() + 10, dataSet_, activeDataSet_,
                               &dataSetWindow_);
    // The listener is needed only when the sidebar builder has created a picture; the left layout
    // never passes dataSetWindow_.
    if (dataSetWindow_) Listen(kDataSetListenerId, 0x700C2);
  } else if (GetLayout() == key::kLeft) {
    row = BuildLeftValueRow(parts, wxALIGN_CENTER_VERTICAL);
  } else {
    // With an unknown layout the constructor stops before the sizer, the handlers and the
    // listener, so the item never follows the document.
    SPF::ShowDefaultCaseError(wxS("0"), wxS("controlitemwithedit"), __LINE__);
    return;
  }
  AttachDragSource(label_);
  AttachDragSource(field_);
  AttachDragSource(number_);
  SetSizer(row);
  row->SetSizeHints(this);
  Layout();

  // One event type serves three purposes; the id decides between a parameter change, a data set
  // change and a write reply.
  Bind(wxEVT_COMMAND_ENTER, &ControlItemWithEdit::OnParameterChanged, this, kListenerId);
  Bind(wxEVT_COMMAND_ENTER, &ControlItemWithEdit::OnDataSetChanged, this, kDataSetListenerId);
  Bind(wxEVT_COMMAND_ENTER, &ControlItemWithEdit::OnWriteReply, this, kReplyId);
  Bind(qvxEVT_TEXTWITHUNIT_CHANGED, &ControlItemWithEdit::OnValueEntered, this, kFieldId);
  Bind(qvxEVT_TEXTWITHUNIT_ENTERED, &ControlItemWithEdit::OnValueEntered, this, kFieldId);
  Bind(wxEVT_CHECKBOX, &ControlItemWithEdit::OnOverrideCheck, this, kCheckId);
  Bind(wxEVT_TIMER, &ControlItemWithEdit::OnTimer, this, timer_.GetId());
  // The first update depends on bound because UpdateFromDocument checks only for the document and
  // the field, not whether the parameter exists.
  if (bound) {
    Listen(kListenerId, pid);
    UpdateFromDocument();
  }
  MarkCreated();
}

// Adds the widths of label, value column and label column and 25 pixels, so 100, 50 and 90 give
// 265. A field taller than a text line sets the height.
wxSize ControlItemWithEdit::DoGetBestSize() const {
  const int line = GetTextExtent(wxS("M")).GetHeight();
  return wxSize(GetTextExtent(labelText_).GetWidth() + GetValueTextWidth() + GetLabelTextWidth() + 25,
                field_ ? std::max(line, field_->GetBestSize().GetHeight()) : line);
}

// Asks the document on each call, whereas the kind of field was settled in the constructor.
bool ControlItemWithEdit::IsIPv4() const {
  const InverterDocument* document = GetDocument();
  return document && document->GetParameterPropertyString(GetParameterId(), pkey::kUnit, wxString()) == kIPv4;
}

// The casts must try the number fields first, since the last branch takes any field and returns
// its label as text. For an address this is still the text; OnValueEntered turns it into a number.
qv::TypedValue ControlItemWithEdit::GetValueString() const {
  if (auto* d = dynamic_cast<qvx::DoubleWithUnitCtrl*>(field_)) return qv::TypedValue(d->GetValue());
  if (auto* i = dynamic_cast<qvx::Int32WithUnitCtrl*>(field_)) return qv::TypedValue(static_cast<int32_t>(i->GetValue()));
  if (field_) return qv::TypedValue(field_->GetLabel().ToStdWstring());
  return qv::TypedValue();
}

// Counterpart of GetValueString. The fallback is NaN for a double field and 0 for an integer
// field; an address number is turned into text before it is shown.
void ControlItemWithEdit::SetValueString(const qv::TypedValue& value) {
  if (auto* d = dynamic_cast<qvx::DoubleWithUnitCtrl*>(field_)) {
    d->SetValue(value.GetDouble(std::nan("")));
  } else if (auto* i = dynamic_cast<qvx::Int32WithUnitCtrl*>(field_)) {
    i->SetValue(value.GetInt(0));
  } else if (field_ && GetDocument()) {
    field_->SetLabel(IsIPv4() ? SPF::IPv4ToText(value.GetDouble(std::nan(""))) : wxString(value.ToString()));
  }
}

// Runs for notifications, timer events and rejected entries alike, so it must bring the whole row
// up to date from the document and rely on nothing left from the last run.
void ControlItemWithEdit::UpdateFromDocument() {
  InverterDocument* document = GetDocument();
  if (!document || !field_) return;
  const uint32_t pid = GetParameterId();
  labelText_ = document->GetParameterLabel(pid);
  if (label_->GetLabel() != labelText_) label_->SetLabel(labelText_);
  field_->SetUnit(document->GetParameterUnitText(pid, displayed_));
  qvx::PropertyMap attributes;
  document->CopyParameterProperty(pid, pkey::kHelpText, attributes);
  document->CopyParameterProperty(pid, pkey::kPrec, attributes);
  // The limits are copied under other names, minvalue and maxvalue; the remaining properties keep
  // theirs.
  document->CopyParameterPropertyAs(pid, pkey::kLimitLo, attributes, wxS("minvalue"));
  document->CopyParameterPropertyAs(pid, pkey::kLimitHi, attributes, wxS("maxvalue"));
  document->CopyParameterProperty(pid, pkey::kValueTolerable, attributes);
  document->CopyParameterProperty(pid, pkey::kDisplayIntAsHex, attributes);
  field_->SetProperties(attributes, qvx::kSetAssign);
  // Comes after unit, precision and limits so that the value is shown with the current settings. A
  // missing property is shown as 0.
  SetValueString(document->GetParameterProperty(pid, displayed_, qv::TypedValue(0.0)));

  // A timer from an earlier run belongs to an older time stamp. It is stopped first, and a new one
  // starts below only if the value is still fresh.
  timer_.Stop();
  // If ApplyWrittenLook returns true, its look stands: the grey colouring is skipped and no timer
  // is started. The same goes for a document that is not a device.
  if (!ApplyWrittenLook(field_, document, pid, displayed_, app::GetBlackColour()) && document->IsDevice()) {
    // A value never read from the drive has no time stamp and counts as
    // current; no timer runs for it.
    const qv::TypedValue stamp = document->GetParameterProperty(pid, pkey::kTimestamp, qv::TypedValue());
    if (!document->IsValueConfirmed(pid)) {
      // Read before the link was lost: grey until it is read again.
      field_->SetForegroundColour(wxColour(144, 144, 144));
    } else if (!stamp.IsNull()) {
      const int64_t ts = stamp.GetInt64(0);
      const int64_t now = ItemNowMs();
      // A value exactly kFreshMs old still counts as fresh, because the comparison is strict.
      if (ts + kFreshMs < now) {
        field_->SetForegroundColour(wxColour(144, 144, 144));
      } else {
        // Waits for the remaining time plus 50 ms. A value that has 200 ms left gets a 250 ms
        // timer; when it fires, the age is past the limit and the next run takes the grey branch.
        // Without the margin the timer could fire right at the limit, where the value is still
        // fresh.
        timer_.StartOnce(static_cast<int>(ts - now + kFreshMs + 50));
      }
    }
  }
  field_->Refresh();
  if (check_) check_->SetValue(document->GetParameterPropertyBool(pid, pkey::kManualOverride, false));
  const wxString info = document->GetParameterPropertyString(pid, pkey::kInfoText, wxString());
  // Empty info text leaves the tool tips as they are.
  if (!info.empty()) SetToolTips(info, {this, field_, number_, label_});
}

// Does at once what the timer would do later. The pending timer is stopped first; the update may
// start a new one.
void ControlItemWithEdit::FireRefreshTimer() {
  timer_.Stop();
  UpdateFromDocument();
}

void ControlItemWithEdit::OnTimer(wxTimerEvent&) { UpdateFromDocument(); }

void ControlItemWithEdit::OnParameterChanged(wxCommandEvent&) { UpdateFromDocument(); }

void ControlItemWithEdit::OnDataSetChanged(wxCommandEvent&) {
  InverterDocument* document = GetDocument();
  if (!document || !dataSetWindow_) return;
  const int active = document->GetActiveDataSet();
  // Repeated notifications for the same data set end here, so the bitmap changes only with the
  // number.
  if (active == activeDataSet_) return;
  dataSetWindow_->SetBitmap(dataSet_.PictureFor(active));
  activeDataSet_ = active;
}

void ControlItemWithEdit::OnValueEntered(wxCommandEvent&) {
  InverterDocument* document = GetDocument();
  if (!document || !field_) return;
  const uint32_t pid = GetParameterId();
  qv::TypedValue value = GetValueString();
  // Address text is converted before writing. Text that yields NaN is reported as an invalid value
  // and never reaches the document; the update then restores the last value in place of the entry.
  if (IsIPv4()) {
    const double address = SPF::TextToIPv4(wxString(value.ToString()));
    if (std::isnan(address)) {
      ShowWriteError(this, document, pid, InverterDocument::kErrInvalidValue);
      UpdateFromDocument();
      return;
    }
    value = qv::TypedValue(address);
  }
  const int result = document->SetParameterValue(pid, displayed_, value, true, this, kReplyId);
  // Zero means the request was accepted and the outcome follows in OnWriteReply. Otherwise the
  // error is shown now, and the entry is replaced only if the value itself was invalid.
  if (result != 0) {
    ShowWriteError(this, document, pid, result);
    if (result == InverterDocument::kErrInvalidValue) UpdateFromDocument();
  }
}

void ControlItemWithEdit::OnWriteReply(wxCommandEvent& event) {
  ShowWriteError(this, GetDocument(), GetParameterId(), static_cast<int>(event.GetExtraLong()));
}

// Writes the box's new state to the override property, not to the displayed one. The click has
// already changed the box, so after any refusal it is set back from the document.
void ControlItemWithEdit::OnOverrideCheck(wxCommandEvent&) {
  InverterDocument* document = GetDocument();
  if (!document || !check_) return;
  const uint32_t pid = GetParameterId();
  const int result = document->SetParameterValue(pid, pkey::kManualOverride, qv::TypedValue(check_->GetValue()),
                                                 true, this, kReplyId);
  if (result != 0) {
    ShowWriteError(this, document, pid, result);
    UpdateFromDocument();
  }
}
