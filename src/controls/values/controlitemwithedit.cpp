/*
 * Shows one property of a parameter in a unit field whose kind (double, integer or plain text) is
 * fixed at construction, and writes typed values back. UpdateFromDocument is the single path from
 * document to screen: change notices, timer expiry and refused writes all lead to it, and it sets
 * unit, limits, value, colours and check box anew. Typed input runs through OnValueEntered, which
 * turns an IPv4 text into its number before WriteItemProperty. A one-shot timer triggers the
 * refresh that greys a value once it has aged, as no document change would announce that.
 */
#include "controls/values/controlitemwithedit.h"

#include <cmath>

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/views/sharedlook.h"
#include "controls/controltexts.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfdatatypes.h"
#include "model/parameterkeys.h"
#include "widgets/values/checkbox.h"
#include "widgets/values/textwithunit.h"

// Run-time class information without a factory: the class has no default constructor.
wxIMPLEMENT_ABSTRACT_CLASS(ControlItemWithEdit, ControlItem);

namespace {

namespace key = ControlItemKeys;
namespace pkey = qvx::pkey;

const wxString kIPv4 = wxS("ipv4");

}  // namespace

ControlItemWithEdit::ControlItemWithEdit(const qvx::PropertyMap& attributes, InverterDocument* document,
                                         wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                         long style, const wxString& name)
    : ControlItem(attributes, document, parent, id, pos, size, style, name), row_(this), timer_(this) {
  // Only a bool-typed attribute counts: the text "true" of a page does not.
  const bool readOnly = IsBoolAttributeSet(GetProperties(), key::kReadOnly);
  const uint32_t pid = GetParameterId();
  const bool bound = HasBoundParameter();
  const wxString& displayed = row_.GetDisplayed();
  bool override = false;
  wxString labelText;
  wxString numberText;
  if (bound) {
    labelText = document->GetParameterLabel(pid);
    numberText = document->GetParameterPropertyString(pid, pkey::kZelmorId, wxString());
    // The property's presence alone decides whether the box is made; its value only sets the tick,
    // in UpdateFromDocument.
    override = document->HasParameterProperty(pid, pkey::kManualOverride);
  }
  // The field's kind is chosen once.
  const bool ipv4 = bound && document->GetParameterPropertyString(pid, pkey::kUnit, wxString()) == kIPv4;
  qvx::PropertyMap fieldAttributes;
  enum { kPlain, kDouble, kInteger } kind = kPlain;
  if (bound && !ipv4) {
    using T = qv::TypedValue;
    if (document->IsParameterPropertyKind(pid, displayed, T::kDouble)) {
      kind = kDouble;
    } else if (document->IsParameterPropertyKind(pid, displayed, T::kLong) ||
               document->IsParameterPropertyKind(pid, displayed, T::kULong)) {
      kind = kInteger;
    }
  }
  row_.CreateTexts(labelText, numberText);
  // Made between the texts and the field, because wx takes the default tab order from the order of
  // creation: the box comes before the field.
  if (override) check_ = CreateOverrideCheckBox(this, kCheckId);
  switch (kind) {
    case kDouble:
      // Values compare with single-precision tolerance.
      fieldAttributes.SetDouble(wxS("epsilon_rel"), 1.1920928955078125e-07);
      // 2^-23, the gap between neighbouring floats at 1.0; relative to a value of 50 it is about
      // 0.000006.
      fieldAttributes.SetDouble(wxS("epsilon_abs"), 1.1754943508222875e-38);
      // 2^-126, the smallest normal float.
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
  // When this fails, the item keeps its windows but gets no bindings, no listener and no
  // MarkCreated.
  if (!row_.Arrange(check_, field_, wxALIGN_CENTER_VERTICAL, wxS("controlitemwithedit"), __LINE__)) return;

  Bind(wxEVT_COMMAND_ENTER, &ControlItemWithEdit::OnParameterChanged, this, kListenerId);
  ReportWriteReplies(this, kReplyId);
  Bind(qvxEVT_TEXTWITHUNIT_CHANGED, &ControlItemWithEdit::OnValueEntered, this, kFieldId);
  Bind(qvxEVT_TEXTWITHUNIT_ENTERED, &ControlItemWithEdit::OnValueEntered, this, kFieldId);
  Bind(wxEVT_CHECKBOX, &ControlItemWithEdit::OnOverrideCheck, this, kCheckId);
  Bind(wxEVT_TIMER, &ControlItemWithEdit::OnTimer, this, timer_.GetId());
  // UpdateFromDocument checks for a document and a field but not for the parameter, so the first
  // refresh is left to the bound case.
  if (bound) {
    Listen(kListenerId, pid);
    UpdateFromDocument();
  }
  MarkCreated();
}

wxSize ControlItemWithEdit::DoGetBestSize() const { return row_.GetBestSize(field_); }

bool ControlItemWithEdit::IsIPv4() const {
  const InverterDocument* document = GetDocument();
  return document && document->GetParameterPropertyString(GetParameterId(), pkey::kUnit, wxString()) == kIPv4;
}

// The field's class decides the type that is written: double, 32-bit integer or text. Both number
// fields derive from the text field, so they must be tested first; without a field the result is a
// null value.
qv::TypedValue ControlItemWithEdit::GetValueString() const {
  if (auto* d = dynamic_cast<qvx::DoubleWithUnitCtrl*>(field_)) return qv::TypedValue(d->GetValue());
  if (auto* i = dynamic_cast<qvx::Int32WithUnitCtrl*>(field_)) return qv::TypedValue(static_cast<int32_t>(i->GetValue()));
  if (field_) return qv::TypedValue(field_->GetLabel().ToStdWstring());
  return qv::TypedValue();
}

void ControlItemWithEdit::SetValueString(const qv::TypedValue& value) {
  if (auto* d = dynamic_cast<qvx::DoubleWithUnitCtrl*>(field_)) {
    // NaN stands for a value that does not convert, so it is not mistaken for a real 0.
    d->SetValue(value.GetDouble(std::nan("")));
  } else if (auto* i = dynamic_cast<qvx::Int32WithUnitCtrl*>(field_)) {
    i->SetValue(value.GetInt(0));
  } else if (field_ && GetDocument()) {
    // Only this branch needs the document, because IsIPv4 reads the unit from it.
    field_->SetLabel(IsIPv4() ? SPF::IPv4ToText(value.GetDouble(std::nan(""))) : wxString(value.ToString()));
  }
}

void ControlItemWithEdit::UpdateFromDocument() {
  InverterDocument* document = GetDocument();
  if (!document || !field_) return;
  const uint32_t pid = GetParameterId();
  row_.RefreshLabel(document, pid);
  const wxString& displayed = row_.GetDisplayed();
  field_->SetUnit(document->GetParameterUnitText(pid, displayed));
  qvx::PropertyMap attributes;
  document->CopyParameterProperty(pid, pkey::kHelpText, attributes);
  document->CopyParameterProperty(pid, pkey::kPrec, attributes);
  // The field knows the limits under other names than the document does, hence the renaming copy.
  document->CopyParameterPropertyAs(pid, pkey::kLimitLo, attributes, wxS("minvalue"));
  document->CopyParameterPropertyAs(pid, pkey::kLimitHi, attributes, wxS("maxvalue"));
  document->CopyParameterProperty(pid, pkey::kValueTolerable, attributes);
  document->CopyParameterProperty(pid, pkey::kDisplayIntAsHex, attributes);
  field_->SetProperties(attributes, qvx::kSetAssign);
  SetValueString(document->GetParameterProperty(pid, displayed, qv::TypedValue(0.0)));

  // Each refresh decides afresh whether a timer is needed; one left over from the previous value
  // must not survive a written or unstamped value.
  timer_.Stop();
  // The written look wins over the age colours. When it does not apply, the call has already reset
  // font and black colour, so the code below only has to set grey.
  if (!ApplyWrittenLook(field_, document, pid, displayed, app::GetBlackColour()) && document->IsDevice()) {
    // A value never read from the drive has no time stamp and counts as
    // current; no timer runs for it.
    const qv::TypedValue stamp = document->GetParameterProperty(pid, pkey::kTimestamp, qv::TypedValue());
    if (!document->IsValueConfirmed(pid)) {
      // Read before the link was lost: grey until it is read again.
      field_->SetForegroundColour(wxColour(144, 144, 144));
    } else if (!stamp.IsNull()) {
      const int64_t ts = stamp.GetInt64(0);
      const int64_t now = ItemNowMs();
      if (ts + kFreshMs < now) {
        field_->SetForegroundColour(wxColour(144, 144, 144));
      } else {
        // The extra 50 ms make sure the limit is really passed at expiry. With a stamp of 10000
        // and now 10500 the delay is 1550, so the timer fires at 12050 and 12000 < 12050 gives
        // grey; at exactly 12000 the test would still fail.
        timer_.StartOnce(static_cast<int>(ts - now + kFreshMs + 50));
      }
    }
  }
  field_->Refresh();
  // Reads the tick back from the document, which also undoes a click whose write failed.
  if (check_) check_->SetValue(document->GetParameterPropertyBool(pid, pkey::kManualOverride, false));
  row_.ShowInfoText(document, pid, field_);
}

// Stops the timer first because a real one-shot expiry leaves it stopped as well.
void ControlItemWithEdit::FireRefreshTimer() {
  timer_.Stop();
  UpdateFromDocument();
}

// The value itself need not have changed; running the refresh again compares its stamp with the
// later time.
void ControlItemWithEdit::OnTimer(wxTimerEvent&) { UpdateFromDocument(); }

void ControlItemWithEdit::OnParameterChanged(wxCommandEvent&) { UpdateFromDocument(); }

void ControlItemWithEdit::OnValueEntered(wxCommandEvent&) {
  InverterDocument* document = GetDocument();
  if (!document || !field_) return;
  const uint32_t pid = GetParameterId();
  qv::TypedValue value = GetValueString();
  if (IsIPv4()) {
    const double address = SPF::TextToIPv4(wxString(value.ToString()));
    // NaN marks text that is no address. Nothing is written then: the error box appears and the
    // field returns to the stored address.
    if (std::isnan(address)) {
      ShowWriteError(this, document, pid, InverterDocument::kErrInvalidValue);
      UpdateFromDocument();
      return;
    }
    value = qv::TypedValue(address);
  }
  // Other codes leave the typed text standing; only an invalid value is replaced at once.
  if (WriteItemProperty(this, row_.GetDisplayed(), value, kReplyId) == InverterDocument::kErrInvalidValue) {
    UpdateFromDocument();
  }
}

void ControlItemWithEdit::OnOverrideCheck(wxCommandEvent&) {
  if (!GetDocument() || !check_) return;
  // Stricter than for the field: any code but 0 resets the box, so its tick does not show a state
  // the document did not take.
  if (WriteItemProperty(this, pkey::kManualOverride, qv::TypedValue(check_->GetValue()), kReplyId) != 0) {
    UpdateFromDocument();
  }
}
